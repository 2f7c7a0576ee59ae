#pragma once
// What the table view's dialogs share: each control's What's-This help id from the dialog's
// help key, and F1 showing the context-help pop-up of the control that has the focus.

#include <QDialog>
#include <QString>

namespace nelbo {

class TableDialog : public QDialog {
    Q_OBJECT
public:
    explicit TableDialog(QWidget* parent = nullptr);

protected:
    // Gives every control its help id; a help database that cannot be read leaves the ids
    // unset, the dialog works without them.
    void setHelpIds(const QString& formKey);
    // F1: the pop-up of the focused control's help id.
    void keyPressEvent(QKeyEvent* event) override;
    // Without this F1 is shown as the pop-up of the control itself.
    virtual bool f1ShowsContextPopup() const { return true; }
};

// Discards the typed characters of a list (arrow keys still move it), or every key.
void DiscardKeys(QWidget* control, bool allKeys = false);

} // namespace nelbo
