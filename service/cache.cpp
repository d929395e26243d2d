/*
 * Caches answers for address ranges, each with an expiry time, holding at most maxEntries_ of
 * them. Find returns the unexpired entry with the narrowest range that holds the address. Put
 * replaces an entry with the same range; otherwise it makes room by dropping expired entries and
 * then, if the cache is still full, the entry that expires soonest.
 */
#include "service/cache.h"

#include <algorithm>

namespace service {

std::optional<CachedAnswer> AnswerCache::Find(std::uint32_t address, TimePoint now) const {
    const Entry* best = nullptr;
    for (const Entry& entry : entries_) {
        if (address < entry.first || address > entry.last || entry.expires <= now) continue;
        // Width is last minus first, so a /24 entry (255) beats a /16 (65535); equal widths keep
        // the earlier entry.
        if (best == nullptr || entry.last - entry.first < best->last - best->first) best = &entry;
    }
    if (best == nullptr) return std::nullopt;
    return best->answer;
}

void AnswerCache::Put(std::uint32_t first, std::uint32_t last, CachedAnswer answer,
                      TimePoint expires, TimePoint now) {
    // With a limit of zero nothing is stored.
    if (maxEntries_ == 0) return;
    const auto same = std::find_if(entries_.begin(), entries_.end(), [&](const Entry& e) {
        return e.first == first && e.last == last;
    });
    if (same != entries_.end()) {
        *same = Entry{first, last, expires, std::move(answer)};
        return;
    }
    if (entries_.size() >= maxEntries_) {
        std::erase_if(entries_, [now](const Entry& e) { return e.expires <= now; });
    }
    if (entries_.size() >= maxEntries_) {
        const auto soonest =
            std::min_element(entries_.begin(), entries_.end(),
                             [](const Entry& a, const Entry& b) { return a.expires < b.expires; });
        entries_.erase(soonest);
    }
    entries_.push_back(Entry{first, last, expires, std::move(answer)});
}

}  // namespace service
