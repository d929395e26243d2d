#pragma once

// What brindle-lookupd answers, apart from the HTTP connection: the rate
// limit, the routing, the upgrade notice, and lookups, of which identical
// ones running at once share one answer.

#include <chrono>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "lookupd/access_log.h"
#include "lookupd/rate_limiter.h"
#include "lookupd/routing.h"
#include "lookupd/single_flight.h"
#include "service/lookup_service.h"

namespace lookupd {

struct DeskReply {
    int status = 200;
    std::string contentType = "text/html";
    std::string body;
    std::vector<std::pair<std::string, std::string>> headers;
    bool close = false;  // end the connection after this reply
};

class FrontDesk {
public:
    // `upgradeNotice`: the page for /upgrade.htm; nothing: the service's.
    FrontDesk(service::LookupService& service, Hosts hosts,
              std::optional<std::string> upgradeNotice, unsigned ratePerMinute);

    // The reply to `method` `target` from `client`; fills in what the access
    // log says of it (all but the time, client and duration). Thread-safe.
    DeskReply Handle(std::string_view method, std::string_view target, const std::string& client,
                     LogEntry& log);

    // Lookups running now (for tests of the shared flights).
    std::size_t LookupsInFlight() const { return flights_.InFlight(); }

private:
    service::LookupService& service_;
    Hosts hosts_;
    std::optional<std::string> upgradeNotice_;
    RateLimiter limiter_;
    SingleFlight<service::Reply> flights_;
};

}  // namespace lookupd
