#pragma once

#include <string>

#include "complaint/complaint_message.h"

namespace testsupport {

// The complaint file for contact domain `domain` quoting `source`. The format
// itself is pinned once, by the golden file in complaint_message_test.
inline std::string ExpectedComplaintFile(const std::string& domain, const std::string& source) {
    return ComplaintHead(domain) + source + std::string(ComplaintTail());
}

// The body that a mail program is asked to compose from that file: what
// follows the header's empty line, with LF line ends.
inline std::string ExpectedComposedBody(const std::string& domain, const std::string& source) {
    const std::string file = ExpectedComplaintFile(domain, source);
    std::string body;
    for (size_t i = file.find("\r\n\r\n") + 4; i < file.size(); ++i) {
        if (file.compare(i, 2, "\r\n") != 0) body += file[i];
    }
    return body;
}

}  // namespace testsupport
