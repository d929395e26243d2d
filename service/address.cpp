#include "service/address.h"

#include <array>
#include <charconv>

namespace service {

namespace {

// Reads one to three digits of a dotted-decimal part; `strict` refuses a
// leading zero before another digit.
std::optional<std::uint32_t> ParsePart(std::string_view part, bool strict) {
    // The length check keeps the value at most 999, so it fits in unsigned; "256" passes the digit
    // checks but is refused by the range check below.
    if (part.empty() || part.size() > 3) return std::nullopt;
    for (const char c : part) {
        if (c < '0' || c > '9') return std::nullopt;
    }
    if (strict && part.size() > 1 && part[0] == '0') return std::nullopt;
    unsigned value = 0;
    // Every character is a digit, so from_chars reads the whole part; in the loose form "007"
    // reads as 7.
    std::from_chars(part.data(), part.data() + part.size(), value);
    if (value > 255) return std::nullopt;
    return value;
}

std::optional<std::uint32_t> ParseDotted(std::string_view text, bool strict) {
    std::uint32_t address = 0;
    for (int i = 0; i < 4; ++i) {
        const std::size_t dot = text.find('.');
        const bool last = i == 3;
        // The first three parts must end at a dot and the fourth must not: "1.2.3" fails at i=2
        // because no dot follows "3", and "1.2.3.4.5" fails at i=3 because a dot follows "4".
        if (last != (dot == std::string_view::npos)) return std::nullopt;
        const auto part = ParsePart(text.substr(0, dot), strict);
        if (!part) return std::nullopt;
        address = (address << 8) | *part;
        if (!last) text.remove_prefix(dot + 1);
    }
    return address;
}

constexpr std::uint32_t Ip(unsigned a, unsigned b, unsigned c, unsigned d) {
    return (a << 24) | (b << 16) | (c << 8) | d;
}

// IANA's IPv4 Special-Purpose Address Registry, plus multicast. The blocks
// marked globally reachable there (AS112, AMT and the two anycast addresses
// inside 192.0.0.0/24) are listed only where they are exceptions to a wider
// block, so that the most specific match decides.
constexpr std::array<SpecialBlock, 21> kBlocks{{
    {Ip(0, 0, 0, 0), 8, "0.0.0.0/8", "This network",
     "addresses a host uses for itself before it knows its address", false},
    {Ip(10, 0, 0, 0), 8, "10.0.0.0/8", "Private-Use", "a private network", false},
    {Ip(100, 64, 0, 0), 10, "100.64.0.0/10", "Shared Address Space",
     "an Internet provider's own network behind its address translation", false},
    {Ip(127, 0, 0, 0), 8, "127.0.0.0/8", "Loopback", "the computer itself", false},
    {Ip(169, 254, 0, 0), 16, "169.254.0.0/16", "Link Local",
     "a local network without an address server", false},
    {Ip(172, 16, 0, 0), 12, "172.16.0.0/12", "Private-Use", "a private network", false},
    {Ip(192, 0, 0, 0), 24, "192.0.0.0/24", "IETF Protocol Assignments",
     "protocol use inside networks", false},
    {Ip(192, 0, 0, 0), 29, "192.0.0.0/29", "IPv4 Service Continuity Prefix",
     "an IPv6 transition mechanism inside a provider's network", false},
    {Ip(192, 0, 0, 8), 32, "192.0.0.8/32", "IPv4 dummy address", "a placeholder that no host uses",
     false},
    {Ip(192, 0, 0, 9), 32, "192.0.0.9/32", "Port Control Protocol Anycast",
     "an anycast service reachable on the Internet", true},
    {Ip(192, 0, 0, 10), 32, "192.0.0.10/32", "Traversal Using Relays around NAT Anycast",
     "an anycast service reachable on the Internet", true},
    {Ip(192, 0, 0, 170), 31, "192.0.0.170/31", "NAT64/DNS64 Discovery",
     "address translation discovery inside a network", false},
    {Ip(192, 0, 2, 0), 24, "192.0.2.0/24", "Documentation (TEST-NET-1)",
     "examples in documentation", false},
    {Ip(192, 88, 99, 0), 24, "192.88.99.0/24", "Deprecated (6to4 Relay Anycast)",
     "a retired IPv6 transition service", false},
    {Ip(192, 168, 0, 0), 16, "192.168.0.0/16", "Private-Use", "a private network", false},
    {Ip(198, 18, 0, 0), 15, "198.18.0.0/15", "Benchmarking",
     "testing network equipment in a laboratory", false},
    {Ip(198, 51, 100, 0), 24, "198.51.100.0/24", "Documentation (TEST-NET-2)",
     "examples in documentation", false},
    {Ip(203, 0, 113, 0), 24, "203.0.113.0/24", "Documentation (TEST-NET-3)",
     "examples in documentation", false},
    {Ip(224, 0, 0, 0), 4, "224.0.0.0/4", "Multicast",
     "group addresses, which no single host sends from", false},
    {Ip(240, 0, 0, 0), 4, "240.0.0.0/4", "Reserved", "future use; not in use", false},
    {Ip(255, 255, 255, 255), 32, "255.255.255.255/32", "Limited Broadcast",
     "every host on the local network at once", false},
}};

bool Holds(const SpecialBlock& block, std::uint32_t address) {
    return (address & PrefixMask(block.length)) == block.prefix;
}

}  // namespace

std::optional<std::uint32_t> ParseIpv4(std::string_view text) {
    return ParseDotted(text, true);
}

std::optional<std::uint32_t> ParseRecordIpv4(std::string_view text) {
    const std::size_t slash = text.find('/');
    // Only the text before the first "/" is parsed; the length after it is ignored.
    if (slash != std::string_view::npos) text = text.substr(0, slash);
    return ParseDotted(text, false);
}

std::string FormatIpv4(std::uint32_t address) {
    std::string out;
    for (int shift = 24; shift >= 0; shift -= 8) {
        out += std::to_string((address >> shift) & 0xFF);
        if (shift != 0) out += '.';
    }
    return out;
}

const SpecialBlock* FindSpecialBlock(std::uint32_t address) {
    const SpecialBlock* best = nullptr;
    for (const SpecialBlock& block : kBlocks) {
        if (Holds(block, address) && (best == nullptr || block.length > best->length)) {
            best = &block;
        }
    }
    return best;
}

const SpecialBlock* FindNonGlobalBlock(std::uint32_t address) {
    const SpecialBlock* block = FindSpecialBlock(address);
    return block != nullptr && !block->global ? block : nullptr;
}

}  // namespace service
