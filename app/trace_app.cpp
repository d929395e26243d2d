#include "app/trace_app.h"

#include "app/trace_dlg.h"
#include "platform/ui/main_window.h"

CTraceApp theApp;

bool CTraceApp::InitInstance() {
    // Embedded controls and three-dimensional control drawing need no set-up
    // with this toolkit: it hosts widgets and draws them that way itself.
    CTraceDlg dlg(env());
    platform::SetMainWindow(&dlg);
    dlg.DoModal();
    platform::SetMainWindow(nullptr);
    return false;
}
