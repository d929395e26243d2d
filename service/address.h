#pragma once

// IPv4 addresses as the service reads them: the strict form a query must
// have, the looser forms registries write in their records, and IANA's
// IPv4 Special-Purpose Address Registry.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace service {

// The address of `text` when it is strict dotted decimal: four numbers from
// 0 to 255 separated by single dots, no leading zeros (a lone "0" is fine),
// no sign, space or anything else. Otherwise nothing.
std::optional<std::uint32_t> ParseIpv4(std::string_view text);

// The address of a registry's start or end address: dotted decimal that may
// have leading zeros ("074.125.000.000") and a "/length" suffix, which is
// dropped ("62.239.237.0/32"). Otherwise nothing.
std::optional<std::uint32_t> ParseRecordIpv4(std::string_view text);

// "a.b.c.d"
std::string FormatIpv4(std::uint32_t address);

// The mask of a prefix of `length` bits (0 to 32).
constexpr std::uint32_t PrefixMask(int length) {
    return length == 0 ? 0 : ~std::uint32_t{0} << (32 - length);
}

// A block of the Special-Purpose Address Registry (or multicast, which has a
// registry of its own).
struct SpecialBlock {
    std::uint32_t prefix;
    int length;
    const char* cidr;     // "10.0.0.0/8"
    const char* name;     // the registry's name for the block
    const char* purpose;  // what it is for, in a user's words
    // Globally reachable: such an address belongs to someone on the
    // Internet and is looked up like any other.
    bool global;
};

// The most specific block that holds `address`, or null when none does.
const SpecialBlock* FindSpecialBlock(std::uint32_t address);

// The block that holds `address` when it is not globally reachable, or null:
// the addresses no owner lookup can name.
const SpecialBlock* FindNonGlobalBlock(std::uint32_t address);

}  // namespace service
