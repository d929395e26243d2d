#pragma once

// Which page a request asks for. Brindle asks either directly (origin form,
// "/cgi-bin/...") or, naming this server as its HTTP proxy, with the whole
// URL (absolute form). Only the two hosts Brindle asks are served: this is
// never an open proxy.

#include <optional>
#include <string>
#include <string_view>

namespace lookupd {

// The hosts the program asks, as the build names them.
struct Hosts {
    std::string lookup;  // the lookup service ("www.abuse-lookup.example")
    std::string maker;   // the maker's site, for the upgrade notice
};

struct Route {
    enum class Kind {
        kLookup,            // /cgi-bin/checkdomain.pl
        kUpgradeNotice,     // /upgrade.htm
        kNotFound,          // another path of a served host
        kForeignHost,       // another host, or a tunnel: 403
        kMethodNotAllowed,  // neither GET nor HEAD: 405
        kBadTarget,         // not a request target at all: 400
    };
    Kind kind;
    std::string target;  // origin form (path and query) for the first three
};

Route RouteRequest(std::string_view method, std::string_view target, const Hosts& hosts);

// The value of "domain" in the query of an origin-form `target`, decoded as
// the service decodes it; nothing when the query has no such key.
std::optional<std::string> DomainOf(std::string_view target);

}  // namespace lookupd
