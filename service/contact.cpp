/*
 * Picks the mailbox a complaint about a network should go to, from the entities of a parsed RDAP
 * network object. AllEntities walks the nested entity lists breadth first. ReadEntity turns each
 * entity into roles, usable mailboxes (filtered by UsableMailbox), a phone number and warning
 * remarks, and listings that share a handle are merged. ChooseContact then decides by role: first
 * the first abuse entity with a mailbox, passed over for a technical or administrative one when
 * that mailbox is a national registry's. After that come NOC, technical, administrative and
 * registrant roles, then entities without roles, and finally a kNone contact whose text says what
 * was missing.
 */
#include "service/contact.h"

#include <algorithm>
#include <array>
#include <deque>
#include <limits>

#include "text/ascii.h"

namespace service {

namespace {

using nlohmann::json;

// Entities visited at most: a record lists tens; a hostile one could list
// millions.
constexpr std::size_t kMaxEntities = 2000;

using text::ascii::IsLetterOrDigit;
using text::ascii::Lower;

// True when `domain` equals `suffix` or ends with it at a label boundary: "a.nic.br" against
// "nic.br" matches because the byte before the suffix is a dot, while "xnic.br" does not. The
// comparison is byte for byte, so case matters.
bool EndsWithDomain(std::string_view domain, std::string_view suffix) {
    if (domain == suffix) return true;
    return domain.size() > suffix.size() &&
           domain.substr(domain.size() - suffix.size()) == suffix &&
           domain[domain.size() - suffix.size() - 1] == '.';
}

// Checks host-name syntax label by label: a total length of 1 to 253, labels of 1 to 63 letters,
// digits or hyphens that neither start nor end with a hyphen, at least two labels, and a top label
// of letters only. "mail.host.org" passes with three labels, "host.123" fails on its numeric top
// label, and a bare "localhost" fails on the label count.
bool ValidDomain(std::string_view domain) {
    if (domain.empty() || domain.size() > 253) return false;
    int labels = 0;
    std::string_view last;
    while (true) {
        const std::size_t dot = domain.find('.');
        const std::string_view label = domain.substr(0, dot);
        // A trailing or doubled dot produces an empty label here, so "host.org." is refused.
        if (label.empty() || label.size() > 63 || label.front() == '-' || label.back() == '-')
            return false;
        for (const char c : label) {
            if (!IsLetterOrDigit(c) && c != '-') return false;
        }
        ++labels;
        last = label;
        // The last label has no dot after it; otherwise the label and its dot are dropped and the
        // next label is read.
        if (dot == std::string_view::npos) break;
        domain.remove_prefix(dot + 1);
    }
    const bool alphabeticTop = std::all_of(last.begin(), last.end(), text::ascii::IsLetter);
    return labels >= 2 && alphabeticTop;
}

// Local parts registries put where a mailbox is withheld or discarded.
constexpr std::array<std::string_view, 9> kPlaceholderLocals{
    "bitbucket", "removed", "nobody", "noreply", "no-reply", "none", "unknown", "invalid", "null"};

// One usable address of an entity, with the two values BestMailbox ranks it by; a mailbox without
// a pref parameter gets the largest long, so any listed pref ranks ahead of it.
struct Mailbox {
    std::string address;
    bool typeAbuse = false;
    long pref = std::numeric_limits<long>::max();
};

struct Entity {
    std::string handle;
    std::vector<std::string> roles;
    std::vector<Mailbox> mailboxes;  // usable ones, in listed order
    std::string phone;
    std::vector<std::string> remarks;
    bool hadEmail = false;  // listed an email at all, usable or not
};

// True when the vCard parameter object has `name` equal to `value`, ignoring case. jCard allows
// the parameter's value as one string or as an array of strings, and any matching element counts.
// `value` must be lower case, because only the parameter side is lowered.
bool HasParam(const json& params, const char* name, std::string_view value) {
    if (!params.is_object()) return false;
    const auto it = params.find(name);
    if (it == params.end()) return false;
    const auto matches = [value](const json& v) {
        return v.is_string() && Lower(v.get_ref<const std::string&>()) == value;
    };
    if (it->is_array()) return std::any_of(it->begin(), it->end(), matches);
    return matches(*it);
}

// The pref parameter, given either as a JSON integer or as a string of digits, so "10" yields 10.
// A string is accepted only up to 8 digits, so std::stol cannot overflow. A missing or non-digit
// value yields the largest long, which ranks last.
long PrefOf(const json& params) {
    if (!params.is_object()) return std::numeric_limits<long>::max();
    const auto it = params.find("pref");
    if (it == params.end()) return std::numeric_limits<long>::max();
    if (it->is_number_integer()) return it->get<long>();
    if (it->is_string()) {
        const std::string& s = it->get_ref<const std::string&>();
        if (!s.empty() && s.size() < 9 &&
            std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; })) {
            return std::stol(s);
        }
    }
    return std::numeric_limits<long>::max();
}

