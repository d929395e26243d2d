#pragma once

// The lookup service: answers the program's owner queries by asking the
// regional Internet registries over RDAP (RFC 9082, 9083) and drawing the
// answer as the page the program reads.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <string_view>

#include "service/bootstrap.h"
#include "service/cache.h"

// The build names the service's own domain (BRINDLE_SERVICE_DOMAIN).
#ifndef BRINDLE_SERVICE_DOMAIN_DEFAULT
#define BRINDLE_SERVICE_DOMAIN_DEFAULT "abuse-lookup.example"
#endif

namespace service {

struct Reply {
    int status = 200;
    std::string contentType = "text/html";
    std::string body;
    // Whether an owner lookup was answered from the cache; kNone for every
    // page that needs no registry (other paths, entries that are no public
    // address).
    enum class Cache { kNone, kHit, kMiss };
    Cache cache = Cache::kNone;
};

struct ServiceOptions {
    // The bootstrap file. Empty: $XDG_DATA_HOME/brindle/rdap-ipv4.json
    // (default ~/.local/share/...) when it exists and parses, else the
    // built-in copy.
    std::string bootstrapFile;
    std::chrono::milliseconds connectTimeout{10'000}, requestTimeout{20'000};
    std::size_t maxBodyBytes = 4u << 20;
    std::size_t cacheEntries = 10'000;
    std::chrono::seconds recordLifetime{24 * 3600};  // a network's record
    std::chrono::seconds noRecordLifetime{3600};     // "no record"
    std::chrono::seconds defaultSlowDown{60};        // 429 without Retry-After
    std::chrono::seconds maxSlowDown{24 * 3600};     // longest wait honoured
    // The service's own mail domain, which the program blanks out of a
    // record and refuses as a contact.
    std::string serviceDomain = BRINDLE_SERVICE_DOMAIN_DEFAULT;
    // Now, for cache lifetimes and waits; tests replace it.
    std::function<std::chrono::system_clock::time_point()> clock = [] {
        return std::chrono::system_clock::now();
    };
};

class LookupService {
public:
    // Reads the bootstrap once; lookups never touch the file again.
    explicit LookupService(ServiceOptions options = {});

    // The reply to a request for `target`, the origin-form request target
    // (path and query):
    //   "/cgi-bin/checkdomain.pl?domain=ADDRESS&..." - the owner page of
    //     ADDRESS (other keys are ignored);
    //   "/upgrade.htm" - a page that is not an upgrade notice;
    //   anything else - a short "not found" page, status 404.
    // Thread-safe: the cache and the registries' waits are behind a mutex,
    // and no lock is held while a registry is asked.
    Reply Answer(std::string_view target);

    // The owner page of the query entry `entry` (as it came, decoded).
    std::string OwnerPage(std::string_view entry);

private:
    using TimePoint = std::chrono::system_clock::time_point;

    std::string OwnerPage(std::string_view entry, Reply::Cache* cache);
    std::string LookUp(std::uint32_t address, const std::string& text, Reply::Cache* cache);
    // The registry `url` belongs to, for waits: the base URL of the
    // bootstrap it lies under, else its scheme and host.
    std::string RegistryKey(const std::string& url) const;
    std::chrono::seconds WaitFrom(const std::string& retryAfter, TimePoint now) const;

    ServiceOptions options_;
    Bootstrap bootstrap_;
    std::mutex mutex_;
    AnswerCache cache_;
    std::map<std::string, TimePoint> quietUntil_;  // registry key -> time
};

}  // namespace service
