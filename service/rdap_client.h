#pragma once

// One HTTP GET of an RDAP URL over libcurl, with limits: no redirect is
// followed here (the caller decides), the body is cut off past a size, and
// connecting and the whole request have time limits. The proxy is the one
// the environment names (http_proxy, https_proxy, no_proxy); TLS is
// verified.

#include <chrono>
#include <cstddef>
#include <string>

namespace service {

struct FetchLimits {
    std::chrono::milliseconds connectTimeout{10'000};
    std::chrono::milliseconds requestTimeout{20'000};
    std::size_t maxBodyBytes = 4u << 20;
};

struct FetchResult {
    enum class Outcome {
        kAnswered,     // an HTTP answer: `status`, `body`, maybe `location`
        kTooLarge,     // the body passed the limit; the transfer was cut off
        kTimedOut,     // connecting or the request took too long
        kUnreachable,  // the host could not be resolved or connected to
        kFailed,       // anything else (TLS, protocol, ...)
    };
    Outcome outcome = Outcome::kFailed;
    long status = 0;
    std::string body;
    std::string location;    // of a redirect, absolute
    std::string retryAfter;  // the Retry-After header's value
    std::string error;       // libcurl's own description of a failure
};

// Fetches `url` with "Accept: application/rdap+json". Safe to call from
// several threads at once.
FetchResult FetchRdap(const std::string& url, const FetchLimits& limits);

}  // namespace service
