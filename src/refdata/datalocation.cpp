/*
 * Finds an auxiliary file by name through ResolvePath, else joins the plain path.
 */
#include "refdata/datalocation.h"

#include "platform/win/paths.h"

namespace nelbo {

QString AuxilFile(const QString& name)
{
    const QString resolved = ResolvePath(AuxilPath, name);
    return resolved.isEmpty() ? AuxilPath + name : resolved;
}

} // namespace nelbo
