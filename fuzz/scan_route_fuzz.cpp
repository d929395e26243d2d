// A message text of any bytes goes through the route scan and the route list
// order, as a route refresh runs them.
#include <cstddef>
#include <cstdint>
#include <regex>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz/check.h"
#include "route/scan_route.h"

namespace {

// A slot value the scan never writes: it holds brackets.
const std::string kUntouched = "[untouched]";

// Digits and exactly three dots, said as a pattern rather than counted.
bool IsDottedForm(const std::string& s) {
    static const std::regex kDotted("[0-9]*\\.[0-9]*\\.[0-9]*\\.[0-9]*");
    return std::regex_match(s, kDotted);
}

// The addresses the scan must keep, found one byte at a time: outside a
// bracket a "[" opens one; inside, every byte up to the first "]" is the
// content (a further "[" included); an unclosed bracket at the end counts
// for nothing.
std::vector<std::string> ExpectedAddresses(std::string_view text) {
    std::vector<std::string> found;
    bool inside = false;
    std::string inner;
    for (const char c : text) {
        if (!inside) {
            if (c == '[') {
                inside = true;
                inner.clear();
            }
        } else if (c == ']') {
            inside = false;
            if (!inner.empty() && IsDottedForm(inner) && found.size() < MAX_ROUTES) {
                found.push_back(inner);
            }
        } else {
            inner += c;
        }
    }
    return found;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    RouteTable routes;
    routes.fill(kUntouched);

    const int count = ScanRoute(text, routes);
    const std::vector<std::string> expected = ExpectedAddresses(text);
    FUZZ_CHECK(count >= 0 && count <= MAX_ROUTES);
    FUZZ_CHECK(static_cast<std::size_t>(count) == expected.size());

    const std::vector<std::string> entries = OrderRouteList(routes, count);
    FUZZ_CHECK(entries.size() == static_cast<std::size_t>(count));
    for (int k = 0; k < MAX_ROUTES; ++k) {
        const std::string& slot = routes[static_cast<std::size_t>(k)];
        if (k >= count) {
            FUZZ_CHECK(slot == kUntouched);
            continue;
        }
        // Entry k is the k-th address from the end of the text, nearest hop first.
        FUZZ_CHECK(slot == expected[static_cast<std::size_t>(count - 1 - k)]);
        FUZZ_CHECK(entries[static_cast<std::size_t>(k)] ==
                   "[" + std::to_string(k + 1) + "] - [" + slot + "]");
    }
    return 0;
}
