# Writes OUTPUT, a C++ source that holds the bytes of INPUT (IANA's RDAP
# bootstrap file) as the built-in bootstrap.
file(READ "${INPUT}" content)
string(FIND "${content}" ")bootstrap\"" clash)
if(NOT clash EQUAL -1)
    message(FATAL_ERROR "${INPUT} holds the raw string's closing delimiter")
endif()
file(WRITE "${OUTPUT}.tmp" [=[// Generated from service/data/iana-bootstrap-ipv4.json; do not edit.
#include <string_view>

namespace service {
extern const std::string_view kBuiltInBootstrap;
const std::string_view kBuiltInBootstrap = R"bootstrap(]=] "${content}" [=[)bootstrap";
}  // namespace service
]=])
# Only a changed file rebuilds what uses it.
file(COPY_FILE "${OUTPUT}.tmp" "${OUTPUT}" ONLY_IF_DIFFERENT)
file(REMOVE "${OUTPUT}.tmp")
