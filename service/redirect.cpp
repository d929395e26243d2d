/*
 * Decides whether a registry's redirect target may be asked. URLs under a bootstrap base are
 * accepted outright; any other must be https with a host that is not this computer, an IPv6
 * literal or an odd or non-global IPv4 address. HostOf parses with libcurl, the same parser that
 * will fetch the URL, and EndsInNumber picks hosts that resolvers would read as addresses.
 */
#include "service/redirect.h"

#include <curl/curl.h>

#include <algorithm>
#include <cctype>

#include "service/address.h"
#include "text/ascii.h"

namespace service {

namespace {

// The host of `url` as libcurl reads it, in lower case; empty when it does
// not parse.
std::string HostOf(std::string_view url) {
    std::string host;
    CURLU* parsed = curl_url();
    if (parsed == nullptr) return host;
    char* part = nullptr;
    if (curl_url_set(parsed, CURLUPART_URL, std::string(url).c_str(), 0) == CURLUE_OK &&
        curl_url_get(parsed, CURLUPART_HOST, &part, 0) == CURLUE_OK && part != nullptr) {
        host = part;
        curl_free(part);
    }
    curl_url_cleanup(parsed);
    // Lower case makes the localhost comparisons below independent of case.
    return text::ascii::Lower(host);
}

bool IsNumberLabel(std::string_view label) {
    // A "0x" prefix means hex digits follow; "0x" alone also counts as a number, since all_of over
    // nothing is true.
    if (label.size() >= 2 && label[0] == '0' && (label[1] == 'x' || label[1] == 'X')) {
        label.remove_prefix(2);
        return std::all_of(label.begin(), label.end(), [](char c) {
            return std::isxdigit(static_cast<unsigned char>(c)) != 0;
        });
    }
    return !label.empty() && std::all_of(label.begin(), label.end(), [](char c) {
        return std::isdigit(static_cast<unsigned char>(c)) != 0;
    });
}

// True when resolvers would read `host` as an address rather than a name:
// its last label is a number in some base ("127.1", "0x7f.1", "2130706433").
bool EndsInNumber(std::string_view host) {
    // A trailing dot is dropped first, so "127.0.0.1." is judged by its last label "1".
    if (!host.empty() && host.back() == '.') host.remove_suffix(1);
    const std::size_t dot = host.rfind('.');
    return IsNumberLabel(dot == std::string_view::npos ? host : host.substr(dot + 1));
}

}  // namespace

std::optional<std::string> RedirectRefusal(std::string_view url, const Bootstrap& bootstrap) {
    // Bootstrap-named URLs pass before any other test, plain http included.
    if (bootstrap.NamesUrl(url)) return std::nullopt;
    if (url.substr(0, 8) != "https://") {
        return "it points to an address that is neither secure (https) nor a known registry";
    }
    const std::string host = HostOf(url);
    if (host.empty()) return "its address does not parse";
    // libcurl keeps brackets on an IPv6 literal host, so a leading '[' marks one.
    if (host.front() == '[') return "it points to a literal IPv6 address";
    // Refuses "localhost" and every name under it, such as "rdap.localhost".
    if (host == "localhost" ||
        (host.size() > 10 && host.compare(host.size() - 10, 10, ".localhost") == 0)) {
        return "it points to this computer";
    }
    // Only hosts ending in a number get the address checks; "rdap.example.net" skips them, while
    // "127.1" goes to ParseIpv4 and is refused if that does not accept it.
    if (EndsInNumber(host)) {
        const auto address = ParseIpv4(host);
        if (!address) return "it points to an address written in an unusual form";
        if (FindNonGlobalBlock(*address) != nullptr) {
            return "it points to an address in a private or special network";
        }
    }
    return std::nullopt;
}

}  // namespace service
