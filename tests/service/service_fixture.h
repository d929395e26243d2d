#pragma once

#include <algorithm>

// What the service tests share: the recorded registry answers, a loopback
// server that plays the registries, and the program's own reader applied to
// a page.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "lookup/fetch_results.h"
#include "lookup/page_lines.h"
#include "lookup/results_page.h"
#include "service/lookup_service.h"
#include "tests/support/http_server.h"
#include "tests/support/saved_lines.h"

namespace servicetest {

inline std::string ReadRdapFile(const std::string& name) {
    std::ifstream in(std::string(BRINDLE_RDAP_DATA) + "/" + name, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// What the program makes of a page: saved as its results file, then read.
struct ProgramView {
    std::string contact;
    std::string results;
};

inline ProgramView ReadAsProgram(const std::string& page) {
    // The program's own copying step, as the download runs it.
    const std::string file = testsupport::SavedLines(page);
    const std::string_view text = PageText(file);
    return {ExtractContactDomain(text), ExtractResultsText(text)};
}

// A clock the test moves by hand.
struct ManualClock {
    std::chrono::system_clock::time_point now{std::chrono::hours(24 * 365 * 50)};
    std::function<std::chrono::system_clock::time_point()> Function() {
        return [this] { return now; };
    }
};

// A loopback server playing the registries, each under its own path
// ("/arin/", "/ripe/", ...), and a bootstrap file that sends every /8 listed
// in `blocks` to one of them.
class RegistryFixture {
public:
    // `blocks`: "a.0.0.0/8" -> registry path name ("arin").
    using Blocks = std::map<std::string, std::string>;
    explicit RegistryFixture(const Blocks& blocks, bool withSlash = true) {
        bootstrapPath_ = std::filesystem::temp_directory_path() /
                         ("brindle-rdap-" + std::to_string(server.port()) + ".json");
        std::map<std::string, std::vector<std::string>> byRegistry;
        for (const auto& [block, registry] : blocks) byRegistry[registry].push_back(block);
        std::string json = R"({"version":"1.0","services":[)";
        bool firstService = true;
        for (const auto& [registry, prefixes] : byRegistry) {
            if (!firstService) json += ",";
            firstService = false;
            json += "[[";
            for (std::size_t i = 0; i < prefixes.size(); ++i)
                json += (i ? ",\"" : "\"") + prefixes[i] + "\"";
            json += "],[\"" + BaseUrl(registry, withSlash) + "\"]]";
        }
        json += "]}";
        std::ofstream(bootstrapPath_) << json;
    }
    ~RegistryFixture() { std::filesystem::remove(bootstrapPath_); }

    std::string BaseUrl(const std::string& registry, bool withSlash = true) const {
        return server.url() + "/" + registry + (withSlash ? "/" : "");
    }

    // Options for a service that uses this fixture, short timeouts, and
    // `clock`.
    service::ServiceOptions Options(ManualClock* clock = nullptr) const {
        service::ServiceOptions options;
        options.bootstrapFile = bootstrapPath_.string();
        options.connectTimeout = std::chrono::milliseconds(2000);
        options.requestTimeout = std::chrono::milliseconds(3000);
        if (clock != nullptr) options.clock = clock->Function();
        return options;
    }

    // Answers "/<registry>/ip/<address>" with `body` and `status`.
    void Answer(const std::string& registry, const std::string& address, std::string body,
                std::string status = "200 OK", std::vector<std::string> headers = {}) {
        testsupport::CannedResponse response;
        response.status = std::move(status);
        response.body = std::move(body);
        response.headers = std::move(headers);
        response.headers.push_back("Content-Type: application/rdap+json");
        server.Respond("/" + registry + "/ip/" + address, std::move(response));
    }

    std::size_t RequestCount() const { return server.requests().size(); }

    testsupport::HttpServer server;

private:
    std::filesystem::path bootstrapPath_;
};

// A network record for `first`..`last` with an abuse contact `email` and
// the given name.
inline std::string NetworkRecord(const std::string& first, const std::string& last,
                                 const std::string& name,
                                 const std::string& email = "abuse@net.test") {
    nlohmann::json record = {{"objectClassName", "ip network"},
                             {"handle", "NET-TEST"},
                             {"startAddress", first},
                             {"endAddress", last},
                             {"name", name},
                             {"entities",
                              {{{"handle", "ABUSE-TEST"},
                                {"roles", {"abuse"}},
                                {"vcardArray",
                                 {"vcard",
                                  {{"version", nlohmann::json::object(), "text", "4.0"},
                                   {"email", nlohmann::json::object(), "text", email}}}}}}}};
    return record.dump();
}

// A message whose hop nearest the sender, 206.41.110.1, lies in a network
// ARIN records with its abuse contact at unitedix.net, and registries that
// answer for it with that recorded answer: the whole road's world.
inline const std::string kUnitedIxMessage =
    "Received: from mx.example.org ([198.51.100.20])\r\n"
    "Received: from relay.unitedix.example ([206.41.110.1])\r\n"
    "Subject: Deals\r\n"
    "\r\n"
    "Buy now.\r\n";

struct UnitedIxRegistries : RegistryFixture {
    UnitedIxRegistries() : RegistryFixture(Blocks{{"206.0.0.0/8", "arin"}}) {
        Answer("arin", "206.41.110.1", ReadRdapFile("arin-206.41.110.0-2024.json"));
    }
};

inline std::string Query(const std::string& address) {
    return "/cgi-bin/checkdomain.pl?domain=" + address +
           "&linkname=fenwold.example&linkurl=http%3A%2F%2Fwww.fenwold.example%2Fbrindle.html";
}

}  // namespace servicetest
