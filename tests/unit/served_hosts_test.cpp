#include "platform/services/served_hosts.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/services/internet.h"
#include "tests/support/http_server.h"

namespace {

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

// A served host answers inside the program with what its handler returns for
// the URL's path and query; every other URL goes to the network (here a
// loopback proxy).
TEST(ServedHosts, AnswersItsHostsInProcessAndPassesTheRestOn) {
    testsupport::HttpServer network;
    network.Respond("/other.htm", {.body = "from the network"});
    network.Respond("/x", {.body = "not served"});
    testsupport::ScopedProxy proxy(network.url());
    std::vector<std::string> asked;
    platform::ServedHosts hosts(platform::Env::Default());
    hosts.Serve("www.lookup.example", [&](const std::string& target) {
        asked.push_back(target);
        return "page for " + target;
    });
    const int before = platform::InternetHandleCount();

    const struct {
        std::string url;
        std::string target;  // empty: not served
    } cases[] = {
        {"http://www.lookup.example/cgi-bin/q.pl?domain=1.2.3.4&a=b",
         "/cgi-bin/q.pl?domain=1.2.3.4&a=b"},
        {"HTTP://WWW.Lookup.Example/upgrade.htm", "/upgrade.htm"},
        {"https://www.lookup.example:8443/a#fragment", "/a"},
        {"http://www.lookup.example", "/"},
        {"http://www.lookup.example?x=1", "/?x=1"},
        {"http://www.other.example/other.htm", ""},
        {"http://user@www.lookup.example/x", ""},
        {"http://www.lookup.example.evil/x", ""},
    };
    for (const auto& c : cases) {
        asked.clear();
        const std::string body = Fetch(hosts, c.url);
        if (c.target.empty()) {
            EXPECT_TRUE(asked.empty()) << c.url;
            EXPECT_NE(body.rfind("page for", 0), 0u) << c.url;
        } else {
            EXPECT_EQ(asked, std::vector<std::string>{c.target}) << c.url;
            EXPECT_EQ(body, "page for " + c.target) << c.url;
        }
    }
    EXPECT_EQ(platform::InternetHandleCount(), before);
    EXPECT_EQ(network.targets().size(), 3u) << "the three that were not served";
}

}  // namespace
