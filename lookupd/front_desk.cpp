/*
 * Decides the reply to each request: routing refusals first, then the per-client rate limit, then
 * the upgrade notice, a lookup, or the service's other pages. A lookup is answered from a briefly
 * kept page while one is fresh. Otherwise it goes through SingleFlight, so that concurrent lookups
 * of one domain make one service call, and the leader keeps the page when the service drew it from
 * its own cache. kept_, shared by all requests, is guarded by keptMutex_.
 */
#include "lookupd/front_desk.h"

namespace lookupd {

namespace {

// Every refusal is a small HTML page whose title is the reason phrase; the content type stays
// text/html.
DeskReply Refusal(int status, std::string_view reason, std::string_view text) {
    DeskReply reply;
    reply.status = status;
    reply.body = "<HTML><HEAD><TITLE>" + std::string(reason) + "</TITLE></HEAD><BODY>\n<P>" +
                 std::string(text) + "</P>\n</BODY>\n</HTML>\n";
    return reply;
}

DeskReply FromService(service::Reply reply) {
    DeskReply out;
    out.status = reply.status;
    out.contentType = std::move(reply.contentType);
    out.body = std::move(reply.body);
    return out;
}

const char* CacheWord(service::Reply::Cache cache) {
    switch (cache) {
        case service::Reply::Cache::kHit:
            return "hit";
        case service::Reply::Cache::kMiss:
            return "miss";
        case service::Reply::Cache::kNone:
            break;
    }
    return "-";
}

}  // namespace

// Pages kept at most; past that the oldest set is dropped whole.
constexpr std::size_t kMaxKeptPages = 4096;

FrontDesk::FrontDesk(service::LookupService& service, Hosts hosts,
                     std::optional<std::string> upgradeNotice, unsigned ratePerMinute,
                     std::chrono::milliseconds keepPages)
    : service_(service),
      hosts_(std::move(hosts)),
      upgradeNotice_(std::move(upgradeNotice)),
      limiter_(ratePerMinute),
      keepPages_(keepPages) {}

std::shared_ptr<const service::Reply> FrontDesk::KeptPageFor(const std::string& domain,
                                                             Steady::time_point now) {
    std::lock_guard lock(keptMutex_);
    const auto it = kept_.find(domain);
    // An expired page is not removed here; it stays until it is overwritten or the map is cleared.
    if (it == kept_.end() || it->second.until <= now) return nullptr;
    return it->second.reply;
}

void FrontDesk::KeepPage(const std::string& domain, service::Reply reply, Steady::time_point now) {
    // A zero or negative keepPages turns keeping off altogether.
    if (keepPages_.count() <= 0) return;
    auto kept = std::make_shared<const service::Reply>(std::move(reply));
    std::lock_guard lock(keptMutex_);
    // Past kMaxKeptPages entries the whole map is dropped rather than one entry, so its size stays
    // bounded without tracking age.
    if (kept_.size() >= kMaxKeptPages) kept_.clear();
    kept_[domain] = KeptPage{std::move(kept), now + keepPages_};
}

DeskReply FrontDesk::Handle(std::string_view method, std::string_view target,
                            const std::string& client, LogEntry& log) {
    log.method = std::string(method);
    const Route route = RouteRequest(method, target, hosts_);
    DeskReply reply;
    switch (route.kind) {  // refused before anything is counted
        case Route::Kind::kForeignHost:
            reply = Refusal(403, "Forbidden",
                            "This server answers Brindle's lookups only; it is no proxy.");
            reply.close = true;
            break;
        case Route::Kind::kMethodNotAllowed:
            reply = Refusal(405, "Method Not Allowed", "Only GET and HEAD are answered.");
            reply.headers.emplace_back("Allow", "GET, HEAD");
            // A body the client may send is never read.
            reply.close = true;
            break;
        case Route::Kind::kBadTarget:
            reply = Refusal(400, "Bad Request", "That is no request target.");
            reply.close = true;
            break;
        default:
            break;
    }
    // Only the refusals above change the status from the DeskReply default of 200, so this detects
    // them.
    if (reply.status != 200) {
        log.status = reply.status;
        return reply;
    }

    // Counted only for what the service would answer.
    if (const auto wait = limiter_.Admit(ClientKey(client), RateLimiter::Clock::now());
        wait.count() > 0) {
        reply = Refusal(429, "Too Many Requests", "Too many requests; try again later.");
        // The limiter's wait goes out as the Retry-After value.
        reply.headers.emplace_back("Retry-After", std::to_string(wait.count()));
        log.status = reply.status;
        return reply;
    }

    switch (route.kind) {
        case Route::Kind::kUpgradeNotice:
            log.page = "upgrade";
            if (upgradeNotice_) {
                // The notice file's bytes are sent as they are, with status 200 and text/html.
                reply.body = *upgradeNotice_;
            } else {
                reply = FromService(service_.Answer(route.target));
            }
            break;
        case Route::Kind::kLookup: {
            log.page = "lookup";
            const std::optional<std::string> domain = DomainOf(route.target);
            if (!domain) {
                reply = Refusal(400, "Bad Request", "The query names no domain.");
                break;
            }
            log.address = *domain;
            const Steady::time_point now = Steady::now();
            // A fresh kept page is logged as a cache hit and skips both the flight and the
            // service.
            if (const auto kept = KeptPageFor(*domain, now)) {
                log.cache = "hit";
                reply = FromService(*kept);
                break;
            }
            // The page depends on the domain alone, so lookups of one domain
            // share one answer, whatever else their queries hold.
            bool joined = false;
            service::Reply answer = flights_.Do(
                *domain, [&] { return service_.Answer(route.target); }, &joined);
            // A joined request reports "shared" whatever the leader's cache state was, and only
            // the leader may keep the page, so the page is stored once.
            log.cache = joined ? "shared" : CacheWord(answer.cache);
            if (!joined && answer.cache == service::Reply::Cache::kHit)
                KeepPage(*domain, answer, now);
            reply = FromService(std::move(answer));
            break;
        }
        default:
            log.page = "other";
            // The service's own "not found" page.
            reply = FromService(service_.Answer("/"));
            break;
    }
    log.status = reply.status;
    return reply;
}

}  // namespace lookupd
