#include "app/trace_app.h"

#include "app/trace_dlg.h"
#include "platform/ui/main_window.h"

#if BRINDLE_EMBEDDED_SERVICE
#include "app/embedded_service.h"
#endif

CTraceApp theApp;

bool CTraceApp::InitInstance() {
    // Embedded controls and three-dimensional control drawing need no set-up
    // with this toolkit: it hosts widgets and draws them that way itself.
#if BRINDLE_EMBEDDED_SERVICE
    // The lookup service answers inside the program; a build without it
    // asks whatever host the network (or http_proxy) gives.
    EmbeddedService lookupService(env());
    CTraceDlg dlg(lookupService.env());
#else
    CTraceDlg dlg(env());
#endif
    platform::SetMainWindow(&dlg);
    dlg.DoModal();
    platform::SetMainWindow(nullptr);
    return false;
}
