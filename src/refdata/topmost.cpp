#include "refdata/topmost.h"

#include <QWidget>

namespace nelbo {

void SetTopMost(QWidget* form, short& flag)
{
    if (!form) {
        flag = 0;
        return;
    }
    const bool wasVisible = form->isVisible();
    const QRect geometry = form->geometry();
    form->setWindowFlag(Qt::WindowStaysOnTopHint, flag != 0);
    // Changing a window flag hides the window; put it back where it was.
    if (wasVisible) {
        form->setGeometry(geometry);
        form->show();
    }
    flag = 1;
}

} // namespace nelbo
