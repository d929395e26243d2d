/*
 * Reads an RDAP bootstrap JSON into a table that maps address prefixes to registry base URLs, and
 * answers lookups against it. For each service, Parse chooses one URL for all its blocks and also
 * records every http(s) URL in allBaseUrls_, which NamesUrl checks against. Load prefers a user's
 * file and falls back to the built-in copy, which is parsed once on first use. BaseUrlFor picks
 * the longest matching prefix, so a narrower block overrides a wider one whatever their order in
 * the file.
 */
#include "service/bootstrap.h"

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>

#include "service/address.h"
#include "service/json_read.h"

namespace service {

// Generated at build time from service/data/iana-bootstrap-ipv4.json.
extern const std::string_view kBuiltInBootstrap;

namespace {

bool StartsWith(std::string_view text, std::string_view prefix) {
    return text.substr(0, prefix.size()) == prefix;
}

std::string WithSlash(std::string url) {
    // A trailing "/" lets a query path be appended directly, and it makes NamesUrl's prefix test
    // stop at a path boundary.
    if (url.empty() || url.back() != '/') url += '/';
    return url;
}

// "a.b.c.d/n" with the host bits clear, as the file writes its blocks.
bool ParsePrefix(std::string_view text, std::uint32_t* prefix, int* length) {
    const std::size_t slash = text.find('/');
    if (slash == std::string_view::npos) return false;
    const auto address = ParseIpv4(text.substr(0, slash));
    const std::string_view bits = text.substr(slash + 1);
    if (!address || bits.empty() || bits.size() > 2) return false;
    int n = 0;
    for (const char c : bits) {
        if (c < '0' || c > '9') return false;
        n = n * 10 + (c - '0');
    }
    if (n > 32) return false;
    *prefix = *address & PrefixMask(n);
    *length = n;
    return true;
}

}  // namespace

std::optional<Bootstrap> Bootstrap::Parse(std::string_view json) {
    const auto document = ReadJson(json);
    if (!document || !document->is_object()) return std::nullopt;
    const auto services = document->find("services");
    if (services == document->end() || !services->is_array()) return std::nullopt;
    Bootstrap result;
    for (const auto& service : *services) {
        if (!service.is_array() || service.size() < 2 || !service[0].is_array() ||
            !service[1].is_array()) {
            continue;
        }
        std::string chosen;
        for (const auto& url : service[1]) {
            if (!url.is_string()) continue;
            const std::string& text = url.get_ref<const std::string&>();
            if (!StartsWith(text, "https://") && !StartsWith(text, "http://")) continue;
            result.allBaseUrls_.push_back(WithSlash(text));
            // https where there is one; the first otherwise.
            if (chosen.empty() || (StartsWith(text, "https://") && !StartsWith(chosen, "https://")))
                chosen = WithSlash(text);
        }
        // A service with no http(s) URL adds no entries.
        if (chosen.empty()) continue;
        for (const auto& block : service[0]) {
            // Each block gets its own entry pointing at the chosen URL; unreadable blocks are
            // dropped one by one without losing the rest.
            Entry entry{0, 0, chosen};
            if (block.is_string() &&
                ParsePrefix(block.get_ref<const std::string&>(), &entry.prefix, &entry.length)) {
                result.entries_.push_back(std::move(entry));
            }
        }
    }
    // A text that yields no entries counts as not a bootstrap, so Load uses the built-in table
    // instead.
    if (result.entries_.empty()) return std::nullopt;
    return result;
}

const Bootstrap& Bootstrap::BuiltIn() {
    // The built-in text is parsed on the first call, and the same object is returned afterwards.
    static const Bootstrap builtIn = *Parse(kBuiltInBootstrap);
    return builtIn;
}

std::string Bootstrap::DefaultPath() {
    const char* dataHome = std::getenv("XDG_DATA_HOME");
    // XDG base directories ignore a relative path.
    if (dataHome != nullptr && dataHome[0] == '/') {
        return std::string(dataHome) + "/brindle/rdap-ipv4.json";
    }
    const char* home = std::getenv("HOME");
    // When XDG_DATA_HOME is not an absolute path, HOME must be set and non-empty; otherwise the
    // empty result makes Load use the built-in table.
    if (home == nullptr || home[0] == '\0') return {};
    return std::string(home) + "/.local/share/brindle/rdap-ipv4.json";
}

Bootstrap Bootstrap::Load(const std::string& path) {
    const std::string file = path.empty() ? DefaultPath() : path;
    if (!file.empty()) {
        std::ifstream in(file, std::ios::binary);
        if (in) {
            std::ostringstream bytes;
            bytes << in.rdbuf();
            // A file that exists but does not parse also falls through to the built-in table.
            if (auto parsed = Parse(bytes.str())) return std::move(*parsed);
        }
    }
    return BuiltIn();
}

std::optional<std::string> Bootstrap::BaseUrlFor(std::uint32_t address) const {
    const Entry* best = nullptr;
    for (const Entry& entry : entries_) {
        // Only a strictly longer prefix replaces the best, so equal lengths keep the earlier
        // entry.
        if ((address & PrefixMask(entry.length)) == entry.prefix &&
            (best == nullptr || entry.length > best->length))
            best = &entry;
    }
    if (best == nullptr) return std::nullopt;
    return best->baseUrl;
}

bool Bootstrap::NamesUrl(std::string_view url) const {
    // A dot segment would climb out of the base path.
    if (url.find("/.") != std::string_view::npos || url.find("%2") != std::string_view::npos ||
        url.find('\\') != std::string_view::npos) {
        return false;
    }
    for (const std::string& base : allBaseUrls_) {
        if (StartsWith(url, base)) return true;
    }
    return false;
}

std::string RegistryName(std::string_view url) {
    std::string_view host = url;
    const std::size_t scheme = host.find("://");
    if (scheme != std::string_view::npos) host.remove_prefix(scheme + 3);
    // The host ends at the first path, query or fragment character; anything after "://" and
    // before it, such as a port, stays part of it.
    host = host.substr(0, host.find_first_of("/?#"));
    const auto endsWith = [host](std::string_view suffix) {
        return host.size() >= suffix.size() && host.substr(host.size() - suffix.size()) == suffix;
    };
    // Any host ending in these letters matches, so a registry's subdomains map to its name.
    if (endsWith("arin.net")) return "ARIN";
    if (endsWith("ripe.net")) return "RIPE NCC";
    if (endsWith("apnic.net")) return "APNIC";
    if (endsWith("lacnic.net")) return "LACNIC";
    if (endsWith("afrinic.net")) return "AFRINIC";
    return std::string(host);
}

}  // namespace service
