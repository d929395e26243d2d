#pragma once

// Answers kept for the process's lifetime, so that a second lookup in a
// network already looked up sends nothing. Not thread-safe: the service
// guards it.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "service/answer.h"
#include "service/owner_page.h"

namespace service {

struct CachedAnswer {
    Answer answer;
    RegistryAsked registry;
};

class AnswerCache {
public:
    using TimePoint = std::chrono::system_clock::time_point;

    explicit AnswerCache(std::size_t maxEntries) : maxEntries_(maxEntries) {}

    // The answer for the narrowest unexpired range that holds `address`.
    std::optional<CachedAnswer> Find(std::uint32_t address, TimePoint now) const;

    // Keeps `answer` for the addresses `first` to `last` until `expires`,
    // replacing one kept for the same range. When full, expired entries go
    // first, then the one that expires soonest.
    void Put(std::uint32_t first, std::uint32_t last, CachedAnswer answer, TimePoint expires,
             TimePoint now);

    std::size_t size() const { return entries_.size(); }

private:
    struct Entry {
        std::uint32_t first, last;
        TimePoint expires;
        CachedAnswer answer;
    };
    std::size_t maxEntries_;
    // A few thousand entries at most: a scan costs microseconds, far below
    // one request to a registry.
    std::vector<Entry> entries_;
};

}  // namespace service
