// A contact domain and a message text of any bytes composed into the
// complaint and written to its file.
#include <fuzzer/FuzzedDataProvider.h>
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "complaint/complaint_message.h"
#include "complaint/write_complaint.h"
#include "fuzz/check.h"

namespace {

std::filesystem::path g_folder;

std::string ReadFile(const char* name) {
    std::ifstream in(name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // The complaint file lands in the current directory: give it a folder of its own.
    std::string pattern = (std::filesystem::temp_directory_path() / "brindle-fuzz-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) std::abort();
    g_folder = pattern;
    std::filesystem::current_path(g_folder);
    std::atexit([] {
        std::error_code ec;
        std::filesystem::remove_all(g_folder, ec);
    });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider provider(data, size);
    const std::string contact = provider.ConsumeRandomLengthString(200);
    const std::string source = provider.ConsumeRemainingBytesAsString();

    // What of the contact may stand in the header: everything before the
    // first line break, taken byte by byte.
    std::string domain;
    for (const char c : contact) {
        if (c == '\r' || c == '\n') break;
        domain += c;
    }
    const std::string head = ComplaintHead(contact);
    const std::string whole = head + source + std::string(ComplaintTail());
    FUZZ_CHECK(whole.size() == 360 + 2 * domain.size() + source.size());
    FUZZ_CHECK(head.starts_with("To: abuse" + domain + "\r\nCC: postmaster" + domain + "\r\n"));
    // The header ends at the first empty line, and the page chose none of it
    // beyond the two address lines' domains.
    const std::size_t headerEnd = head.find("\r\n\r\n");
    FUZZ_CHECK(headerEnd != std::string::npos);
    const std::string header = head.substr(0, headerEnd + 4);
    FUZZ_CHECK(std::count(header.begin(), header.end(), '\n') == 6);
    FUZZ_CHECK(std::count(header.begin(), header.end(), '\r') == 6);

    FUZZ_CHECK(WriteComplaint(contact, source));
    FUZZ_CHECK(ReadFile(kComplaintFileName) == whole);
    return 0;
}
