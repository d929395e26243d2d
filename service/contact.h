#pragma once

// Choosing whom a complaint goes to from the entities of an RDAP network
// object (RFC 9083 section 5.1, vCards in jCard form, RFC 7095).

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace service {

struct Contact {
    enum class Kind {
        kAbuse,           // the network's abuse contact
        kNetworkContact,  // the abuse role is a national registry's; the
                          // network's own technical or administrative one
        kNotAbuse,        // no usable abuse contact; a NOC, technical,
                          // administrative or registrant one instead
        kNone,            // no usable mailbox at all; `why` says so
    };
    Kind kind = Kind::kNone;
    std::string mailbox;               // local@domain, the domain in lower case
    std::string handle;                // of the entity the mailbox belongs to
    std::string role;                  // the role it was chosen for ("abuse", "technical", ...)
    std::string phone;                 // a telephone number of that entity, if any
    std::vector<std::string> remarks;  // its remarks saying it is unvalidated or invalid
    std::string registryMailbox;       // kNetworkContact: the national registry's mailbox
    std::string why;                   // kNone: why there is no contact
};

// `raw` as a usable mailbox: a "mailto:" prefix and surrounding spaces
// dropped, the domain lower-cased; nothing when it is not a plain
// local@domain (local part of letters, digits and "._%+-", a domain of at
// least two dot-separated labels of letters, digits and inner hyphens, with
// an alphabetic top label), is a known placeholder (bitbucket@, removed@,
// noreply@, anything saying "redacted", ...) or names `serviceDomain`.
std::optional<std::string> UsableMailbox(std::string_view raw, std::string_view serviceDomain);

// True when `domain` is (under) a national registry's domain, whose
// mailboxes answer for a whole country's space rather than one network.
bool IsNationalRegistryDomain(std::string_view domain);

// The contact for the network object `network`. Every entity is visited,
// nested ones too, nearest the network first; an entity listed twice (same
// handle) counts once, with the roles of both listings. Within an entity the
// mailbox marked type "abuse" wins, then the one with the lowest "pref",
// then one whose local part is "abuse", then the first usable one.
Contact ChooseContact(const nlohmann::json& network, std::string_view serviceDomain);

}  // namespace service
