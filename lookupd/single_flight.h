#pragma once

// Identical work under way at once is done once: a caller that asks for a
// key whose work is running waits for that work's value instead of starting
// its own. A thousand clients asking about one new address thus cause one
// request to the registry.

#include <exception>
#include <future>
#include <mutex>
#include <string>
#include <unordered_map>
#include <utility>

namespace lookupd {

template <class Value>
class SingleFlight {
public:
    // The value of `work()` for `key`, run here unless a call for `key` is
    // already running; then that call's value (or exception). `*joined`
    // says which.
    template <class Work>
    Value Do(const std::string& key, Work&& work, bool* joined) {
        std::promise<Value> promise;
        std::shared_future<Value> running;
        {
            std::lock_guard lock(mutex_);
            if (const auto it = flights_.find(key); it != flights_.end()) {
                running = it->second;
            } else {
                flights_.emplace(key, promise.get_future().share());
            }
        }
        *joined = running.valid();
        if (*joined) return running.get();  // waited for outside the lock
        try {
            Value value = std::forward<Work>(work)();
            Land(key);
            promise.set_value(value);
            return value;
        } catch (...) {
            Land(key);
            promise.set_exception(std::current_exception());
            throw;
        }
    }

    // Keys whose work is running.
    std::size_t InFlight() const {
        std::lock_guard lock(mutex_);
        return flights_.size();
    }

private:
    void Land(const std::string& key) {
        std::lock_guard lock(mutex_);
        flights_.erase(key);
    }

    mutable std::mutex mutex_;
    std::unordered_map<std::string, std::shared_future<Value>> flights_;
};

}  // namespace lookupd
