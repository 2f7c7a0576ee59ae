/*
 * Status-bar panels are QLabel children named by their key, so Panel finds them by object name
 * without a separate table.
 */
#include "shell/statusbar.h"

#include <QLabel>

namespace nelbo {

StatusBar::StatusBar(QWidget* parent) : QStatusBar(parent)
{
    setSizeGripEnabled(true);
}

QLabel* StatusBar::Panel(const QString& key) const
{
    return findChild<QLabel*>(key, Qt::FindDirectChildrenOnly);
}

QLabel* StatusBar::AddPanel(const QString& key, int width)
{
    auto* panel = new QLabel(this);
    panel->setObjectName(key);
    panel->setFrameShape(QFrame::Panel);
    panel->setFrameShadow(QFrame::Sunken);
    panel->setTextFormat(Qt::PlainText);
    // A positive width fixes the panel on the permanent right side. Width 0 or less stretches it
    // over the remaining left area, with a minimum of 1 so it can shrink.
    if (width > 0) {
        panel->setFixedWidth(width);
        addPermanentWidget(panel);
    } else {
        panel->setMinimumWidth(1);
        addWidget(panel, 1);
    }
    return panel;
}

} // namespace nelbo
