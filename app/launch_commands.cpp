// The About box and the buttons that hand help pages and the maker's home
// page to the desktop shell.
#include "app/about_dlg.h"
#include "app/launches.h"
#include "app/trace_dlg.h"
#include "platform/services/shell.h"
#include "res/resource.h"

// Taken from a build-time macro, so the address cannot change without rebuilding.
const char kHomePage[] = BRINDLE_HOME_PAGE;

Launch TutorialLaunch() {
    // The help viewer gets the compiled help file and the page inside it after "::", so the
    // tutorial opens on that page rather than the contents.
    return {"hh.exe", "Brindle.chm::/step1.htm"};
}
Launch WebsiteLaunch() {
    // The address is the file itself with no parameters, so the shell hands it to whatever opens
    // web pages.
    return {kHomePage, ""};
}
Launch HelpFileLaunch() {
    return {"Brindle.chm", ""};
}
Launch DonationwareLaunch() {
    return {"hh.exe", "Brindle.chm::/donationware.htm"};
}

void RunLaunch(const Launch& launch, platform::Env& env) {
    platform::ShellExecute("open", launch.file, launch.parameters, "", platform::SW_SHOWMAXIMIZED,
                           env);
}

void CTraceDlg::OnAbout() {
    // A new modal box on the stack each time, working through the main dialog's Env.
    CAboutDlg dlg(m_env);
    dlg.DoModal();
}

void CTraceDlg::OnSysCommand(unsigned id) {
    // The low four bits are masked off before the comparison, so an id that differs from IDM_ABOUT
    // only there still opens the About box; every other id goes to the base handler.
    if ((id & 0xFFF0u) == IDM_ABOUT) {
        OnAbout();
    } else {
        platform::Dialog::OnSysCommand(id);
    }
}

void CTraceDlg::OnTutorial() {
    RunLaunch(TutorialLaunch(), m_env);
}
void CTraceDlg::OnWebsite() {
    RunLaunch(WebsiteLaunch(), m_env);
}
void CTraceDlg::OnHelpFile() {
    RunLaunch(HelpFileLaunch(), m_env);
}
void CTraceDlg::OnDonationware() {
    RunLaunch(DonationwareLaunch(), m_env);
}
