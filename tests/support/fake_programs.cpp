#include "tests/support/fake_programs.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <stdexcept>
#include <thread>

namespace testsupport {

namespace {

// Records, one per line: the program's name, its working directory, its
// parent process and session, the target of each of its descriptors
// ("fd<n>=") and of its parent's ("parentfd<n>="), and its arguments. Each record lands in the
// record folder in one step, named by the time it was made, so records of programs that run one
// after another queue up in order.
constexpr const char* kRecorder = R"sh(#!/bin/sh
# A test may leave only the fakes on PATH; the tools used here are the system's.
PATH=/usr/bin:/bin
records=${FAKE_PROGRAM_RECORD:?}
part="$records/.part.$$"
{
    printf 'program=%s\n' "${0##*/}"
    printf 'directory=%s\n' "$(pwd -P)"
    printf 'parent=%s\n' "$PPID"
    printf 'session=%s\n' "$(cut -d ' ' -f 6 /proc/$$/stat)"
    find /proc/$$/fd -mindepth 1 -printf 'fd%f=%l\n'
    find /proc/$PPID/fd -mindepth 1 -printf 'parentfd%f=%l\n' 2>/dev/null
    # Arguments in hexadecimal, so that line breaks in them survive.
    for arg in "$@"; do
        printf 'arg=%s\n' "$(printf '%s' "$arg" | od -An -v -tx1 | tr -d ' \n')"
    done
} >"$part" && mv -f "$part" "$records/$(date +%s%N)-$$"
)sh";

std::optional<std::string> GetEnv(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr ? std::optional<std::string>(value) : std::nullopt;
}

void RestoreEnv(const char* name, const std::optional<std::string>& value) {
    if (value) {
        setenv(name, value->c_str(), 1);
    } else {
        unsetenv(name);
    }
}

}  // namespace

FakePrograms::FakePrograms(const std::vector<std::string>& names)
    : folder_(std::filesystem::canonical(dir_.path()).string()),
      records_(folder_ + "/launch.records"),
      oldPath_(GetEnv("PATH")),
      oldRecord_(GetEnv("FAKE_PROGRAM_RECORD")) {
    std::filesystem::create_directory(records_);
    for (const std::string& name : names) AddRecorder(name);
    // No test runs the real mail composer: unless asked for, xdg-email fails
    // at once, as where no mail program is set up.
    if (std::find(names.begin(), names.end(), "xdg-email") == names.end()) {
        AddFile("xdg-email", "#!/bin/sh\nexit 1\n", true);
    }
    const std::string path = oldPath_ ? folder_ + ":" + *oldPath_ : folder_;
    setenv("PATH", path.c_str(), 1);
    setenv("FAKE_PROGRAM_RECORD", records_.c_str(), 1);
}

FakePrograms::~FakePrograms() {
    RestoreEnv("PATH", oldPath_);
    RestoreEnv("FAKE_PROGRAM_RECORD", oldRecord_);
}

void FakePrograms::AddFile(const std::string& name, const std::string& content, bool executable) {
    const std::string path = folder_ + "/" + name;
    WriteBytes(path, content);
    chmod(path.c_str(), executable ? 0755 : 0644);
}

void FakePrograms::AddRecorder(const std::string& name, int exitStatus) {
    AddFile(name, kRecorder + std::string("exit ") + std::to_string(exitStatus) + "\n", true);
}

std::optional<FakeLaunch> FakePrograms::WaitForLaunch(std::chrono::milliseconds within) {
    const auto deadline = std::chrono::steady_clock::now() + within;
    std::optional<std::filesystem::path> first;
    while (true) {
        // The earliest record: names are "<nanoseconds>-<pid>" of one length.
        for (const auto& entry : std::filesystem::directory_iterator(records_)) {
            const std::string name = entry.path().filename().string();
            if (name[0] == '.') continue;
            if (!first || name < first->filename().string()) first = entry.path();
        }
        if (first) break;
        if (std::chrono::steady_clock::now() > deadline) return std::nullopt;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    const std::string text = ReadBytes(first->string());
    std::filesystem::remove(*first);

    FakeLaunch launch;
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        const size_t eq = line.find('=');
        if (eq == std::string::npos) continue;
        const std::string key = line.substr(0, eq);
        std::string value = line.substr(eq + 1);
        if (key == "program") {
            launch.program = value;
        } else if (key == "directory") {
            launch.directory = value;
        } else if (key == "parent") {
            launch.parent = std::atoi(value.c_str());
        } else if (key == "session") {
            launch.session = std::atoi(value.c_str());
        } else if (key == "arg") {
            std::string arg;
            for (size_t i = 0; i + 1 < value.size(); i += 2) {
                arg += static_cast<char>(std::stoi(value.substr(i, 2), nullptr, 16));
            }
            launch.args.push_back(arg);
        } else if (key.rfind("parentfd", 0) == 0) {
            launch.parentOpenFiles.push_back(value);
        } else if (key == "fd0") {
            launch.standardInput = value;
        } else if (key.rfind("fd", 0) == 0) {
            launch.openFiles.push_back(value);
        }
    }
    return launch;
}

}  // namespace testsupport
