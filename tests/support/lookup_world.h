#pragma once

#include "tests/support/file_fixtures.h"
#include "tests/support/http_server.h"
#include "tests/support/test_env.h"
#include "tests/support/trace_dlg_access.h"

namespace testsupport {

// What a lookup test stands in: a fresh current directory, a loopback server
// named as the proxy (so it plays the lookup service and the maker's host),
// the test's Env, and the main dialog working through it.
struct LookupWorld {
    WorkDir dir;
    HttpServer server;
    ScopedProxy proxy{server.url()};
    TestEnv env;
    TestTraceDlg dlg{env};
};

}  // namespace testsupport
