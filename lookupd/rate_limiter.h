#pragma once

// Requests per minute per client: a bucket of `perMinute` requests for each
// client, refilled evenly over the minute, so a client may ask in a burst
// and then at the steady rate.

#include <chrono>
#include <cstddef>
#include <mutex>
#include <string>
#include <unordered_map>

namespace lookupd {

class RateLimiter {
public:
    using Clock = std::chrono::steady_clock;

    // `perMinute` 0: no limit. At most `maxClients` buckets are kept; past
    // that, full buckets (clients quiet for a minute) are dropped first.
    explicit RateLimiter(unsigned perMinute, std::size_t maxClients = 65'536);

    // Zero when `client` may be answered at `now` (and counts the request),
    // else how long until it may: whole seconds, at least one.
    std::chrono::seconds Admit(const std::string& client, Clock::time_point now);

private:
    struct Bucket {
        double tokens;
        Clock::time_point last;
    };
    void MakeRoom(Clock::time_point now);

    double perMinute_;
    std::size_t maxClients_;
    std::mutex mutex_;
    std::unordered_map<std::string, Bucket> buckets_;
};

// The key a client is limited by: an IPv4 address as it is; an IPv6
// address by its /64, since one host may hold all of those.
std::string ClientKey(const std::string& address);

}  // namespace lookupd
