/*
 * Provides a common base for the table view's dialogs that applies help ids, and an event filter
 * that DiscardKeys attaches to a control to swallow its key presses.
 */
#include "tableview/tabledialog.h"

#include "platform/win/vberror.h"
#include "shell/helpservices.h"

#include <QKeyEvent>

namespace nelbo {

namespace {

class TypedKeyFilter : public QObject {
public:
    TypedKeyFilter(QObject* parent, bool allKeys) : QObject(parent), m_allKeys(allKeys) {}

protected:
    // Returning true swallows the press. With allKeys false, "a" is dropped, while Down passes
    // because its text is empty.
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() != QEvent::KeyPress)
            return false;
        const auto* key = static_cast<QKeyEvent*>(event);
        // Tab still moves the focus on: a list that kept it would trap the keyboard.
        if (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab)
            return false;
        const QString text = key->text();
        return m_allKeys || (!text.isEmpty() && text.at(0).isPrint());
    }

private:
    bool m_allKeys;
};

} // namespace

TableDialog::TableDialog(QWidget* parent) : QDialog(parent) {}

void TableDialog::setHelpIds(const QString& formKey)
{
    try {
        SetHelpIDs(this, formKey);
    } catch (const VbError&) {
    }
}

void DiscardKeys(QWidget* control, bool allKeys)
{
    // The filter is a child of the control, so it is deleted with it.
    control->installEventFilter(new TypedKeyFilter(control, allKeys));
}

} // namespace nelbo
