#include "tableview/frmgridview.h"

#include "shell/windowlist.h"

namespace nelbo {

frmGridView::frmGridView(QWidget* parent) : QWidget(parent)
{
    RegisterLoadedWindow(this, QStringLiteral("GRID"));
}

} // namespace nelbo
