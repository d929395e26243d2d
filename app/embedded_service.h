#pragma once

#include "platform/services/env.h"
#include "platform/services/served_hosts.h"
#include "service/lookup_service.h"

// The lookup service built into the program: requests for the lookup
// service's host and the maker's web host are answered in process by the
// service, through the same Internet layer calls as any page, so the
// download, the results file and the reader work unchanged. Only the
// service's own requests to the registries use the network.
class EmbeddedService {
public:
    explicit EmbeddedService(platform::Env& base, service::ServiceOptions options = {});
    EmbeddedService(const EmbeddedService&) = delete;
    EmbeddedService& operator=(const EmbeddedService&) = delete;

    // The Env the program's commands work through.
    platform::Env& env() { return hosts_; }

private:
    service::LookupService lookup_;
    platform::ServedHosts hosts_;
};
