#include "trees/treefont.h"

#include "platform/win/runtime.h"
#include "shell/mainform.h"

namespace nelbo {

int TreeFontSize()
{
    const double points = MainFormLoaded() ? MainForm().GlobalFont.pointSizeF() : double(DefaultFontSize);
    return static_cast<int>(roundHalfEven(points));
}

} // namespace nelbo
