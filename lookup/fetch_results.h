#pragma once

// The two page requests of a lookup, made through an open Internet session,
// and the copy of the lookup page into the results file.

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

#include "platform/services/env.h"
#include "platform/services/internet.h"

// Fetches the upgrade notice page and returns true when its first page line
// is exactly the upgrade marker. Only the first line is read; the page is
// closed before this returns. Raises NetworkError when the page cannot be
// opened or read.
bool ProbeUpgradeNotice(platform::InternetSession& internet);

// Runs `write`, one write into the results file; the command shows its busy
// cursor around it. The default just runs it.
using WriteScope = std::function<void(const std::function<void()>& write)>;

// Opens `url` and copies its page lines into the results file in the current
// directory (created through `env`, or emptied when it exists; never through
// a symbolic link), each followed by CR LF, up to the first line that holds
// the end marker; the rest of the page is not read. Each write runs inside
// `scope`. When the results file cannot be created the page is closed unread
// and nothing is reported. Raises NetworkError or FileError when a request, a
// read or a write fails; the page and the file are closed either way.
void FetchResults(platform::InternetSession& internet, const std::string& url,
                  platform::Env& env = platform::Env::Default(), const WriteScope& scope = {});

// Where the lines of a page come from: fills up to `size` bytes of `buffer`
// with the next bytes of the body and returns how many; 0 means the body has
// ended.
using PageRead = std::function<std::size_t(char* buffer, std::size_t size)>;
// Where they go: each call hands on one or more whole lines, each ended by CR LF.
using LinesWrite = std::function<void(std::string_view lines)>;

// The copying step of FetchResults: hands the page lines that `read`
// delivers to `write`, each followed by CR LF, up to the first line that
// holds the end marker, and reads no further. Every line taken from the
// bytes read so far is written before the next read, so a read that fails
// (or waits) leaves the file holding all lines before it. Lines are handed
// on in batches, never one call per line of a large page.
void SavePageLines(const PageRead& read, const LinesWrite& write);
