// Mail in UTF-8, opened or pasted into the source box, on its way into the
// complaint: the box shows its characters, and the complaint quotes them
// without a byte lost. The lookup service is a loopback server named as
// proxy, the desktop a fake xdg-open.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QTextCursor>
#include <QTextDocument>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "lookup/page_lines.h"
#include "lookup/query_url.h"
#include "tests/support/complaint_file.h"
#include "tests/support/fake_programs.h"
#include "tests/support/file_fixtures.h"
#include "tests/support/http_server.h"
#include "tests/support/lookup_pages.h"
#include "tests/support/modal_watcher.h"
#include "tests/support/trace_dlg_access.h"

namespace {

using testsupport::ModalWatcher;

class Utf8Text : public ::testing::Test {
protected:
    Utf8Text() {
        server.Respond(
            "/cgi-bin/checkdomain.pl",
            {.body = testsupport::JoinLines(testsupport::RecordedPageLines(ownDomain), "\n") +
                     "</BODY></HTML>\n"});
    }

    QPlainTextEdit* Source() { return dlg.edit(IDC_SOURCE_TEXT); }
    // Pastes `text` at `position` of the source box, or over all of it.
    void Paste(const QString& text, std::optional<int> position = std::nullopt) {
        Source()->setFocus();
        if (position) {
            QTextCursor cursor = Source()->textCursor();
            cursor.setPosition(*position);
            Source()->setTextCursor(cursor);
        } else {
            Source()->selectAll();
        }
        QGuiApplication::clipboard()->setText(text);
        Source()->paste();
    }
    // Update, a lookup of the hop nearest the sender, "Send complaint": the
    // complaint file the desktop was asked to open.
    std::string Complain(const std::string& senderHop) {
        dlg.click(IDC_UPDATE);
        dlg.click(IDC_CHECK_IP);
        const std::vector<std::string> targets = server.targets();
        EXPECT_TRUE(!targets.empty() && targets.back() == BuildLookupUrl(senderHop));
        dlg.click(IDC_SEND_COMPLAINT);
        EXPECT_TRUE(desktop.WaitForLaunch().has_value());
        return testsupport::ReadBytes(work / "abuse000.eml");
    }
    std::string Expected(const std::string& source) {
        return testsupport::ExpectedComplaintFile(testsupport::kRecordedContact, source);
    }

    const std::string ownDomain = BRINDLE_SERVICE_DOMAIN_FOR_TESTS;
    testsupport::WorkDir work;
    testsupport::HttpServer server;
    testsupport::ScopedProxy proxy{server.url()};
    testsupport::FakePrograms desktop;
    testsupport::TestTraceDlg dlg;
    ModalWatcher watcher;
};

TEST_F(Utf8Text, AMessageFileShowsItsCharactersAndIsQuotedByteForByte) {
    // A raw UTF-8 header, an 8-bit body, a Latin-1 byte and bare LF lines.
    const std::string message =
        "Received: from spammer.example ([203.0.113.66])\n"
        "From: J\xC3\xBCrgen M\xC3\xBCller <j@example.org>\n"
        "Subject: \xE2\x82\xAC 100 f\xC3\xBCr Sie\n"
        "\n"
        "Gr\xC3\xBC\xC3\x9F"
        "e, Caf\xE9\n";
    testsupport::WriteBytes(work / "mail.eml", message);
    watcher.Then(ModalWatcher::TypePath("mail.eml"));
    dlg.click(IDC_OPEN);

    const QString shown = Source()->document()->toPlainText();
    EXPECT_TRUE(shown.contains(QStringLiteral("From: J\u00FCrgen M\u00FCller")))
        << shown.toStdString();
    EXPECT_TRUE(shown.contains(QStringLiteral("Subject: \u20AC 100 f\u00FCr Sie")));
    EXPECT_TRUE(shown.contains(QStringLiteral("Gr\u00FC\u00DFe, Caf\u00E9")));
    EXPECT_EQ(Complain("203.0.113.66"), Expected(message));
}

TEST_F(Utf8Text, PastedCyrillicAndChineseReachTheComplaintInUtf8) {
    const std::string message =
        "Received: from mx.example.org ([198.51.100.20])\r\n"
        "Received: from spammer.example ([203.0.113.66])\r\n"
        "Subject: \xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82 \xE4\xBD\xA0\xE5\xA5\xBD\r\n"
        "\r\n"
        "\xD0\x9A\xD1\x83\xD0\xBF\xD0\xB8\xD1\x82\xD0\xB5 \xE7\x8E\xB0\xE5\x9C\xA8 "
        "\xF0\x9F\x98\x80\r\n";
    Paste(QString::fromStdString(message));
    EXPECT_EQ(Complain("203.0.113.66"), Expected(message));
}

TEST_F(Utf8Text, ALinePastedIntoABareLfMessageLeavesTheOldBreaksAlone) {
    const std::string message = "Received: [192.0.2.1]\nSubject: hi\nbody\n";
    testsupport::WriteBytes(work / "mail.eml", message);
    watcher.Then(ModalWatcher::TypePath("mail.eml"));
    dlg.click(IDC_OPEN);
    Paste(QStringLiteral("\nX-Note: pasted"),
          static_cast<int>(std::string("Received: [192.0.2.1]\nSubject: hi").size()));
    EXPECT_EQ(Complain("192.0.2.1"),
              Expected("Received: [192.0.2.1]\nSubject: hi\r\nX-Note: pasted\nbody\n"));
}

}  // namespace
