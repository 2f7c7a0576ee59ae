/*
 * Halves round to even: 8.5 points gives 8, and 9.5 gives 10.
 */
#include "trees/treefont.h"

#include "platform/win/programfont.h"
#include "platform/win/runtime.h"

namespace nelbo {

int TreeFontSize()
{
    return static_cast<int>(roundHalfEven(ProgramFontPoints()));
}

} // namespace nelbo
