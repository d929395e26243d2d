#pragma once

// What a registry's RDAP answer (status and body) says about one address,
// before any page is drawn from it.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "service/contact.h"

namespace service {

// The facts of an IP network object that the owner page shows. Strings are
// the registry's, unescaped.
struct NetworkRecord {
    std::string handle;
    std::string name;
    std::string startAddress, endAddress;
    std::vector<std::string> cidrs;  // "a.b.c.d/n" from the cidr0 extension
    std::string owner;               // the registrant's name
    std::string country;
    std::string registered, lastChanged;
    // The addresses the record covers, when its start and end parse.
    std::optional<std::uint32_t> first, last;
    Contact contact;
};

struct Answer {
    enum class Kind {
        kRecord,     // `record` holds the network
        kNoRecord,   // the registry has no record for the address
        kSlowDown,   // the registry asks for fewer queries
        kMalformed,  // not an RDAP answer (or too deeply nested)
        kError,      // the registry reported a fault; `detail` says which
    };
    Kind kind = Kind::kMalformed;
    NetworkRecord record;
    std::string detail;  // registry's own words (title, description), unescaped
};

// Reads an answer of HTTP status `status` (200 for a body read on its own)
// with body `body`. An error object ("errorCode" a number or a string) or a
// 404 means no record; 429 or 403, or a notice titled "Rate Limit Notice",
// means slow down; a registry's whole-address-space placeholder object is
// no record either.
Answer ReadAnswer(long status, std::string_view body, std::string_view serviceDomain);

}  // namespace service