// Joins the strings of a remark's description.
std::string Description(const json& remark) {
    // Lines are joined with single spaces and non-string lines are skipped; a remark without a
    // description array gives an empty string.
    std::string text;
    const auto it = remark.find("description");
    if (it == remark.end() || !it->is_array()) return text;
    for (const json& line : *it) {
        if (!line.is_string()) continue;
        if (!text.empty()) text += ' ';
        text += line.get_ref<const std::string&>();
    }
    return text;
}

// Reads one entity object, ignoring fields of the wrong JSON type rather than failing. Roles are
// lower-cased so that later comparisons against "abuse", "technical" and the like are exact.
Entity ReadEntity(const json& object, std::string_view serviceDomain) {
    Entity entity;
    if (const auto h = object.find("handle"); h != object.end() && h->is_string())
        entity.handle = h->get<std::string>();
    if (const auto r = object.find("roles"); r != object.end() && r->is_array()) {
        for (const json& role : *r) {
            if (role.is_string()) entity.roles.push_back(Lower(role.get_ref<const std::string&>()));
        }
    }
    const auto card = object.find("vcardArray");
    // A jCard is ["vcard", [properties...]], and each property is [name, parameters, type, value].
    // Only properties whose name and value are strings are read, so structured values are skipped.
    if (card != object.end() && card->is_array() && card->size() >= 2 && (*card)[1].is_array()) {
        for (const json& property : (*card)[1]) {
            if (!property.is_array() || property.size() < 4 || !property[0].is_string() ||
                !property[3].is_string()) {
                continue;
            }
            const std::string name = Lower(property[0].get_ref<const std::string&>());
            const std::string& value = property[3].get_ref<const std::string&>();
            if (name == "email") {
                // Set even when the address is rejected, which lets ChooseContact tell a
                // placeholder mailbox apart from no mailbox at all.
                entity.hadEmail = true;
                if (auto address = UsableMailbox(value, serviceDomain)) {
                    entity.mailboxes.push_back({std::move(*address),
                                                HasParam(property[1], "type", "abuse"),
                                                PrefOf(property[1])});
                }
            } else if (name == "tel" && entity.phone.empty()) {
                // Only the first tel property is kept; a "tel:" URI prefix is stripped, so
                // "tel:+12345" becomes "+12345".
                std::string_view number = value;
                if (number.substr(0, 4) == "tel:") number.remove_prefix(4);
                entity.phone = std::string(number);
            }
        }
    }
    if (const auto r = object.find("remarks"); r != object.end() && r->is_array()) {
        for (const json& remark : *r) {
            if (!remark.is_object()) continue;
            std::string title;
            if (const auto t = remark.find("title"); t != remark.end() && t->is_string())
                title = t->get<std::string>();
            const std::string description = Description(remark);
            // Only remarks whose title or description mention "unvalidated" or "invalid", in any
            // case, are kept. Each is stored as "title: description", or as the description alone
            // when it has no title.
            const std::string lower = Lower(title + " " + description);
            if (lower.find("unvalidated") != std::string::npos ||
                lower.find("invalid") != std::string::npos) {
                entity.remarks.push_back(title.empty() ? description : title + ": " + description);
            }
        }
    }
    return entity;
}

