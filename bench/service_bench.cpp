// The lookup service: drawing a recorded registry answer as a page against
// parsing its JSON alone (the floor; goal: at least half its speed), and a
// cached lookup against a fresh one from a loopback registry. The rows are
// per answer, not per MiB, so they stay out of bench/run's table.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

#include "service/answer_page.h"
#include "service/lookup_service.h"
#include "tests/support/http_server.h"

namespace {

std::string Recorded(const std::string& name) {
    std::ifstream in(std::string(BRINDLE_RDAP_DATA) + "/" + name, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// The largest recorded answer: many nested entities.
const std::string& Answer() {
    static const std::string bytes = Recorded("arin-206.41.110.0-2024.json");
    return bytes;
}

void CountBytes(benchmark::State& state, std::size_t bytes) {
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(bytes));
}

void RenderRecordedAnswer(benchmark::State& state) {
    const service::RegistryAsked registry{"ARIN", "https://rdap.arin.net/registry/ip/206.41.110.1"};
    for (auto _ : state) {
        benchmark::DoNotOptimize(
            service::RenderRdapPage(Answer(), "206.41.110.1", registry, "abuse-lookup.example"));
    }
    CountBytes(state, Answer().size());
}
BENCHMARK(RenderRecordedAnswer);

void FloorJsonParse(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(nlohmann::json::parse(Answer()));
    CountBytes(state, Answer().size());
}
BENCHMARK(FloorJsonParse);

// A service whose bootstrap sends 206/8 to a loopback registry.
struct LoopbackRegistry {
    LoopbackRegistry() {
        testsupport::CannedResponse response;
        response.body = Answer();
        server.Respond("/arin/ip/206.41.110.1", response);
        file = std::filesystem::temp_directory_path() /
               ("brindle-bench-" + std::to_string(server.port()) + ".json");
        std::ofstream(file) << R"({"services":[[["206.0.0.0/8"],[")" + server.url() +
                                   R"(/arin/"]]]})";
    }
    ~LoopbackRegistry() { std::filesystem::remove(file); }
    service::ServiceOptions Options(std::size_t cacheEntries) const {
        service::ServiceOptions options;
        options.bootstrapFile = file.string();
        options.cacheEntries = cacheEntries;
        return options;
    }
    testsupport::HttpServer server;
    std::filesystem::path file;
};

const std::string kQuery = "/cgi-bin/checkdomain.pl?domain=206.41.110.1&linkname=x&linkurl=y";

void FreshLookup(benchmark::State& state) {
    LoopbackRegistry registry;
    service::LookupService lookups(registry.Options(0));  // no cache: every lookup asks
    for (auto _ : state) benchmark::DoNotOptimize(lookups.Answer(kQuery));
}
BENCHMARK(FreshLookup)->Unit(benchmark::kMicrosecond);

void CachedLookup(benchmark::State& state) {
    LoopbackRegistry registry;
    service::LookupService lookups(registry.Options(10'000));
    lookups.Answer(kQuery);
    for (auto _ : state) benchmark::DoNotOptimize(lookups.Answer(kQuery));
}
BENCHMARK(CachedLookup)->Unit(benchmark::kMicrosecond);

}  // namespace
