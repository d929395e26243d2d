#include "platform/services/served_hosts.h"

#include <string_view>

#include "platform/services/internet.h"
#include "text/ascii.h"

namespace platform {

namespace {

// Splits an http or https URL into its host and its target. Returns false
// for anything else, and for a URL with user information, which no served
// host is reached through.
bool SplitUrl(std::string_view url, std::string_view& host, std::string& target) {
    std::size_t start = 0;
    for (const std::string_view scheme : {"http://", "https://"}) {
        if (url.size() >= scheme.size() &&
            text::ascii::EqualNoCase(url.substr(0, scheme.size()), scheme)) {
            start = scheme.size();
        }
    }
    if (start == 0) return false;
    const std::size_t end = url.find_first_of("/?#", start);
    std::string_view authority =
        url.substr(start, end == std::string_view::npos ? url.npos : end - start);
    if (authority.find('@') != std::string_view::npos) return false;
    host = authority.substr(0, authority.find(':'));
    std::string_view rest = end == std::string_view::npos ? std::string_view() : url.substr(end);
    rest = rest.substr(0, rest.find('#'));
    target = rest.empty() || rest[0] != '/' ? "/" + std::string(rest) : std::string(rest);
    return true;
}

}  // namespace

void ServedHosts::Serve(const std::string& host, Handler handler) {
    hosts_.emplace_back(host, std::move(handler));
}

InternetPage ServedHosts::OpenUrl(InternetSession& session, const std::string& url) {
    std::string_view host;
    std::string target;
    if (SplitUrl(url, host, target)) {
        for (const auto& [name, handler] : hosts_) {
            if (text::ascii::EqualNoCase(host, name))
                return InternetPageFromBody(url, handler(target));
        }
    }
    return EnvWrapper::OpenUrl(session, url);
}

}  // namespace platform
