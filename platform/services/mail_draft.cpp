/*
 * Parses a mail draft made of header lines (To, Cc, Subject), then a blank line and a body, and
 * turns a draft into an xdg-email command line. ParseMailDraft keeps the first of each known
 * header, joins folded continuation lines, trims blanks and rejects drafts whose addresses
 * IsPlainAddress refuses. ComposeArguments then builds the argument list and refuses one that is
 * too long.
 */
#include "platform/services/mail_draft.h"

#include "text/ascii.h"

namespace platform {

namespace {

bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}

std::string_view Trim(std::string_view text) {
    while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
    while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
    return text;
}

}  // namespace

bool IsPlainAddress(std::string_view address) {
    // A leading '-' is refused so that the address cannot read as an option of the command that
    // ComposeArguments builds.
    if (address.empty() || address.front() == '-') return false;
    size_t ats = 0;
    for (const char c : address) {
        // Spaces, control characters and bytes outside printable ASCII are refused.
        if (c <= ' ' || c > '~') return false;
        if (std::string_view(":?&%,;<>()[]\"\\").find(c) != std::string_view::npos) return false;
        if (c == '@') ++ats;
    }
    // Exactly one '@' and not at either end: "a@b" passes, while "a@b@c", "@b" and "a@" fail.
    return ats == 1 && address.front() != '@' && address.back() != '@';
}

std::optional<MailDraft> ParseMailDraft(std::string_view text) {
    if (text.find('\0') != std::string_view::npos) return std::nullopt;
    MailDraft draft;
    struct Field {
        std::string_view name;
        std::string* value;
        bool seen = false;
    };
    Field fields[] = {{"to", &draft.to}, {"cc", &draft.cc}, {"subject", &draft.subject}};
    // The field that the folded lines that follow belong to, if it counts.
    std::string* field = nullptr;
    size_t pos = 0;
    while (true) {
        const size_t lf = text.find('\n', pos);
        // Text that ends before a blank line has no body separator and is refused.
        if (lf == std::string_view::npos) return std::nullopt;
        std::string_view line = text.substr(pos, lf - pos);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        pos = lf + 1;
        if (line.empty()) break;
        if (IsBlank(line.front())) {
            // A folded line joins its field with one space: "Subject: Hi" followed by "  there"
            // gives "Hi there".
            if (field != nullptr) *field += " " + std::string(Trim(line));
            continue;
        }
        // Cleared at each new header, so continuations of unknown or repeated headers are dropped.
        field = nullptr;
        const size_t colon = line.find(':');
        if (colon == std::string_view::npos) continue;
        const std::string_view name = Trim(line.substr(0, colon));
        Field* found = nullptr;
        for (Field& f : fields) {
            if (text::ascii::EqualNoCase(name, f.name)) found = &f;
        }
        // A second To, Cc or Subject is ignored together with its continuation lines.
        if (found == nullptr || found->seen) continue;
        found->seen = true;
        *found->value = std::string(Trim(line.substr(colon + 1)));
        field = found->value;
    }
    draft.to = std::string(Trim(draft.to));
    draft.cc = std::string(Trim(draft.cc));
    draft.subject = std::string(Trim(draft.subject));
    // A To address is required, while Cc may be empty.
    if (!IsPlainAddress(draft.to)) return std::nullopt;
    if (!draft.cc.empty() && !IsPlainAddress(draft.cc)) return std::nullopt;

    const std::string_view body = text.substr(pos);
    draft.body.reserve(body.size());
    for (size_t i = 0; i < body.size(); ++i) {
        // CRLF pairs in the body become LF; a lone CR is kept.
        if (body[i] == '\r' && i + 1 < body.size() && body[i + 1] == '\n') continue;
        draft.body += body[i];
    }
    return draft;
}

std::optional<std::vector<std::string>> ComposeArguments(const MailDraft& draft) {
    std::vector<std::string> args = {"xdg-email"};
    auto option = [&args](const char* name, const std::string& value) {
        // Empty fields add no option at all.
        if (value.empty()) return;
        args.push_back(name);
        args.push_back(value);
    };
    option("--cc", draft.cc);
    option("--subject", draft.subject);
    option("--body", draft.body);
    args.push_back(draft.to);
    std::size_t bytes = 0;
    // Each argument is counted with its terminating NUL: {"xdg-email", "a@b"} counts 10 + 4 = 14
    // bytes.
    for (const std::string& arg : args) bytes += arg.size() + 1;
    if (bytes > kComposeArgumentLimit) return std::nullopt;
    return args;
}

}  // namespace platform
