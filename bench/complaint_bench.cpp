// Writing the complaint file for a large quoted message.
#include <benchmark/benchmark.h>

#include <string>

#include "bench/support/bench_inputs.h"
#include "complaint/complaint_message.h"
#include "complaint/write_complaint.h"

namespace {

// Runs during static initialisation, so the row is registered before main starts the benchmarks.
const bool kRow = [] {
    // WriteComplaint against one write of the same number of bytes.
    benchinput::RegisterRow(
        "WriteComplaint",
        [](benchmark::State& state, std::size_t bytes) {
            const std::string& source = benchinput::MailMessage(bytes);
            benchinput::TempFolder folder;
            // The complaint file has a fixed relative name and lands in the current directory, so
            // the timed rounds run inside the temporary folder.
            benchinput::InFolder in(folder.path());
            for (auto _ : state) {
                // Each round rewrites the same file. A failed create stops the row with an error
                // instead of timing rounds that did nothing.
                if (!WriteComplaint("@example-isp.test", source)) {
                    state.SkipWithError("cannot create the complaint file");
                    break;
                }
            }
            // Only the source bytes are counted. With this 17-byte contact, the 321-byte head and
            // 73-byte tail are left out, so both rows report the same amount of data.
            state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(source.size()));
        },
        [](benchmark::State& state, std::size_t bytes) {
            const std::string& source = benchinput::MailMessage(bytes);
            benchinput::TempFolder folder;
            for (auto _ : state)
                benchinput::WriteWholeFile(folder.path() / kComplaintFileName, source);
            state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(source.size()));
        });
    return true;
}();

}  // namespace
