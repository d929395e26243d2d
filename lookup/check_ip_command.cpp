// The "Check this IP" command: look up the owner of the selected relay
// address and show what the lookup service says.
#include <algorithm>

#include "app/trace_dlg.h"
#include "lookup/fetch_results.h"
#include "lookup/parse_results.h"
#include "lookup/query_url.h"
#include "platform/services/app_name.h"
#include "platform/services/internet.h"
#include "platform/ui/busy_cursor.h"
#include "platform/ui/message_box.h"

void CTraceDlg::OnCheckIp() {
    m_strContact.clear();
    m_strResults.clear();
    if (m_routeCombo.GetCount() == 0) {
        platform::MessageBox("There are no items to check. Open mail message and try again");
        OnOpen();
        return;
    }
    UpdateData(false);

    platform::InternetSession internet = platform::InternetOpenA(platform::AppName(), m_env);
    std::string url;
    {
        platform::BusyCursor busy;
        UpdateData(true);
        // A list with entries always has one selected; slot k holds the
        // address of entry k.
        const int k = std::clamp(m_routeCombo.GetCurSel(), 0, MAX_ROUTES - 1);
        url = BuildLookupUrl(m_routes[static_cast<std::size_t>(k)]);
        if (ProbeUpgradeNotice(internet)) url = web::UpgradeNoticeUrl();
    }
    // The pointer is busy only while a line is written.
    FetchResults(internet, url, m_env, [](const std::function<void()>& write) {
        platform::BusyCursor busy;
        write();
    });
    platform::InternetCloseHandle(internet);
    ParseResults();
}

void CTraceDlg::ParseResults() {
    platform::BusyCursor busy;
    ParsedResults parsed = ReadResultsFile(m_env);
    m_strContact = std::move(parsed.contact);
    m_strResults = std::move(parsed.results);
    UpdateData(false);
}
