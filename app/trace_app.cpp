#include "app/trace_app.h"

#include "app/trace_dlg.h"
#include "platform/services/help_pages.h"
#include "platform/ui/main_window.h"
#include "res/resource.h"

#if BRINDLE_EMBEDDED_SERVICE
#include "app/embedded_service.h"
#endif

CTraceApp theApp;

CTraceApp::CTraceApp(platform::Env& env) : platform::Application(env) {
    // F1 asks for 0x20000 plus the template id of the dialog that holds the focus.
    platform::RegisterHelpTopics({
        {0x20000ul + IDD_TRACE_DIALOG, "main.htm"},
        {0x20000ul + IDD_ABOUT_DIALOG, "about.htm"},
    });
}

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
