#pragma once
// What the table view's dialogs share: each control's What's-This help id from the dialog's
// help key, which F1 shows as the pop-up of the control that has the focus (shell/helpkey.h).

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
};

// Discards the typed characters of a list (arrow keys still move it), or every key but Tab.
void DiscardKeys(QWidget* control, bool allKeys = false);

} // namespace nelbo
