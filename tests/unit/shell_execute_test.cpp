/*
 * Tests platform::ShellExecute and its helpers on a POSIX desktop: SplitCommandLine splits
 * parameters like a shell but expands nothing, HelpFoldersFor lists where installed help lives,
 * and ShellExecute decides whether a name is a URL, a document, a help request or a program. It
 * then starts the matching program detached. FakePrograms supplies recording programs in one
 * folder, and WaitForLaunch reads back each launch's program, arguments, folder, parent, session,
 * standard input and open files. Tests change the current folder through CurrentDir and set PATH
 * and standard input themselves, putting them back at the end.
 */
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "complaint/complaint_message.h"
#include "platform/services/command_line.h"
#include "platform/services/help_pages.h"
#include "platform/services/mail_draft.h"
#include "platform/services/shell.h"
#include "tests/support/complaint_file.h"
#include "tests/support/fake_programs.h"
#include "tests/support/test_env.h"

namespace {

using ::testing::HasSubstr;
using ::testing::Not;
using testsupport::CurrentDir;
using testsupport::FakeLaunch;
using testsupport::FakePrograms;
using testsupport::TempDir;
using testsupport::WorkDir;
using Args = std::vector<std::string>;

// Resolves symlinks in the temporary folder's path so it compares equal to the folder a launched
// program reports.
std::string Canonical(const TempDir& dir) {
    return std::filesystem::canonical(dir.path()).string();
}

// True when this process has no child left, neither running nor a zombie.
bool NoChildren() {
    // waitpid with -1 and WNOHANG returns 0 while a child runs and a pid for a zombie; only -1
    // with ECHILD means none exists, so a detached launch must leave no child behind.
    return waitpid(-1, nullptr, WNOHANG) == -1 && errno == ECHILD;
}

TEST(SplitCommandLine, SplitsAsAShellWithoutExpanding) {
    struct Case {
        const char* line;
        Args expected;
    };
    // Blanks, tabs and newlines separate words, and empty quotes make an empty word. Single quotes
    // keep everything literally. Inside double quotes a backslash escapes only $, `, a double
    // quote, a backslash or a newline, and stays otherwise. Outside quotes it escapes any byte.
    // Backslash-newline vanishes. $, ~, globs, ; and | stay as text, and high or control bytes are
    // kept.
    const std::vector<Case> cases = {
        {"", {}},
        {" \t\n ", {}},
        {"Brindle.chm::/step1.htm", {"Brindle.chm::/step1.htm"}},
        {"  a \t b\nc  ", {"a", "b", "c"}},
        {"'two words' \"and three words\"", {"two words", "and three words"}},
        {"a'b'\"c\"d", {"abcd"}},
        {"'' \"\" x", {"", "", "x"}},
        {"'it''s' 'a \\ b' 'a \"q\" b'", {"its", "a \\ b", "a \"q\" b"}},
        {"\"\\$ \\` \\\" \\\\ \\a \\' \"", {"$ ` \" \\ \\a \\' "}},
        {"back\\ slash \\'q\\' \\\\", {"back slash", "'q'", "\\"}},
        {"one\\\ntwo \\\n three", {"onetwo", "three"}},
        {"\"x\\\ny\"", {"xy"}},
        {"$HOME ~ *.eml a;b a|b `id` $(id) >out",
         {"$HOME", "~", "*.eml", "a;b", "a|b", "`id`", "$(id)", ">out"}},
        {"caf\xE9 \x01\x7F", {"caf\xE9", "\x01\x7F"}},
    };
    for (const Case& c : cases) {
        const auto args = platform::SplitCommandLine(c.line);
        ASSERT_TRUE(args.has_value()) << "line: " << c.line;
        EXPECT_EQ(*args, c.expected) << "line: " << c.line;
    }
    // An unclosed single or double quote, including one whose closing quote is escaped, or a
    // backslash at the very end makes the whole line invalid rather than partly split.
    for (const char* bad : {"'open", "a \"open", "\"a\\\"", "trailing\\", "'a' 'b"}) {
        EXPECT_FALSE(platform::SplitCommandLine(bad).has_value()) << "line: " << bad;
    }
}

// One launch row: file and parameters go to ShellExecute, while program, args and the folder are
// what the fake must record.
struct LaunchCase {
    const char* name;
    std::string file;
    std::string parameters;
    bool inOtherFolder;  // pass another folder as the working directory
    std::string program;
    Args args;
};

TEST(ShellExecute, StartsTheRightProgramDetachedWithNothingInherited) {
    TempDir workDir, otherDir;
    CurrentDir cd(workDir.path());
    const std::string here = Canonical(workDir), other = Canonical(otherDir);
    FakePrograms fakes({"xdg-open", "hh.exe", "recorder"});
    // A descriptor that this program does not mark close-on-exec must still
    // not reach the launched one.
    const std::string marker = here + "/inherited-marker";
    // Opened without O_CLOEXEC, so only ShellExecute's own closing keeps it from the child; its
    // name is then searched for in the launched program's open files.
    const int leaked = open(marker.c_str(), O_CREAT | O_RDWR, 0600);
    ASSERT_GE(leaked, 0);
    // Whatever this program reads from, the launched one reads nothing.
    const int savedStdin = dup(STDIN_FILENO);
    ASSERT_GE(savedStdin, 0);
    // Standard input now refers to the marker file, yet the launched program must still get
    // /dev/null.
    ASSERT_EQ(dup2(leaked, STDIN_FILENO), STDIN_FILENO);

    // The viewer is started for a help file that is there.
    testsupport::WriteBytes("Brindle.chm", "help");

    // A scheme followed by :// makes a URL. A name not on PATH, or a path with a slash even to an
    // executable, is a document opened by xdg-open with its parameters dropped and a leading dash
    // guarded by ./. A bare name found on PATH runs with its parameters split as SplitCommandLine
    // does.
    const std::vector<LaunchCase> cases = {
        {"URL",
         "http://www.fenwold.example/",
         "",
         false,
         "xdg-open",
         {"http://www.fenwold.example/"}},
        {"URL with other scheme",
         "mailto-x+y.z://a b",
         "",
         false,
         "xdg-open",
         {"mailto-x+y.z://a b"}},
        {"document", "abuse000.eml", "", false, "xdg-open", {"abuse000.eml"}},
        {"document parameters unused", "abuse000.eml", "-x y", false, "xdg-open", {"abuse000.eml"}},
        {"document read as option", "-n.eml", "", false, "xdg-open", {"./-n.eml"}},
        {"path to a program is a document",
         fakes.folder() + "/recorder",
         "a",
         false,
         "xdg-open",
         {fakes.folder() + "/recorder"}},
        {"document in given folder", "abuse000.eml", "", true, "xdg-open", {"abuse000.eml"}},
        {"help viewer on PATH",
         "hh.exe",
         "Brindle.chm::/step1.htm",
         false,
         "hh.exe",
         {"Brindle.chm::/step1.htm"}},
        {"program with command line",
         "recorder",
         "one \"two words\" 'it''s' back\\ slash \"\" $HOME;x -",
         false,
         "recorder",
         {"one", "two words", "its", "back slash", "", "$HOME;x", "-"}},
        {"program without parameters", "recorder", "", false, "recorder", {}},
        {"program in given folder", "recorder", "x", true, "recorder", {"x"}},
    };
    for (const LaunchCase& c : cases) {
        SCOPED_TRACE(c.name);
        // An empty folder means the current one, which the fake then reports as here.
        const std::string directory = c.inOtherFolder ? other : "";
        ASSERT_TRUE(platform::ShellExecute("open", c.file, c.parameters, directory,
                                           platform::SW_SHOWNORMAL));
        // Checked right after the call returns, so any process ShellExecute forked must already
        // have been waited for.
        EXPECT_TRUE(NoChildren());
        const std::optional<FakeLaunch> launch = fakes.WaitForLaunch();
        ASSERT_TRUE(launch.has_value());
        EXPECT_EQ(launch->program, c.program);
        EXPECT_EQ(launch->args, c.args);
        EXPECT_EQ(launch->directory, c.inOtherFolder ? other : here);
        // Detached: neither our child nor in our session, so it is never
        // waited for and lives on after this program.
        EXPECT_NE(launch->parent, getpid());
        EXPECT_NE(launch->session, getsid(0));
        // Standard input was pointed at the marker file above, so /dev/null shows it was replaced,
        // not inherited.
        EXPECT_EQ(launch->standardInput, "/dev/null");
        EXPECT_THAT(launch->openFiles, Not(::testing::Contains(HasSubstr("inherited-marker"))));
    }
    // An empty verb is the default verb, which is "open".
    ASSERT_TRUE(platform::ShellExecute("", "abuse000.eml", "", "", platform::SW_SHOWMAXIMIZED));
    const std::optional<FakeLaunch> launch = fakes.WaitForLaunch();
    ASSERT_TRUE(launch.has_value());
    EXPECT_EQ(launch->args, Args{"abuse000.eml"});

    // Restore standard input and close both descriptors so later tests in this process are
    // unaffected.
    dup2(savedStdin, STDIN_FILENO);
    close(savedStdin);
    close(leaked);
}

TEST(ShellExecute, WithoutHelpViewerOpensTheHelpFileItself) {
    TempDir workDir, otherDir, installed;
    CurrentDir cd(workDir.path());
    const std::string here = Canonical(workDir), other = Canonical(otherDir);
    FakePrograms fakes({"xdg-open"});
    testsupport::WriteBytes("Brindle.chm", "help");
    testsupport::WriteBytes(other + "/Other.chm", "help");
    // The help file that is there comes before the installed help.
    testsupport::WriteBytes(installed / "step1.htm", "page");
    testsupport::TestEnv env;
    env.SetHelpFolders({installed.path().string()});

    // With no viewer, the part before :: names the help file; it exists in the current folder, so
    // xdg-open gets it even though installed help holds the topic.
    ASSERT_TRUE(platform::ShellExecute("open", "hh.exe", "Brindle.chm::/step1.htm", "",
                                       platform::SW_SHOWMAXIMIZED, env));
    std::optional<FakeLaunch> launch = fakes.WaitForLaunch();
    ASSERT_TRUE(launch.has_value());
    EXPECT_EQ(launch->program, "xdg-open");
    EXPECT_EQ(launch->args, Args{"Brindle.chm"});

    // Splitting removes the quotes, and the given folder is both where the help file is looked for
    // and where the launch runs.
    ASSERT_TRUE(platform::ShellExecute("open", "hh.exe", "\"Other.chm::/donationware.htm\"", other,
                                       platform::SW_SHOWMAXIMIZED));
    launch = fakes.WaitForLaunch();
    ASSERT_TRUE(launch.has_value());
    EXPECT_EQ(launch->args, Args{"Other.chm"});
    EXPECT_EQ(launch->directory, other);

    // A help file that is not there, without installed help, starts nothing.
    env.SetHelpFolders({});
    // The help file is missing from the folder searched and no help folders are set, so both calls
    // return false.
    EXPECT_FALSE(platform::ShellExecute("open", "hh.exe", "Missing.chm::/step1.htm", "",
                                        platform::SW_SHOWMAXIMIZED, env));
    EXPECT_FALSE(platform::ShellExecute("open", "hh.exe", "Brindle.chm::/step1.htm", other,
                                        platform::SW_SHOWMAXIMIZED, env));
    // Neither an empty name before :: nor empty parameters name a help file, so nothing starts
    // even with the default environment.
    EXPECT_FALSE(
        platform::ShellExecute("open", "hh.exe", "::/step1.htm", "", platform::SW_SHOWMAXIMIZED));
    EXPECT_FALSE(platform::ShellExecute("open", "hh.exe", "", "", platform::SW_SHOWMAXIMIZED));
}

TEST(ShellExecute, ANameInTheFolderIsADocumentEvenWhenAProgramHasIt) {
    TempDir workDir, otherDir;
    CurrentDir cd(workDir.path());
    const std::string other = Canonical(otherDir);
    // Both names also exist as fake programs, yet a file of that name in the folder used is opened
    // with xdg-open and never run.
    FakePrograms fakes({"xdg-open", "recorder", "Brindle.chm"});
    testsupport::WriteBytes("recorder", "a document");
    testsupport::WriteBytes(other + "/Brindle.chm", "help");
    struct Case {
        std::string file, directory;
    };
    for (const Case& c : {Case{"recorder", ""}, Case{"Brindle.chm", other}}) {
        SCOPED_TRACE(c.file);
        // The show command is passed as a bare number, and the x parameter is dropped for a
        // document.
        ASSERT_TRUE(platform::ShellExecute("open", c.file, "x", c.directory, 1));
        const std::optional<FakeLaunch> launch = fakes.WaitForLaunch();
        ASSERT_TRUE(launch.has_value());
        EXPECT_EQ(launch->program, "xdg-open");
        EXPECT_EQ(launch->args, Args{c.file});
    }
}

TEST(HelpFolders, BesideTheProgramThenInItsPrefixSharedFolder) {
    struct Case {
        const char* module;
        const char* app;
        Args folders;
    };
    // The rows give the module's folder plus help, then that folder's parent plus share, the app
    // name in lower case and help; the module's own file name does not matter, and at the root
    // both are built from the root.
    const std::vector<Case> cases = {
        {"/usr/bin/Brindle", "Brindle", {"/usr/bin/help", "/usr/share/brindle/help"}},
        {"/home/u/src/build/Brindle",
         "Brindle",
         {"/home/u/src/build/help", "/home/u/src/share/brindle/help"}},
        {"/opt/b/bin/Brindle.bin", "Brindle", {"/opt/b/bin/help", "/opt/b/share/brindle/help"}},
        {"/Brindle", "Brindle", {"/help", "/share/brindle/help"}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(platform::HelpFoldersFor(c.module, c.app), c.folders) << c.module;
    }
}

// No help file where the program runs: the help pages installed with it open
// in the browser, at the topic asked for, from the first folder holding it.
TEST(ShellExecute, WithoutTheHelpFileOpensTheInstalledHelpPage) {
    WorkDir workDir;
    const std::string first = workDir / "first", second = workDir / "second";
    std::filesystem::create_directories(second + "/sub");
    std::filesystem::create_directory(first);
    FakePrograms fakes({"xdg-open", "hh.exe"});
    testsupport::WriteBytes(first + "/index.htm", "contents");
    testsupport::WriteBytes(second + "/index.htm", "contents");
    testsupport::WriteBytes(second + "/step1.htm", "step 1");
    testsupport::WriteBytes(second + "/sub/page.htm", "page");
    testsupport::WriteBytes(workDir / "secret.htm", "not help");
    testsupport::TestEnv env;
    // The folders are searched in this order: the missing one is skipped, first has only
    // index.htm, second also holds step1.htm and sub/page.htm, and secret.htm lies outside all of
    // them.
    env.SetHelpFolders({workDir / "missing", first, second});

    struct Case {
        const char* name;
        std::string file, parameters;
        std::optional<std::string> page;  // nothing: nothing starts
    };
    // The topic after :: is looked for in each folder in order, with or without a leading slash
    // and with a >window suffix dropped. No topic, or the .chm opened as a document, gives
    // index.htm from the first folder having it. A missing topic, a path climbing out with .., or
    // a .txt file starts nothing.
    const std::vector<Case> cases = {
        {"topic", "hh.exe", "Brindle.chm::/step1.htm", second + "/step1.htm"},
        {"topic without slash", "hh.exe", "\"Brindle.chm::step1.htm\"", second + "/step1.htm"},
        {"topic in a window", "hh.exe", "Brindle.chm::/step1.htm>main", second + "/step1.htm"},
        {"topic in a subfolder", "hh.exe", "Brindle.chm::/sub/page.htm", second + "/sub/page.htm"},
        {"no topic", "hh.exe", "Brindle.chm", first + "/index.htm"},
        {"the help file as a document", "Brindle.chm", "", first + "/index.htm"},
        {"missing topic", "hh.exe", "Brindle.chm::/step9.htm", std::nullopt},
        {"topic out of the folder", "hh.exe", "Brindle.chm::/../secret.htm", std::nullopt},
        {"not a help file", "hh.exe", "Brindle.txt::/step1.htm", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Show command 3 is passed as a number; the return must be true exactly when a page is
        // expected.
        const bool started = platform::ShellExecute("open", c.file, c.parameters, "", 3, env);
        EXPECT_EQ(started, c.page.has_value());
        if (!started) continue;
        const std::optional<FakeLaunch> launch = fakes.WaitForLaunch();
        ASSERT_TRUE(launch.has_value());
        EXPECT_EQ(launch->program, "xdg-open");
        EXPECT_EQ(launch->args, Args{*c.page});
    }
    // A further 300 ms wait shows that the refused rows started nothing late.
    EXPECT_FALSE(fakes.WaitForLaunch(std::chrono::milliseconds(300)).has_value());
}

// The body of the complaint file for `source`, as the mail program gets it.
std::string ComplaintBody(const std::string& source) {
    // Lines of sixty-nine '=' frame the message, whose lines here end in LF only, as in sourceLf.
    const std::string rule(69, '=');
    return "\nOne of your users is sending SPAM. Take appropriate measures, please.\n\n\n" + rule +
           "\n\n" + source + rule + "\n\n";
}

// "Send complaint" opens abuse000.eml: the mail program composes a new
// message from it, or the desktop opens the file when that cannot be.
TEST(ShellExecute, AMessageFileIsComposedOrElseOpened) {
    TempDir workDir, otherDir;
    CurrentDir cd(workDir.path());
    const std::string here = Canonical(workDir), other = Canonical(otherDir);
    // A program named like the file must not be run in its place.
    FakePrograms fakes({"xdg-open", "xdg-email", "abuse000.eml"});
    // Same descriptor check as above, applied here also to the process that waits for the mail
    // program.
    const std::string marker = here + "/inherited-marker";
    const int leaked = open(marker.c_str(), O_CREAT | O_RDWR, 0600);
    ASSERT_GE(leaked, 0);

    // The message has CR LF endings; sourceLf is what the body must carry once converted to LF.
    const std::string source = "Received: from a ([192.0.2.1])\r\nSubject: Buy\r\n\r\nCheap!\r\n";
    const std::string sourceLf = "Received: from a ([192.0.2.1])\nSubject: Buy\n\nCheap!\n";
    // Expected xdg-email arguments: postmaster and abuse at the contact domain, the complaint
    // subject, and the body built by ComplaintBody.
    const Args compose = {"--cc",
                          "postmaster@example.net",
                          "--subject",
                          "One of your users is sending SPAM!",
                          "--body",
                          ComplaintBody(sourceLf),
                          "abuse@example.net"};
    const Args open = {"abuse000.eml"};

    struct Step {
        std::string program;
        Args args;
    };
    struct Case {
        const char* name;
        std::string contact = "@example.net";
        std::string message;
        std::function<void()> prepare;
        bool inOtherFolder = false;
        std::vector<Step> steps;
    };
    // Saved so each row can rebuild PATH from it and the test can restore it at the end.
    const std::string path = std::getenv("PATH");
    // xdg-email gets the message when it can. If it fails, cannot be executed or is not on PATH,
    // xdg-open opens the file. A message of kComposeArgumentLimit bytes, or a contact naming more
    // than one address, goes straight to xdg-open.
    const std::vector<Case> cases = {
        {"composed", "@example.net", source, nullptr, false, {{"xdg-email", compose}}},
        {"composed in the given folder",
         "@example.net",
         source,
         nullptr,
         true,
         {{"xdg-email", compose}}},
        {"the mail program fails",
         "@example.net",
         source,
         [&] { fakes.AddRecorder("xdg-email", 1); },
         false,
         {{"xdg-email", compose}, {"xdg-open", open}}},
        {"the mail program fails in the given folder",
         "@example.net",
         source,
         [&] { fakes.AddRecorder("xdg-email", 1); },
         true,
         {{"xdg-email", compose}, {"xdg-open", open}}},
        {"xdg-email cannot be executed",
         "@example.net",
         source,
         [&] { fakes.AddFile("xdg-email", "neither a script nor a binary\n", true); },
         false,
         {{"xdg-open", open}}},
        {"no xdg-email",
         "@example.net",
         source,
         [&] {
             // With the fake removed and PATH holding only the fake folder, no xdg-email can be
             // found anywhere.
             std::filesystem::remove(fakes.folder() + "/xdg-email");
             setenv("PATH", fakes.folder().c_str(), 1);
         },
         false,
         {{"xdg-open", open}}},
        {"too long for a command line",
         "@example.net",
         std::string(platform::kComposeArgumentLimit, 'x'),
         nullptr,
         false,
         {{"xdg-open", open}}},
        {"more than one address",
         "@example.net, victim@example.org",
         source,
         nullptr,
         false,
         {{"xdg-open", open}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each row starts from a working xdg-email recorder, since earlier rows replace or remove
        // it.
        fakes.AddRecorder("xdg-email");
        // PATH is rebuilt per row because the no-xdg-email row narrows it.
        setenv("PATH", (fakes.folder() + ":" + path).c_str(), 1);
        if (c.prepare) c.prepare();
        const std::string folder = c.inOtherFolder ? other : here;
        // The complaint file is written where ShellExecute will look for it: the given folder or
        // the current one.
        testsupport::WriteBytes(folder + "/abuse000.eml",
                                testsupport::ExpectedComplaintFile(c.contact, c.message));
        ASSERT_TRUE(platform::ShellExecute("open", "abuse000.eml", "", c.inOtherFolder ? other : "",
                                           platform::SW_SHOWNORMAL));
        EXPECT_TRUE(NoChildren());
        for (const Step& step : c.steps) {
            const std::optional<FakeLaunch> launch = fakes.WaitForLaunch();
            ASSERT_TRUE(launch.has_value()) << step.program;
            EXPECT_EQ(launch->program, step.program);
            EXPECT_EQ(launch->args, step.args);
            EXPECT_EQ(launch->directory, folder);
            EXPECT_NE(launch->parent, getpid());
            EXPECT_NE(launch->session, getsid(0));
            EXPECT_EQ(launch->standardInput, "/dev/null");
            // Neither the program nor the process that waits for it holds
            // anything of this one.
            EXPECT_THAT(launch->openFiles, Not(::testing::Contains(HasSubstr("inherited-marker"))));
            // The waiting process is checked as well as the launched program.
            EXPECT_THAT(launch->parentOpenFiles,
                        Not(::testing::Contains(HasSubstr("inherited-marker"))));
        }
    }
    // Restored before the final wait so later tests see the original PATH.
    setenv("PATH", path.c_str(), 1);
    // Nothing more: a composed message is not opened as well.
    EXPECT_FALSE(fakes.WaitForLaunch(std::chrono::milliseconds(500)).has_value());
    close(leaked);
}

TEST(ShellExecute, ReportsWhatItCouldNotStart) {
    WorkDir workDir;
    FakePrograms fakes({"recorder"});
    // A file marked executable but neither script nor binary makes exec fail; one with a shebang
    // but no execute permission counts as a plain file.
    fakes.AddFile("not-a-program", "neither a script nor a binary\n", true);
    fakes.AddFile("not-executable", "#!/bin/sh\n", false);
    struct Case {
        const char* name;
        std::string operation;
        std::string file;
        std::string parameters;
        std::string directory;
    };
    // Each row fails at a different point: an unsupported verb, an empty file name, parameters
    // SplitCommandLine rejects, a failing exec, a missing folder, or no xdg-open for a URL or
    // document.
    const std::vector<Case> cases = {
        {"unknown verb", "print", "recorder", "", ""},
        {"no file", "open", "", "", ""},
        {"unterminated quote", "open", "recorder", "'a", ""},
        {"exec fails", "open", "not-a-program", "", ""},
        {"missing folder", "open", "recorder", "", workDir / "missing"},
        {"no xdg-open for a URL", "open", "http://www.fenwold.example/", "", ""},
        {"no xdg-open for a document", "open", "abuse000.eml", "", ""},
        // A file on PATH that may not be executed is a document too.
        {"no xdg-open for a plain file", "open", "not-executable", "", ""},
    };
    // Only the fakes are on PATH, so that no real xdg-open is found.
    const std::string path = std::getenv("PATH");
    setenv("PATH", fakes.folder().c_str(), 1);
    for (const Case& c : cases) {
        EXPECT_FALSE(platform::ShellExecute(c.operation, c.file, c.parameters, c.directory,
                                            platform::SW_SHOWNORMAL))
            << c.name;
        // Failed attempts must leave no child or zombie behind either.
        EXPECT_TRUE(NoChildren()) << c.name;
    }
    setenv("PATH", path.c_str(), 1);
}

}  // namespace
