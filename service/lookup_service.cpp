/*
 * Serves the HTTP side of the owner lookup: Answer routes a request target to a fixed upgrade
 * page, to the owner lookup or to a 404 page. An owner lookup parses an IPv4 address and renders a
 * special-block page for addresses FindNonGlobalBlock reports. Otherwise it asks the registry the
 * bootstrap data names over RDAP, following redirects and turning each failure into a problem
 * page. mutex_ guards cache_ and quietUntil_, the per-registry time before which no request is
 * sent. It is released around network fetches so that a slow registry does not hold up other
 * lookups.
 */
#include "service/lookup_service.h"

#include <time.h>

#include <algorithm>
#include <cctype>

#include "service/address.h"
#include "service/answer_page.h"
#include "service/owner_page.h"
#include "service/query.h"
#include "service/rdap_client.h"
#include "service/redirect.h"

namespace service {

namespace {

// Longest query entry shown back on a page.
constexpr std::size_t kMaxEntryShown = 100;

Reply HtmlReply(int status, std::string body) {
    return Reply{status, "text/html", std::move(body)};
}

const char kUpgradePage[] =
    "<HTML><HEAD><TITLE>Brindle lookup service</TITLE></HEAD><BODY>\n"
    "<P>No upgrade is available.</P>\n"
    "</BODY>\n"
    "</HTML>\n";

const char kNotFoundPage[] =
    "<HTML><HEAD><TITLE>Not found</TITLE></HEAD><BODY>\n"
    "<P>This service answers owner lookups only.</P>\n"
    "</BODY>\n"
    "</HTML>\n";

std::string Origin(const std::string& url) {
    const std::size_t scheme = url.find("://");
    if (scheme == std::string::npos) return url;
    return url.substr(0, url.find('/', scheme + 3));
}

}  // namespace

LookupService::LookupService(ServiceOptions options)
    : options_(std::move(options)),
      bootstrap_(Bootstrap::Load(options_.bootstrapFile)),
      cache_(options_.cacheEntries) {}

Reply LookupService::Answer(std::string_view target) {
    // An absolute-form target (through a proxy) names the same path.
    if (const std::size_t scheme = target.find("://");
        scheme != std::string_view::npos && scheme < target.find('/')) {
        const std::size_t path = target.find('/', scheme + 3);
        target = path == std::string_view::npos ? "/" : target.substr(path);
    }
    const std::size_t mark = target.find('?');
    const std::string_view path = target.substr(0, mark);
    const std::string_view query =
        mark == std::string_view::npos ? std::string_view() : target.substr(mark + 1);
    if (path == "/upgrade.htm") return HtmlReply(200, kUpgradePage);
    if (path == "/cgi-bin/checkdomain.pl") {
        Reply reply = HtmlReply(200, {});
        // A missing domain parameter becomes an empty entry that goes through the same checks as
        // any other; the cache outcome is written straight into the reply.
        reply.body = OwnerPage(QueryValue(query, "domain").value_or(""), &reply.cache);
        return reply;
    }
    return HtmlReply(404, kNotFoundPage);
}

std::string LookupService::OwnerPage(std::string_view entry) {
    // Passing no cache slot is allowed, because LookUp checks for null before writing.
    return OwnerPage(entry, nullptr);
}

std::string LookupService::OwnerPage(std::string_view entry, Reply::Cache* cache) {
    const auto address = ParseIpv4(entry);
    if (!address) {
        // The entry is echoed back cut to kMaxEntryShown bytes, with "..." appended when it was
        // longer.
        std::string shown(entry.substr(0, kMaxEntryShown));
        if (entry.size() > kMaxEntryShown) shown += "...";
        return RenderNotAnAddressPage(shown);
    }
    // From here on the formatted text, not the raw entry, is used in pages and in the RDAP URL.
    const std::string text = FormatIpv4(*address);
    if (const SpecialBlock* block = FindNonGlobalBlock(*address)) {
        return RenderSpecialBlockPage(text, *block);
    }
    return LookUp(*address, text, cache);
}

std::string LookupService::RegistryKey(const std::string& url) const {
    // Registries are told apart by base URL: several may share a host.
    const std::size_t ip = url.rfind("/ip/");
    if (ip != std::string::npos && bootstrap_.NamesUrl(url)) return url.substr(0, ip + 1);
    return Origin(url);
}

// A Retry-After of up to 9 digits counts as seconds, and an HTTP-date as the time left until it.
// Anything else, or a date strptime cannot fully parse, keeps defaultSlowDown.
std::chrono::seconds LookupService::WaitFrom(const std::string& retryAfter, TimePoint now) const {
    using std::chrono::seconds;
    seconds wait = options_.defaultSlowDown;
    if (!retryAfter.empty() && retryAfter.size() <= 9 &&
        std::all_of(retryAfter.begin(), retryAfter.end(),
                    [](char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; })) {
        wait = seconds(std::stoll(retryAfter));
    } else if (!retryAfter.empty()) {
        // An HTTP-date: "Sun, 06 Nov 1994 08:49:37 GMT".
        tm when{};
        const char* end = strptime(retryAfter.c_str(), "%a, %d %b %Y %H:%M:%S GMT", &when);
        if (end != nullptr && *end == '\0') {
            const auto at = std::chrono::system_clock::from_time_t(timegm(&when));
            wait = std::chrono::duration_cast<seconds>(at - now);
        }
    }
    // A date already past gives a negative wait, which becomes one second; a maxSlowDown of 60 s
    // turns "120" into 60 s. maxSlowDown must be at least one second, as std::clamp needs its low
    // bound not above its high one.
    return std::clamp(wait, seconds{1}, options_.maxSlowDown);
}

std::string LookupService::LookUp(std::uint32_t address, const std::string& text,
                                  Reply::Cache* cache) {
    const TimePoint start = options_.clock();
    {
        // The lock covers only the cache lookup and is dropped before any network work.
        std::lock_guard lock(mutex_);
        if (auto cached = cache_.Find(address, start)) {
            if (cache != nullptr) *cache = Reply::Cache::kHit;
            // Set on the returned copy so that the page can say the answer was kept rather than
            // fetched.
            cached->registry.kept = true;
            return RenderAnswerPage(cached->answer, text, cached->registry);
        }
    }
    // Every path past the cache check counts as a miss, including ones that fail before asking any
    // registry.
    if (cache != nullptr) *cache = Reply::Cache::kMiss;
    const auto base = bootstrap_.BaseUrlFor(address);
    if (!base) {
        return RenderProblemPage(text, "No registry for", {},
                                 "No regional registry is listed for this address.",
                                 "Choose another entry of the message route.");
    }

    const FetchLimits limits{options_.connectTimeout, options_.requestTimeout,
                             options_.maxBodyBytes};
    RegistryAsked registry{RegistryName(*base), *base + "ip/" + text};
    // Each pass asks one URL; a redirect replaces `registry` and loops, and every other path
    // returns.
    for (int hop = 0;; ++hop) {
        const std::string key = RegistryKey(registry.url);
        {
            std::lock_guard lock(mutex_);
            // A registry that asked to slow down is not contacted until its quiet time passes; the
            // page states the remaining wait rounded up to whole seconds. The check repeats for
            // each redirect target.
            const auto quiet = quietUntil_.find(key);
            if (quiet != quietUntil_.end() && quiet->second > options_.clock()) {
                service::Answer waiting;
                waiting.kind = Answer::Kind::kSlowDown;
                return RenderAnswerPage(
                    waiting, text, registry,
                    std::chrono::ceil<std::chrono::seconds>(quiet->second - options_.clock()));
            }
        }

        // Fetched with mutex_ released, so two lookups of the same address can both miss the cache
        // and both fetch.
        const FetchResult fetched = FetchRdap(registry.url, limits);
        const std::string& reason = fetched.error;
        switch (fetched.outcome) {
            case FetchResult::Outcome::kAnswered:
                break;
            case FetchResult::Outcome::kTooLarge:
                return RenderProblemPage(text, "Lookup failed for", registry,
                                         registry.name + " sent an answer larger than " +
                                             std::to_string(limits.maxBodyBytes >> 20) +
                                             " MiB, which is no owner record.",
                                         "Try again later.");
            case FetchResult::Outcome::kTimedOut:
                return RenderProblemPage(
                    text, "Lookup timed out for", registry,
                    registry.name + " did not answer in time (" + reason + ").",
                    "Try again later.");
            case FetchResult::Outcome::kUnreachable:
                return RenderProblemPage(text, "Registry unreachable for", registry,
                                         registry.name + " could not be reached (" + reason +
                                             "). Check the Internet connection and proxy.",
                                         "Try again later.");
            case FetchResult::Outcome::kFailed:
                return RenderProblemPage(
                    text, "Lookup failed for", registry,
                    "The lookup at " + registry.name + " failed (" + reason + ").",
                    "Try again later.");
        }

        // A 3xx without a Location header is not followed and falls through to ReadAnswer like any
        // other status.
        if (fetched.status >= 300 && fetched.status < 400 && !fetched.location.empty()) {
            // hop counts the redirects already followed, so up to kMaxRedirects are followed and
            // the next one is refused.
            if (hop == kMaxRedirects) {
                return RenderProblemPage(text, "Lookup failed for", registry,
                                         registry.name + " sent the lookup on more than " +
                                             std::to_string(kMaxRedirects) +
                                             " times without an answer.",
                                         "Try again later.");
            }
            // The Location is checked against the bootstrap data before it is followed, and a
            // refusal's reason is shown on the page.
            if (auto refusal = RedirectRefusal(fetched.location, bootstrap_)) {
                return RenderProblemPage(text, "Lookup failed for", registry,
                                         registry.name + " sent the lookup on to " +
                                             fetched.location +
                                             ", which is not followed: " + *refusal + ".",
                                         "Try again later.");
            }
            registry = RegistryAsked{RegistryName(fetched.location), fetched.location};
            continue;
        }

        service::Answer answer = ReadAnswer(fetched.status, fetched.body, options_.serviceDomain);
        const TimePoint now = options_.clock();
        // Held for the rest of the pass, covering the updates to quietUntil_ and cache_ and the
        // rendering of the page.
        std::lock_guard lock(mutex_);
        switch (answer.kind) {
            case Answer::Kind::kSlowDown: {
                const auto wait = WaitFrom(fetched.retryAfter, now);
                // Stored under the key of the registry that answered, which after a redirect is
                // not the one the lookup started with.
                quietUntil_[key] = now + wait;
                return RenderAnswerPage(answer, text, registry, wait);
            }
            case Answer::Kind::kRecord: {
                const NetworkRecord& record = answer.record;
                const bool covers = record.first && record.last && *record.first <= address &&
                                    address <= *record.last;
                cache_.Put(covers ? *record.first : address, covers ? *record.last : address,
                           {answer, registry}, now + options_.recordLifetime, now);
                break;
            }
            // A no-record answer is kept for the one address for noRecordLifetime; the other kinds
            // are not kept.
            case Answer::Kind::kNoRecord:
                cache_.Put(address, address, {answer, registry}, now + options_.noRecordLifetime,
                           now);
                break;
            default:
                break;
        }
        return RenderAnswerPage(answer, text, registry);
    }
}

}  // namespace service
