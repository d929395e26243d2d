/*
 * Sets up the main dialog: it loads the application icon, maps each control id to its command
 * handler, adds the About entry to the system menu when the dialog first shows, binds the route
 * list and the two text fields for data exchange, and while minimised paints only the centred
 * icon.
 */
#include "app/trace_dlg.h"

#include <QPaintEvent>
#include <QPainter>
#include <QStyle>

#include "app/about_menu.h"
#include "platform/ui/icon.h"
#include "res/resource.h"
#include "res/resources.h"

QPoint MinimizedIconOrigin(int clientWidth, int clientHeight, int iconWidth, int iconHeight) {
    // The +1 rounds an odd leftover up: a 100 by 75 client with a 32-pixel icon gives (69/2, 44/2)
    // = (34, 22).
    return {(clientWidth - iconWidth + 1) / 2, (clientHeight - iconHeight + 1) / 2};
}

CTraceDlg::CTraceDlg(platform::Env& env, QWidget* parent)
    : platform::Dialog(res::FindDialogTemplate(IDD_TRACE_DIALOG), parent), m_env(env) {
    // If the icon resource is missing, m_hIcon stays a default, null QIcon.
    if (const platform::IconResource* icon = res::FindIcon(IDI_APP)) {
        m_hIcon = platform::MakeIcon(*icon);
    }
}

std::span<const platform::Dialog::CommandEntry> CTraceDlg::Commands() const {
    static const CommandEntry kCommands[] = {
        Command(IDC_OPEN, &CTraceDlg::OnOpen),
        Command(IDC_CHECK_IP, &CTraceDlg::OnCheckIp),
        Command(IDC_SEND_COMPLAINT, &CTraceDlg::OnSendComplaint),
        Command(IDC_ABOUT, &CTraceDlg::OnAbout),
        Command(IDC_TUTORIAL, &CTraceDlg::OnTutorial),
        Command(IDC_WEBSITE, &CTraceDlg::OnWebsite),
        Command(IDC_UPDATE, &CTraceDlg::OnUpdate),
        Command(IDC_CLEAR_TEXT, &CTraceDlg::OnClearText),
        Command(IDC_HELP_FILE, &CTraceDlg::OnHelpFile),
        Command(IDC_DONATIONWARE, &CTraceDlg::OnDonationware),
    };
    return kCommands;
}

bool CTraceDlg::OnInitDialog() {
    platform::Dialog::OnInitDialog();
    // This runs after the base set-up, so the system menu already exists when the entry is
    // appended.
    AppendAboutEntry(GetSystemMenu(), res::LoadString(IDS_ABOUT_MENU));
    setWindowIcon(m_hIcon);
    return true;
}

void CTraceDlg::DoDataExchange(platform::DataExchange& dx) {
    // The contact and the route table are not bound here, so UpdateData never changes them; only
    // the commands do.
    platform::DDX_Control(dx, IDC_ROUTE, m_routeCombo);
    platform::DDX_Text(dx, IDC_SOURCE_TEXT, m_strSource);
    platform::DDX_Text(dx, IDC_RESULTS_TEXT, m_strResults);
}

void CTraceDlg::paintEvent(QPaintEvent* event) {
    // Drawn normally unless minimised; then the whole area is erased and only the icon is painted.
    if (!isMinimized()) {
        platform::Dialog::paintEvent(event);
        return;
    }
    QPainter painter(this);
    painter.eraseRect(rect());
    // The icon is drawn square, at the style's large-icon size for this widget.
    const int iconSize = style()->pixelMetric(QStyle::PM_LargeIconSize, nullptr, this);
    const QPoint at = MinimizedIconOrigin(width(), height(), iconSize, iconSize);
    m_hIcon.paint(&painter, QRect(at, QSize(iconSize, iconSize)));
}
