#pragma once

// A saved mail message turned into a new message for the user's mail program
// to compose: what the desktop's open action does with a ".eml" document.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

struct MailDraft {
    std::string to;
    std::string cc;
    std::string subject;
    std::string body;
    bool operator==(const MailDraft&) const = default;
};

// Reads a message: the header runs to the first empty line (lines end in
// CR LF or LF); of it only the To, CC and Subject fields count (names in any
// case, the first of each, folded lines joined, blanks around the value
// dropped); everything after the empty line is the body, its CR LF line ends
// made LF. The text is data: nothing in it is run or expanded. Returns
// nothing when it cannot become program arguments or an address on a
// command line: a NUL byte anywhere, no empty line ending the header, a To
// that is missing, or a To or CC that is not one plain address (see
// IsPlainAddress).
std::optional<MailDraft> ParseMailDraft(std::string_view text);

// One address of printable ASCII with one "@" and no blank, and none of
// ":?&%,;<>()[]\"\\" (which a mail program would read as a URL, a list or
// a display name), not starting with "-" (an option).
bool IsPlainAddress(std::string_view address);

// The desktop's compose command is handed the body on its command line,
// which it turns into a mailto: URL for the mail program: every byte of the
// body may become three ("%0A"), and Linux takes at most 128 KiB in one
// argument (MAX_ARG_STRLEN). 32 KiB of arguments stays under that even when
// tripled; a longer draft opens as the file itself instead.
inline constexpr std::size_t kComposeArgumentLimit = 32 * 1024;

// xdg-email's arguments, its name first, to compose `draft`:
//   xdg-email [--cc CC] [--subject SUBJECT] [--body BODY] TO
// Nothing when they take more than kComposeArgumentLimit bytes, each
// counted with its terminating NUL.
std::optional<std::vector<std::string>> ComposeArguments(const MailDraft& draft);

}  // namespace platform
