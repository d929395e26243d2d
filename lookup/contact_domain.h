#pragma once

#include <string_view>

// A contact domain goes into the To and CC header lines of the complaint, so
// it ends at its first CR or LF: nothing a lookup page says can add a header
// line. This is the one place that rule is kept.
inline std::string_view ContactDomainLine(std::string_view domain) {
    return domain.substr(0, domain.find_first_of("\r\n"));
}
