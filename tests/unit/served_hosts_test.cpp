/*
 * Checks platform::ServedHosts, which answers URLs for registered hosts inside the process by
 * calling that host's handler with the URL's path and query, and lets other URLs go to the
 * network. A loopback HttpServer reached through a ScopedProxy is the network here. From the
 * handler's log and the server's recorded targets a test can tell which side answered, and the
 * Internet handle count shows whether the session and page were released.
 */
#include "platform/services/served_hosts.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/services/internet.h"
#include "tests/support/case_names.h"
#include "tests/support/http_server.h"

namespace {

// Reads the whole body through the Internet API with the given Env, so the same calls reach a
// served handler or the proxy; reading stops when a read returns zero bytes.
std::string Fetch(platform::Env& env, const std::string& url) {
    platform::InternetSession session = platform::InternetOpenA("Brindle", env);
    platform::InternetPage page = platform::InternetOpenUrlA(session, url);
    std::string body;
    char buffer[3];  // small reads, so a body is read in several
    while (const std::size_t n = platform::InternetReadFile(page, buffer, sizeof buffer)) {
        body.append(buffer, n);
    }
    return body;
}

struct ServedCase {
    const char* name;
    std::string url;
    std::string target;  // empty: not served
};

// The rows show the matching: scheme and host ignore case, a port and a fragment are dropped, and
// a missing path becomes a slash. The host must be the whole authority, so a user part or a longer
// host name is not served.
const ServedCase kServedCases[] = {
    {"path and query", "http://www.lookup.example/cgi-bin/q.pl?domain=1.2.3.4&a=b",
     "/cgi-bin/q.pl?domain=1.2.3.4&a=b"},
    {"scheme and host in any case", "HTTP://WWW.Lookup.Example/upgrade.htm", "/upgrade.htm"},
    {"https with port and fragment", "https://www.lookup.example:8443/a#fragment", "/a"},
    {"no path", "http://www.lookup.example", "/"},
    {"query without path", "http://www.lookup.example?x=1", "/?x=1"},
    {"other host", "http://www.other.example/other.htm", ""},
    {"user before the host", "http://user@www.lookup.example/x", ""},
    {"host as a prefix", "http://www.lookup.example.evil/x", ""},
};

// A served host answers inside the program with what its handler returns for
// the URL's path and query; every other URL goes to the network (here a
// loopback proxy).
class ServedHosts : public ::testing::TestWithParam<ServedCase> {
protected:
    void SetUp() override {
        network.Respond("/other.htm", {.body = "from the network"});
        network.Respond("/x", {.body = "not served"});
        // The handler logs each target it gets, so a test can check that it ran exactly once and
        // with which target.
        hosts.Serve("www.lookup.example", [this](const std::string& target) {
            asked.push_back(target);
            return "page for " + target;
        });
    }

    // Members are built in declaration order, so network exists before proxy reads its URL.
    testsupport::HttpServer network;
    testsupport::ScopedProxy proxy{network.url()};
    std::vector<std::string> asked;
    platform::ServedHosts hosts{platform::Env::Default()};
};

TEST_P(ServedHosts, AnswersItsHostsInProcessAndPassesTheRestOn) {
    const ServedCase& c = GetParam();
    // Equal handle counts before and after show that Fetch left no session or page handle open.
    const int before = platform::InternetHandleCount();
    const std::string body = Fetch(hosts, c.url);
    if (c.target.empty()) {
        EXPECT_TRUE(asked.empty());
        // rfind with position 0 only tests whether the body starts with the handler's text.
        EXPECT_NE(body.rfind("page for", 0), 0u);
        EXPECT_EQ(network.targets().size(), 1u) << "not served: asked on the network";
    } else {
        EXPECT_EQ(asked, std::vector<std::string>{c.target});
        EXPECT_EQ(body, "page for " + c.target);
        EXPECT_TRUE(network.targets().empty());
    }
    EXPECT_EQ(platform::InternetHandleCount(), before);
}

INSTANTIATE_TEST_SUITE_P(Urls, ServedHosts, ::testing::ValuesIn(kServedCases),
                         testsupport::RowName());

}  // namespace
