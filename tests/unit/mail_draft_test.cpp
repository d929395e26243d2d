/*
 * Checks ParseMailDraft and ComposeArguments. ParseMailDraft turns a mail text with header fields
 * and a body into an optional MailDraft of To, CC, subject and body. ComposeArguments turns a
 * draft into an xdg-email argument list. Parsing must give no draft for anything that cannot
 * become plain command-line arguments. Composing must give nothing once the arguments exceed
 * kComposeArgumentLimit.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/services/mail_draft.h"
#include "tests/support/complaint_file.h"

namespace {

using platform::MailDraft;
using Args = std::vector<std::string>;

TEST(ParseMailDraft, TakesToCcSubjectAndTheBodyAsData) {
    // A line of 69 '=' characters that frames the quoted message in the complaint file's body.
    const std::string rule(69, '=');
    struct Case {
        const char* name;
        std::string text;
        MailDraft draft;
    };
    const std::vector<Case> cases = {
        {"the complaint file",
         testsupport::ExpectedComplaintFile("@example.net", "Received: x\r\n\r\nbody $(id)\r\n"),
         {"abuse@example.net", "postmaster@example.net", "One of your users is sending SPAM!",
          "\nOne of your users is sending SPAM. Take appropriate measures, please.\n\n\n" + rule +
              "\n\nReceived: x\n\nbody $(id)\n" + rule + "\n\n"}},
        {"LF line ends, names in any case, the first of each",
         "subject: Hi\nTO: a@b.example\nCc: c@d.example\nTo: x@y.example\nX-To: e@f.example\n\n"
         "line\r\nbare\rCR\n",
         {"a@b.example", "c@d.example", "Hi", "line\nbare\rCR\n"}},
        {"folded fields, blanks around values dropped",
         "To:\t a@b.example \r\nSubject: one\r\n\t two \r\n more\r\nCC:\r\n c@d.example\r\n\r\n",
         {"a@b.example", "c@d.example", "one two more", ""}},
        {"no CC, no subject", "To: a@b.example\n\n-body", {"a@b.example", "", "", "-body"}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(platform::ParseMailDraft(c.text), std::optional<MailDraft>(c.draft)) << c.name;
    }
}

TEST(ParseMailDraft, RefusesWhatCannotBecomeACommandLine) {
    struct Case {
        const char* name;
        std::string text;
    };
    // Each row must give no draft at all, not a partial one.
    const std::vector<Case> cases = {
        {"NUL in the body", std::string("To: a@b.example\n\nx\0y", 20)},
        {"NUL in the header", std::string("To: a@b.example\nX: \0\n\n", 22)},
        {"no end of header", "To: a@b.example\nSubject: x\n"},
        {"no To", "CC: a@b.example\n\nbody"},
        {"empty To", "To: \n\nbody"},
        {"two addresses", "To: a@b.example, c@d.example\n\n"},
        {"display name", "To: Abuse <a@b.example>\n\n"},
        {"a URL", "To: mailto:a@b.example?body=x\n\n"},
        {"an option", "To: --body=x@b.example\n\n"},
        {"no @", "To: abuse\n\n"},
        {"two @", "To: a@b@c.example\n\n"},
        {"blank inside", "To: a b@c.example\n\n"},
        {"not ASCII", "To: a@b\xE9.example\n\n"},
        {"CC not an address", "To: a@b.example\nCC: x?subject=y@z.example\n\n"},
    };
    for (const Case& c : cases) {
        EXPECT_FALSE(platform::ParseMailDraft(c.text).has_value()) << c.name;
    }
}

TEST(ComposeArguments, LeavesOutEmptyFieldsAndStopsAtTheLimit) {
    EXPECT_EQ(
        platform::ComposeArguments({"a@b.example", "c@d.example", "S", "B"}),
        (Args{"xdg-email", "--cc", "c@d.example", "--subject", "S", "--body", "B", "a@b.example"}));
    // Empty CC, subject and body leave out their options entirely, and the address comes last.
    EXPECT_EQ(platform::ComposeArguments({"a@b.example", "", "", ""}),
              (Args{"xdg-email", "a@b.example"}));

    // "xdg-email", "--body", the body and "a@b.example", each with its NUL.
    const size_t bodyAtLimit = platform::kComposeArgumentLimit - (10 + 7 + 1 + 12);
    // The body is sized so that the arguments come to exactly kComposeArgumentLimit bytes,
    // including the body's own NUL.
    MailDraft draft{"a@b.example", "", "", std::string(bodyAtLimit, 'x')};
    EXPECT_TRUE(platform::ComposeArguments(draft).has_value());
    draft.body += 'x';
    // One byte over the limit gives nothing, so a total equal to the limit is still allowed.
    EXPECT_FALSE(platform::ComposeArguments(draft).has_value());
}

}  // namespace