// Every entity, breadth first (nearest the network first); one listing per
// handle, carrying the roles of all its listings.
std::vector<Entity> AllEntities(const json& network, std::string_view serviceDomain) {
    std::vector<Entity> entities;
    // A queue of pointers into `network` gives breadth-first order without copying the JSON; the
    // document is not modified during the walk, so the pointers stay valid.
    std::deque<const json*> queue;
    const auto enqueueChildren = [&queue](const json& object) {
        const auto it = object.find("entities");
        if (it == object.end() || !it->is_array()) return;
        for (const json& child : *it) {
            if (child.is_object()) queue.push_back(&child);
        }
    };
    enqueueChildren(network);
    std::size_t visited = 0;
    // At most kMaxEntities objects are read; children still queued after that are dropped, so a
    // record with more entities yields a partial list.
    while (!queue.empty() && visited++ < kMaxEntities) {
        const json& object = *queue.front();
        queue.pop_front();
        Entity entity = ReadEntity(object, serviceDomain);
        enqueueChildren(object);
        const auto same =
            std::find_if(entities.begin(), entities.end(), [&entity](const Entity& e) {
                // An entity without a handle never matches, so each such listing stays separate.
                return !entity.handle.empty() && e.handle == entity.handle;
            });
        if (same == entities.end()) {
            entities.push_back(std::move(entity));
            continue;
        }
        // Roles are merged without duplicates. Mailboxes, phone and remarks come from the later
        // listing only where the earlier one had none, so the listing nearer the network wins.
        for (std::string& role : entity.roles) {
            if (std::find(same->roles.begin(), same->roles.end(), role) == same->roles.end())
                same->roles.push_back(std::move(role));
        }
        if (same->mailboxes.empty()) same->mailboxes = std::move(entity.mailboxes);
        if (same->phone.empty()) same->phone = std::move(entity.phone);
        if (same->remarks.empty()) same->remarks = std::move(entity.remarks);
        same->hadEmail = same->hadEmail || entity.hadEmail;
    }
    return entities;
}

bool HasRole(const Entity& entity, std::string_view role) {
    return std::find(entity.roles.begin(), entity.roles.end(), role) != entity.roles.end();
}

// Everything after the first '@'; every Mailbox address comes from UsableMailbox, whose result
// always contains one.
std::string DomainOf(const std::string& mailbox) {
    return mailbox.substr(mailbox.find('@') + 1);
}

// The entity's best mailbox, optionally only among those outside the
// national registries; null when none qualifies.
const Mailbox* BestMailbox(const Entity& entity, bool outsideNationalRegistries) {
    const Mailbox* best = nullptr;
    // Tuples compare left to right, and smaller wins: type "abuse" beats everything, then a lower
    // pref, then an "abuse@" local part. A type-abuse mailbox with no pref, (false, max, ...),
    // beats a plain one with pref 1, (true, 1, ...).
    const auto rank = [](const Mailbox& m) {
        const bool abuseLocal = m.address.compare(0, 6, "abuse@") == 0;
        return std::make_tuple(!m.typeAbuse, m.pref, !abuseLocal);
    };
    for (const Mailbox& m : entity.mailboxes) {
        if (outsideNationalRegistries && IsNationalRegistryDomain(DomainOf(m.address))) continue;
        // The strict comparison keeps the earlier mailbox on a tie, so listed order decides last.
        if (best == nullptr || rank(m) < rank(*best)) best = &m;
    }
    return best;
}

// Copies the entity's handle, phone and remarks alongside the chosen address; `why` and
// registryMailbox stay empty.
Contact MakeContact(Contact::Kind kind, const Entity& entity, const Mailbox& mailbox,
                    std::string role) {
    Contact contact;
    contact.kind = kind;
    contact.mailbox = mailbox.address;
    contact.handle = entity.handle;
    contact.role = std::move(role);
    contact.phone = entity.phone;
    contact.remarks = entity.remarks;
    return contact;
}

}  // namespace

std::optional<std::string> UsableMailbox(std::string_view raw, std::string_view serviceDomain) {
    while (!raw.empty() && raw.front() == ' ') raw.remove_prefix(1);
    while (!raw.empty() && raw.back() == ' ') raw.remove_suffix(1);
    if (Lower(raw.substr(0, 7)) == "mailto:") raw.remove_prefix(7);
    const std::size_t at = raw.find('@');
    // at == 0 rejects an empty local part, which also makes the local.front() and local.back()
    // calls below valid.
    if (at == std::string_view::npos || at == 0 || raw.size() > 254) return std::nullopt;
    const std::string_view local = raw.substr(0, at);
    const std::string domain = Lower(raw.substr(at + 1));
    if (local.size() > 64 || local.front() == '.' || local.back() == '.') return std::nullopt;
    for (const char c : local) {
        if (!IsLetterOrDigit(c) && c != '.' && c != '_' && c != '%' && c != '+' && c != '-')
            return std::nullopt;
    }
    if (!ValidDomain(domain)) return std::nullopt;
    const std::string lowerLocal = Lower(local);
    // The placeholder test uses the lower-cased local part, so "NoReply" is rejected too. Domains
    // whose top label is "invalid" or "example" are rejected as well.
    if (std::find(kPlaceholderLocals.begin(), kPlaceholderLocals.end(), lowerLocal) !=
            kPlaceholderLocals.end() ||
        lowerLocal.find("redacted") != std::string::npos ||
        domain.find("redacted") != std::string::npos || EndsWithDomain(domain, "invalid") ||
        EndsWithDomain(domain, "example")) {
        return std::nullopt;
    }
    // The program discards a contact in the service's own domain and blanks
    // the domain out of the record.
    if (!serviceDomain.empty() && domain.find(Lower(serviceDomain)) != std::string::npos)
        return std::nullopt;
    return std::string(local) + "@" + domain;
}

