#include "tableview/toolbarkeys.h"

#include <QAction>
#include <QEvent>
#include <QHash>
#include <QIcon>
#include <QStyle>
#include <QToolBar>

namespace nelbo {

namespace {

const QString KeyPrefix = QStringLiteral("tb");

// Keeps the toolbar's buttons from showing a tip (a button without a tip of its own shows
// its key's name) while tips are hidden.
class TipGuard : public QObject {
public:
    explicit TipGuard(QToolBar* toolbar) : QObject(toolbar) { setObjectName(QStringLiteral("toolbarTipGuard")); }

    bool shown = true;

protected:
    bool eventFilter(QObject*, QEvent* event) override { return event->type() == QEvent::ToolTip && !shown; }
};

TipGuard* tipGuardOf(QToolBar* toolbar)
{
    auto* guard = toolbar->findChild<TipGuard*>(QStringLiteral("toolbarTipGuard"), Qt::FindDirectChildrenOnly);
    if (guard)
        return guard;
    guard = new TipGuard(toolbar);
    for (QWidget* button : toolbar->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        button->installEventFilter(guard);
    return guard;
}

// A style's picture, made once: the style reads it from several files each time it is asked,
// and every table window's toolbar asks for the same ones.
QIcon stylePicture(const QStyle& style, int picture)
{
    static QHash<QPair<QString, int>, QIcon> made;
    const QPair<QString, int> key(style.name(), picture);
    auto it = made.find(key);
    if (it == made.end())
        it = made.insert(key, style.standardIcon(static_cast<QStyle::StandardPixmap>(picture)));
    return it.value();
}

} // namespace

void AddToolbarKeys(QToolBar* toolbar, std::initializer_list<ToolbarKeyDef> keys)
{
    for (const ToolbarKeyDef& k : keys) {
        QAction* action = nullptr;
        if (k.picture == Separator)
            action = toolbar->addSeparator();
        else if (k.picture == NoPicture)
            action = toolbar->addAction(QLatin1String(k.key));
        else
            action = toolbar->addAction(stylePicture(*toolbar->style(), k.picture), QLatin1String(k.key));
        action->setObjectName(KeyPrefix + QLatin1String(k.key));
        action->setToolTip(QString::fromUtf8(k.tip));
    }
    toolbar->setToolButtonStyle(Qt::ToolButtonIconOnly);
}

QAction* ToolbarKey(const QToolBar* toolbar, const QString& key)
{
    return toolbar->findChild<QAction*>(KeyPrefix + key);
}

void SetToolbarTips(QToolBar* toolbar, bool shown, const QHash<QString, QString>& tips)
{
    tipGuardOf(toolbar)->shown = shown;
    for (QAction* action : toolbar->actions()) {
        if (!shown)
            action->setToolTip(QString());
        else if (const QString tip = tips.value(action->objectName().mid(KeyPrefix.size()).toUpper()); !tip.isEmpty())
            action->setToolTip(tip);
    }
}

} // namespace nelbo
