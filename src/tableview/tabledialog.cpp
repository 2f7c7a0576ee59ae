#include "tableview/tabledialog.h"

#include "platform/win/vberror.h"
#include "shell/helpservices.h"

#include <QApplication>
#include <QKeyEvent>

namespace nelbo {

namespace {

class TypedKeyFilter : public QObject {
public:
    TypedKeyFilter(QObject* parent, bool allKeys) : QObject(parent), m_allKeys(allKeys) {}

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() != QEvent::KeyPress)
            return false;
        const QString text = static_cast<QKeyEvent*>(event)->text();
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

void TableDialog::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_F1) {
        const long id = WhatsThisHelpID(QApplication::focusWidget());
        if (f1ShowsContextPopup())
            HelpCSH().RH_ShowHelp(this, ProgramHelpFile + QStringLiteral(">popup"), RoboHelp_CSH::HH_HELP_CONTEXT, id);
        else
            ShowHelpPopup(id);
        return;
    }
    QDialog::keyPressEvent(event);
}

void DiscardKeys(QWidget* control, bool allKeys)
{
    control->installEventFilter(new TypedKeyFilter(control, allKeys));
}

} // namespace nelbo
