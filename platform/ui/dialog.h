#pragma once

#include <QDialog>
#include <memory>
#include <span>

#include "platform/ui/data_exchange.h"
#include "platform/ui/dialog_template.h"
#include "platform/ui/dialog_units.h"
#include "platform/ui/system_menu.h"
#include "platform/ui/template_controls.h"

namespace platform {

// A modal dialog built from a template. Derived dialogs give their command
// table and their data exchange; a button click runs the command of its id
// through one dispatch that reports the platform's errors.
class Dialog : public QDialog {
    Q_OBJECT
public:
    explicit Dialog(const DialogTemplate* tmpl, QWidget* parent = nullptr);
    ~Dialog() override;

    // Builds the window and its controls and runs OnInitDialog, once.
    // Returns false when there is no template.
    bool Create();
    // Creates the dialog, shows it centred on the screen (or over its owner)
    // and runs it modally. Returns the value given to EndDialog, or -1 when
    // the dialog could not be created.
    int DoModal();
    void EndDialog(int result);

    // Runs the data exchange: controls to members when `saveAndValidate`,
    // members to controls otherwise. An error raised inside is reported with
    // the exclamation-mark icon and the caller goes on; returns false then.
    bool UpdateData(bool saveAndValidate = true);

    QWidget* GetDlgItem(int id) const;
    const DialogTemplate* dialogTemplate() const { return tmpl_; }
    BaseUnits baseUnits() const { return base_; }

    // Runs the command for control `id`, as a click on it does.
    void OnCommand(int id);

    // The window's system menu; nullptr when its template has none.
    SystemMenu* GetSystemMenu() const { return systemMenu_.get(); }
    void ShowSystemMenu(const QPoint& globalPos);
    // Runs a system command, reporting errors as a button command does.
    void SendSysCommand(unsigned id);

protected:
    struct CommandEntry {
        int id;
        void (Dialog::*handler)();
    };
    template <class D>
    static constexpr CommandEntry Command(int id, void (D::*handler)()) {
        return {id, static_cast<void (Dialog::*)()>(handler)};
    }
    virtual std::span<const CommandEntry> Commands() const { return {}; }

    // Called once the controls exist. The base runs an exchange out. Returning
    // true puts the focus on the first tab stop.
    virtual bool OnInitDialog();
    virtual void DoDataExchange(DataExchange& dx);
    virtual void OnOK();
    virtual void OnCancel();
    // A system command. The default handling restores, moves, minimises or
    // closes the window, and ignores any other value.
    virtual void OnSysCommand(unsigned id);

    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

    void accept() override;
    void reject() override;

private:
    const DialogTemplate* tmpl_;
    BaseUnits base_{};
    bool created_ = false;
    DialogItems items_;
    std::unique_ptr<SystemMenu> systemMenu_;
};

}  // namespace platform
