#pragma once

#include <string>
#include <string_view>

namespace testsupport {

// What the download saves of a page `body`, worked out on the whole body at
// once, apart from the program's own line reader: CRs dropped, each line
// (LF-ended, or a non-empty last piece) followed by CR LF, up to the first
// line that holds "</HTML>".
inline std::string ResultsFileModel(std::string_view body) {
    std::string text;
    for (const char c : body) {
        if (c != '\r') text += c;
    }
    std::string saved;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        const std::string line = text.substr(start, end - start);
        if (line.find("</HTML>") != std::string::npos) break;
        saved += line + "\r\n";
        start = end + 1;
    }
    return saved;
}

}  // namespace testsupport
