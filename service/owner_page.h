#pragma once

// The HTML pages the service answers with, laid out for the program's reader:
// the only "mailto:" link first, a title 16 bytes after "<FONT SIZE=", a
// "<DL>" record of one "<DT>" page line per field up to "</DL>", and
// "</HTML>" alone on the last line. Every piece of outside text goes
// through EscapeText.

#include <string>
#include <string_view>
#include <vector>

#include "service/address.h"
#include "service/answer.h"

namespace service {

// The registry a page's facts come from: its name and the RDAP URL asked,
// and whether the facts were kept from an earlier lookup.
struct RegistryAsked {
    std::string name;
    std::string url;
    bool kept = false;
};

// One field of a record: "label: value", the value outside text.
struct Field {
    std::string label;
    std::string value;
};

// A page titled `title` (outside text allowed) with `fields` and, when
// `mailbox` is not empty, a "mailto:" link to it. `mailbox` must be one
// UsableMailbox accepted.
std::string RenderPage(std::string_view title, std::string_view mailbox,
                       const std::vector<Field>& fields);

// The owner page of `address` from a network record.
std::string RenderRecordPage(const NetworkRecord& record, std::string_view address,
                             const RegistryAsked& registry);

// The page for a query whose entry is not an IPv4 address.
std::string RenderNotAnAddressPage(std::string_view entry);

// The page for an address in a special-purpose block.
std::string RenderSpecialBlockPage(std::string_view address, const SpecialBlock& block);

// A page for a lookup that found no owner: `title`, the problem in a user's
// words and what to do about it.
std::string RenderProblemPage(std::string_view address, std::string_view title,
                              const RegistryAsked& registry, std::string_view problem,
                              std::string_view advice);

}  // namespace service
