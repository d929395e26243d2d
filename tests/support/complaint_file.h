#pragma once

#include <string>

#include "complaint/complaint_message.h"

namespace testsupport {

// The complaint file for contact domain `domain` quoting `source`. The format
// itself is pinned once, by the golden file in complaint_message_test.
inline std::string ExpectedComplaintFile(const std::string& domain, const std::string& source) {
    return ComplaintHead(domain) + source + std::string(ComplaintTail());
}

}  // namespace testsupport
