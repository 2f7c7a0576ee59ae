/*
 * Tells a format's limit from other save errors by error number: the save's own limit check, or
 * one of three Jet refusals. ShowFormatLimit reports such a limit in a plain OK-only box.
 */
#include "export/formatlimit.h"

#include "platform/jet/jettable.h"
#include "platform/win/dialogs.h"
#include "platform/win/errnums.h"
#include "platform/win/mousepointer.h"
#include "platform/win/vberror.h"

namespace nelbo {

bool IsFormatLimit(const VbError& error)
{
    switch (error.number()) {
    case err::FormatLimit:
    case jet::jeterr::RecordTooLarge:
    case jet::jeterr::FieldTooSmall:
    case jet::jeterr::TooManyFields:
        return true;
    default:
        return false;
    }
}

void ShowFormatLimit(const QString& text)
{
    // Pointers are restored before the modal box, so it does not appear under a busy pointer.
    MousePointerGuard::restoreAll();
    MsgBox(text, vbOKOnly | vbExclamation);
}

} // namespace nelbo
