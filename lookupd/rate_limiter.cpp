/*
 * Keeps one token bucket per client key under a single mutex. Admit refills a bucket for the time
 * since its last request, then spends a token or returns the wait. MakeRoom drops buckets once the
 * table reaches its size limit. ClientKey builds the key: IPv4 and IPv4-mapped addresses as IPv4
 * text, other IPv6 addresses by their /64.
 */
#include "lookupd/rate_limiter.h"

#include <arpa/inet.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace lookupd {

RateLimiter::RateLimiter(unsigned perMinute, std::size_t maxClients)
    : perMinute_(perMinute), maxClients_(std::max<std::size_t>(maxClients, 1)) {}

std::chrono::seconds RateLimiter::Admit(const std::string& client, Clock::time_point now) {
    if (perMinute_ == 0) return std::chrono::seconds(0);
    std::lock_guard lock(mutex_);
    auto it = buckets_.find(client);
    if (it == buckets_.end()) {
        if (buckets_.size() >= maxClients_) MakeRoom(now);
        // A new client starts with a full bucket, so it may burst.
        it = buckets_.emplace(client, Bucket{perMinute_, now}).first;
    }
    Bucket& bucket = it->second;
    const double elapsed = std::chrono::duration<double>(now - bucket.last).count();
    // A now earlier than last adds nothing. At 120 per minute, 0.5 s adds one token, capped at
    // 120.
    bucket.tokens = std::min(perMinute_, bucket.tokens + std::max(elapsed, 0.0) * perMinute_ / 60);
    bucket.last = now;
    if (bucket.tokens >= 1) {
        bucket.tokens -= 1;
        return std::chrono::seconds(0);
    }
    // At 120 per minute with 0.25 tokens left, the wait is 0.75*60/120 = 0.375 s, which is rounded
    // up to 1 s.
    const double wait = (1 - bucket.tokens) * 60 / perMinute_;
    return std::chrono::seconds(std::max<long long>(1, std::llround(std::ceil(wait))));
}

void RateLimiter::MakeRoom(Clock::time_point now) {
    // A full bucket says no more than a missing one.
    const auto minute = std::chrono::seconds(60);
    // A bucket untouched for a minute has refilled fully, so dropping it changes no answer.
    std::erase_if(buckets_, [&](const auto& entry) { return now - entry.second.last >= minute; });
    if (buckets_.size() < maxClients_) return;
    // Every client is busy: the one quiet longest goes, and starts afresh.
    const auto oldest = std::min_element(buckets_.begin(), buckets_.end(), [](auto& a, auto& b) {
        return a.second.last < b.second.last;
    });
    buckets_.erase(oldest);
}

std::string ClientKey(const std::string& address) {
    in6_addr v6{};
    // No colon, or text that is not IPv6, is returned unchanged.
    if (address.find(':') == std::string::npos || inet_pton(AF_INET6, address.c_str(), &v6) != 1) {
        return address;
    }
    // An IPv4-mapped address is that IPv4 client.
    static const unsigned char kMapped[12] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xff, 0xff};
    if (std::memcmp(v6.s6_addr, kMapped, sizeof kMapped) == 0) {
        char text[INET_ADDRSTRLEN];
        if (inet_ntop(AF_INET, v6.s6_addr + 12, text, sizeof text)) return text;
    }
    // Zeroes the last eight bytes, so "2001:db8::1" becomes "2001:db8::/64".
    std::memset(v6.s6_addr + 8, 0, 8);
    char text[INET6_ADDRSTRLEN];
    if (!inet_ntop(AF_INET6, &v6, text, sizeof text)) return address;
    return std::string(text) + "/64";
}

}  // namespace lookupd