// Matches each listed domain and its subdomains through EndsWithDomain, so "abuse.nic.br" matches
// "nic.br".
bool IsNationalRegistryDomain(std::string_view domain) {
    static constexpr std::array<std::string_view, 9> kDomains{
        "nic.or.kr", "nic.ad.jp", "twnic.net.tw", "cnnic.cn", "idnic.net",
        "vnnic.vn",  "irinn.in",  "registro.br",  "nic.br"};
    return std::any_of(kDomains.begin(), kDomains.end(),
                       [domain](std::string_view d) { return EndsWithDomain(domain, d); });
}

// Only the first abuse-role entity, in breadth-first order, that has a usable mailbox is ever
// decided on, because every path through that iteration returns. Abuse entities without one are
// skipped, and the first of them is remembered only for the kNone explanation.
Contact ChooseContact(const json& network, std::string_view serviceDomain) {
    const std::vector<Entity> entities = AllEntities(network, serviceDomain);

    const Entity* abuseWithoutMailbox = nullptr;
    for (const Entity& entity : entities) {
        if (!HasRole(entity, "abuse")) continue;
        const Mailbox* mailbox = BestMailbox(entity, false);
        if (mailbox == nullptr) {
            if (abuseWithoutMailbox == nullptr) abuseWithoutMailbox = &entity;
            continue;
        }
        if (!IsNationalRegistryDomain(DomainOf(mailbox->address))) {
            return MakeContact(Contact::Kind::kAbuse, entity, *mailbox, "abuse");
        }
        // A national registry's desk answers for the whole country; the
        // network's own technical or administrative contact knows the
        // network.
        for (const char* role : {"technical", "administrative"}) {
            for (const Entity& other : entities) {
                if (!HasRole(other, role)) continue;
                if (const Mailbox* own = BestMailbox(other, true)) {
                    Contact contact =
                        MakeContact(Contact::Kind::kNetworkContact, other, *own, role);
                    contact.registryMailbox = mailbox->address;
                    return contact;
                }
            }
        }
        return MakeContact(Contact::Kind::kAbuse, entity, *mailbox, "abuse");
    }

    // No abuse contact with a mailbox: whoever runs or holds the network.
    for (const char* role : {"noc", "technical", "administrative", "registrant"}) {
        for (const Entity& entity : entities) {
            if (!HasRole(entity, role)) continue;
            if (const Mailbox* mailbox = BestMailbox(entity, false)) {
                return MakeContact(Contact::Kind::kNotAbuse, entity, *mailbox, role);
            }
        }
    }
    // Older records list entities without any role.
    for (const Entity& entity : entities) {
        if (!entity.roles.empty()) continue;
        if (const Mailbox* mailbox = BestMailbox(entity, false)) {
            return MakeContact(Contact::Kind::kNotAbuse, entity, *mailbox, "");
        }
    }

    // A default Contact is kind kNone; only the handle, phone and why fields are filled in, and
    // they come from the first abuse entity that lacked a mailbox when there was one.
    Contact none;
    if (abuseWithoutMailbox != nullptr) {
        none.handle = abuseWithoutMailbox->handle;
        none.phone = abuseWithoutMailbox->phone;
        none.why = abuseWithoutMailbox->hadEmail
                       ? "The registry lists an abuse contact, but its mailbox is a placeholder "
                         "or not a usable address."
                       : "The registry lists an abuse contact, but publishes no mailbox for it.";
    } else if (entities.empty()) {
        none.why = "The registry lists no contact for this network.";
    } else {
        none.why = "None of the contacts the registry lists has a usable mailbox.";
    }
    return none;
}

}  // namespace service
