#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/services/env.h"

namespace platform {

// An Env that answers the pages of chosen hosts inside the program: a page
// for "http://HOST/TARGET" (or https, any port) is what the host's handler
// returns for TARGET, the path and query ("/" when empty, no fragment), read
// like any other page; no connection is made. Every other URL, and every
// other operation, goes to the wrapped Env.
class ServedHosts : public EnvWrapper {
public:
    using Handler = std::function<std::string(const std::string& target)>;

    explicit ServedHosts(Env& target) : EnvWrapper(target) {}

    // Serves `host` (compared without regard to case) with `handler`.
    void Serve(const std::string& host, Handler handler);

    InternetPage OpenUrl(InternetSession& session, const std::string& url) override;

private:
    std::vector<std::pair<std::string, Handler>> hosts_;
};

}  // namespace platform
