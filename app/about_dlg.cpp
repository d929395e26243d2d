/*
 * Builds the About box from its dialog template and sends its single button to the same
 * donation-policy launch the main dialog uses, through the Env it was given.
 */
#include "app/about_dlg.h"

#include "app/launches.h"
#include "res/resource.h"
#include "res/resources.h"

CAboutDlg::CAboutDlg(platform::Env& env, QWidget* parent)
    : platform::Dialog(res::FindDialogTemplate(IDD_ABOUT_DIALOG), parent), m_env(env) {}

std::span<const platform::Dialog::CommandEntry> CAboutDlg::Commands() const {
    // Static, so the span returned still points at live entries after the call returns.
    static const CommandEntry kCommands[] = {
        Command(IDC_ABOUT_DONATIONWARE, &CAboutDlg::OnDonationware),
    };
    return kCommands;
}

void CAboutDlg::OnDonationware() {
    RunLaunch(DonationwareLaunch(), m_env);
}
