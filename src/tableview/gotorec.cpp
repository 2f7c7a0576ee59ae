#include "tableview/gotorec.h"

#include <cstdlib>

namespace nelbo {

namespace {
constexpr qint64 DirectMove = 500;
}

qint64 GotoRecTarget(qint64 RecNum, qint64 maxRow)
{
    return maxRow < RecNum ? maxRow : RecNum;
}

int GotoRecSteps(qint64 counter, qint64 target)
{
    if (std::llabs(target - counter) <= DirectMove)
        return 0;
    int steps = 0;
    for (counter += GotoRecStep; counter < target - GotoRecStep; counter += GotoRecStep)
        ++steps;
    return steps;
}

} // namespace nelbo
