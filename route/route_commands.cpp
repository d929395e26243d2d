// The route list and the commands that refresh it: Update and Clear text.
#include "app/trace_dlg.h"
#include "platform/ui/message_box.h"
#include "route/scan_route.h"

// Adds entries to whatever the list already holds, so callers empty it first; the first entry is
// then selected, which is the address found last in the text.
void CTraceDlg::FillRouteList(int count) {
    for (const std::string& entry : OrderRouteList(m_routes, count)) m_routeCombo.AddString(entry);
    m_routeCombo.SetCurSel(0);
}

// The list is emptied before scanning, so a message without addresses leaves it empty; contact and
// results are cleared in either case and shown.
void CTraceDlg::RefreshRoute(const std::string& text) {
    m_routeCombo.ResetContent();
    const int count = ScanRoute(text, m_routes);
    if (count == 0) {
        platform::MessageBox("No information about message sender");
    } else {
        FillRouteList(count);
    }
    m_strContact.clear();
    m_strResults.clear();
    UpdateData(false);
}

void CTraceDlg::OnUpdate() {
    m_routeCombo.ResetContent();
    // Pulls the user's edits into m_strSource, so the scan below reads the text as it now stands.
    UpdateData(true);
    RefreshRoute(m_strSource);
}

void CTraceDlg::OnClearText() {
    m_strSource.clear();
    m_strContact.clear();
    m_strResults.clear();
    m_routeCombo.ResetContent();
    UpdateData(false);
}
