/*
 * Walks the line once by index, appending to the current word and tracking whether a word has
 * begun. Blanks end a word, and every quoting form appends to that same word, so a'b'"c" is the
 * single argument abc. Any unterminated form returns nullopt at once and drops the arguments
 * gathered so far.
 */
#include "platform/services/command_line.h"

namespace platform {

std::optional<std::vector<std::string>> SplitCommandLine(std::string_view line) {
    std::vector<std::string> args;
    std::string word;
    bool inWord = false;  // also true for a word that so far holds only ''
    size_t i = 0;
    while (i < line.size()) {
        const char c = line[i];
        if (c == ' ' || c == '\t' || c == '\n') {
            // A moved-from string is left in an unspecified state, so it is cleared before reuse.
            if (inWord) args.push_back(std::move(word));
            word.clear();
            inWord = false;
            ++i;
        } else if (c == '\'') {
            // The text is taken as it stands up to the next single quote, backslashes included; ''
            // still makes an empty argument because inWord is set.
            const size_t close = line.find('\'', i + 1);
            if (close == std::string_view::npos) return std::nullopt;
            word.append(line.substr(i + 1, close - i - 1));
            inWord = true;
            i = close + 1;
        } else if (c == '"') {
            inWord = true;
            ++i;
            for (;;) {
                if (i >= line.size()) return std::nullopt;
                const char d = line[i];
                if (d == '"') {
                    ++i;
                    break;
                }
                // "a\$b" gives a$b, but "a\qb" keeps both the backslash and the q. A backslash as
                // the last character falls through and is appended, and the loop then rejects the
                // unterminated quote.
                if (d == '\\' && i + 1 < line.size()) {
                    const char next = line[i + 1];
                    if (next == '$' || next == '`' || next == '"' || next == '\\') {
                        word += next;
                        i += 2;
                        continue;
                    }
                    if (next == '\n') {
                        i += 2;
                        continue;
                    }
                }
                word += d;
                ++i;
            }
        } else if (c == '\\') {
            // A trailing backslash has nothing to escape, so the line is rejected.
            if (i + 1 >= line.size()) return std::nullopt;
            // A backslash before a line feed joins lines and adds nothing.
            if (line[i + 1] != '\n') {
                word += line[i + 1];
                inWord = true;
            }
            i += 2;
        } else {
            word += c;
            inWord = true;
            ++i;
        }
    }
    if (inWord) args.push_back(std::move(word));
    return args;
}

}  // namespace platform
