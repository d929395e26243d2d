#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "tests/support/file_fixtures.h"

namespace testsupport {

// How a fake program was started, as it recorded itself.
struct FakeLaunch {
    std::string program;                       // the name it was started under
    std::string directory;                     // its working directory, symbolic links resolved
    int parent = 0;                            // its parent's process id
    int session = 0;                           // its session id
    std::string standardInput;                 // what its descriptor 0 refers to
    std::vector<std::string> openFiles;        // what its other descriptors refer to
    std::vector<std::string> parentOpenFiles;  // what its parent's descriptors refer to
    std::vector<std::string> args;             // its arguments after the program name
};

// A temporary folder of fake programs, put first on PATH while the object
// lives. Each fake is a small shell script that writes one record of how it
// was started into the folder named by FAKE_PROGRAM_RECORD (in one step, so a
// record is never seen half written) and exits, with status 0 unless told
// otherwise. Only one FakePrograms may live at a time.
class FakePrograms {
public:
    // Makes recording fakes under these names. Unless "xdg-email" is one of
    // them, a fake xdg-email that fails at once stands in for the real one.
    explicit FakePrograms(const std::vector<std::string>& names = {"xdg-open", "hh.exe"});
    // Restores PATH and FAKE_PROGRAM_RECORD and removes the folder.
    ~FakePrograms();
    FakePrograms(const FakePrograms&) = delete;
    FakePrograms& operator=(const FakePrograms&) = delete;

    // Adds a file `name` with `content` to the folder, executable or not.
    void AddFile(const std::string& name, const std::string& content, bool executable);
    // Adds (or replaces) a fake `name` that records and exits with `exitStatus`.
    void AddRecorder(const std::string& name, int exitStatus = 0);
    // The folder's path with symbolic links resolved.
    const std::string& folder() const { return folder_; }

    // Waits for the earliest record, takes it and returns it; gives up with
    // nothing after `within` (by default a bound long enough for a loaded
    // machine).
    std::optional<FakeLaunch> WaitForLaunch(
        std::chrono::milliseconds within = std::chrono::seconds(60));

private:
    TempDir dir_;
    std::string folder_;
    std::string records_;
    std::optional<std::string> oldPath_;
    std::optional<std::string> oldRecord_;
};

}  // namespace testsupport
