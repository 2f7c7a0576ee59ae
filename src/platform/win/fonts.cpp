#include "platform/win/fonts.h"

#include <QFont>
#include <QStringList>

namespace nelbo {

void InstallFontSubstitutes()
{
    // Faces with the widths of the Windows dialog font, the closest first.
    const QString designed = QStringLiteral("MS Sans Serif");
    QFont::removeSubstitutions(designed);
    QFont::insertSubstitutions(designed, {QStringLiteral("Microsoft Sans Serif"), QStringLiteral("Arial"),
                                          QStringLiteral("Liberation Sans"), QStringLiteral("Arimo"),
                                          QStringLiteral("Nimbus Sans"), QStringLiteral("Helvetica")});
}

} // namespace nelbo
