#pragma once

// What brindle-lookupd answers, apart from the HTTP connection: the rate
// limit, the routing, the upgrade notice, and lookups, of which identical
// ones running at once share one answer.

#include <chrono>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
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
    // `keepPages`: how long a page the service drew from its cache is
    // served again as it is (0: not at all).
    FrontDesk(service::LookupService& service, Hosts hosts,
              std::optional<std::string> upgradeNotice, unsigned ratePerMinute,
              std::chrono::milliseconds keepPages = std::chrono::seconds(1));

    // The reply to `method` `target` from `client`; fills in what the access
    // log says of it (all but the time, client and duration). Thread-safe.
    DeskReply Handle(std::string_view method, std::string_view target, const std::string& client,
                     LogEntry& log);

    // Lookups running now (for tests of the shared flights).
    std::size_t LookupsInFlight() const { return flights_.InFlight(); }

private:
    using Steady = std::chrono::steady_clock;
    struct KeptPage {
        std::shared_ptr<const service::Reply> reply;
        Steady::time_point until;
    };
    std::shared_ptr<const service::Reply> KeptPageFor(const std::string& domain,
                                                      Steady::time_point now);
    void KeepPage(const std::string& domain, service::Reply reply, Steady::time_point now);

    service::LookupService& service_;
    Hosts hosts_;
    std::optional<std::string> upgradeNotice_;
    RateLimiter limiter_;
    SingleFlight<service::Reply> flights_;
    // Drawing a page from the service's cache costs more than sending it;
    // under load most requests name a few addresses, so a page drawn from
    // the cache is kept a moment (far less than the cache keeps the record).
    std::chrono::milliseconds keepPages_;
    std::mutex keptMutex_;
    std::unordered_map<std::string, KeptPage> kept_;
};

}  // namespace lookupd
