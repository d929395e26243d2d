#pragma once

// IANA's RDAP bootstrap file for IPv4 (RFC 9224): which registry answers for
// which address block.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace service {

class Bootstrap {
public:
    // The bootstrap of an ipv4.json text, or nothing when the text is not
    // one: not JSON, no "services" array, or no usable entry in it. Entries
    // with a malformed prefix or no http(s) URL are skipped.
    static std::optional<Bootstrap> Parse(std::string_view json);

    // The copy of IANA's file built into the program.
    static const Bootstrap& BuiltIn();

    // The bootstrap a user installed at `path` when it exists and parses,
    // else the built-in one. An empty `path` names the default place:
    // $XDG_DATA_HOME/brindle/rdap-ipv4.json, where XDG_DATA_HOME defaults to
    // ~/.local/share.
    static Bootstrap Load(const std::string& path);

    // The default place of a user's bootstrap file ("" without a home).
    static std::string DefaultPath();

    // The base URL (ending in "/") of the registry for `address` by
    // longest-prefix match, an https one where the entry has one; or
    // nothing when no entry covers the address.
    std::optional<std::string> BaseUrlFor(std::uint32_t address) const;

    // True when `url` lies under one of the base URLs the file names.
    bool NamesUrl(std::string_view url) const;

    std::size_t size() const { return entries_.size(); }

private:
    struct Entry {
        std::uint32_t prefix;
        int length;
        std::string baseUrl;
    };
    std::vector<Entry> entries_;
    std::vector<std::string> allBaseUrls_;
};

// The name users know a registry by ("ARIN", "RIPE NCC", ...) for a URL of
// its RDAP service, or the URL's host when it is none of the five.
std::string RegistryName(std::string_view url);

}  // namespace service
