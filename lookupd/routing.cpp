#include "lookupd/routing.h"

#include "service/query.h"
#include "text/ascii.h"

namespace lookupd {

namespace {

using text::ascii::EqualNoCase;

// The upgrade notice is one page on either host; lookups belong to the
// lookup service's host.
Route::Kind KindOfPath(std::string_view path, bool lookupHost) {
    if (path == "/upgrade.htm") return Route::Kind::kUpgradeNotice;
    if (path == "/cgi-bin/checkdomain.pl" && lookupHost) return Route::Kind::kLookup;
    return Route::Kind::kNotFound;
}

}  // namespace

Route RouteRequest(std::string_view method, std::string_view target, const Hosts& hosts) {
    if (target.starts_with('/')) {
        if (method != "GET" && method != "HEAD") return {Route::Kind::kMethodNotAllowed, {}};
        // Asked directly: this server is the lookup service.
        const std::string_view path = target.substr(0, target.find('?'));
        return {KindOfPath(path, true), std::string(target)};
    }
    constexpr std::string_view kScheme = "http://";
    if (target.size() < kScheme.size() || !EqualNoCase(target.substr(0, kScheme.size()), kScheme)) {
        // A tunnel ("CONNECT host:443"), https, or no target at all.
        const bool tunnel = method == "CONNECT" || target.find("://") != std::string_view::npos;
        return {tunnel ? Route::Kind::kForeignHost : Route::Kind::kBadTarget, {}};
    }
    std::string_view rest = target.substr(kScheme.size());
    const std::size_t end = std::min(rest.find('/'), rest.find('?'));
    std::string_view host = rest.substr(0, end);
    rest = end == std::string_view::npos ? std::string_view() : rest.substr(end);
    // "host:80" is the same host; any other port, or user information,
    // names something else.
    if (host.ends_with(":80")) host.remove_suffix(3);
    if (host.ends_with('.')) host.remove_suffix(1);
    const bool lookupHost = EqualNoCase(host, hosts.lookup);
    if (!lookupHost && !EqualNoCase(host, hosts.maker)) return {Route::Kind::kForeignHost, {}};
    if (method != "GET" && method != "HEAD") return {Route::Kind::kMethodNotAllowed, {}};
    std::string origin(rest.starts_with('/') ? "" : "/");
    origin += rest;
    const std::string_view path = std::string_view(origin).substr(0, origin.find('?'));
    return {KindOfPath(path, lookupHost), origin};
}

std::optional<std::string> DomainOf(std::string_view target) {
    const std::size_t mark = target.find('?');
    if (mark == std::string_view::npos) return std::nullopt;
    return service::QueryValue(target.substr(mark + 1), "domain");
}

}  // namespace lookupd
