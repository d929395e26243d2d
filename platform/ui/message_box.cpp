/*
 * Shows a plain-text message box with one OK button, titled with the application name, over the
 * best owner it can find.
 */
#include "platform/ui/message_box.h"

#include <QApplication>
#include <QMessageBox>
#include <QWidget>

#include "platform/services/app_name.h"
#include "platform/ui/main_window.h"

namespace platform {

void MessageBox(std::string_view text, MessageIcon icon, bool systemModal) {
    // Prefers an open modal dialog, then the active window, then the registered main window, so
    // the owner can still be null here.
    QWidget* owner = QApplication::activeModalWidget();
    if (owner == nullptr) owner = QApplication::activeWindow();
    if (owner == nullptr) owner = MainWindow();

    QString shown = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
    // The cut counts UTF-16 units of the decoded text, not bytes of the UTF-8 input.
    if (shown.size() > kMaxMessageChars) shown.truncate(kMaxMessageChars);

    QMessageBox box(owner);
    box.setWindowTitle(QString::fromStdString(AppName()));
    // Texts may carry file names and server messages: never read them as markup.
    box.setTextFormat(Qt::PlainText);
    box.setText(shown);
    switch (icon) {
        case MessageIcon::kExclamation:
            box.setIcon(QMessageBox::Warning);
            break;
        case MessageIcon::kStop:
            box.setIcon(QMessageBox::Critical);
            break;
        case MessageIcon::kInformation:
            box.setIcon(QMessageBox::Information);
            break;
    }
    box.setStandardButtons(QMessageBox::Ok);
    box.setWindowModality(systemModal ? Qt::ApplicationModal : Qt::WindowModal);
    // Window modality needs a parent window to block, so with no owner the box blocks the whole
    // application instead.
    if (owner == nullptr) box.setWindowModality(Qt::ApplicationModal);
    box.exec();
}

}  // namespace platform
