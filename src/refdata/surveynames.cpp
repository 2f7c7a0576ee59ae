/*
 * Reports which dictionary files behind the programme and sector names were found damaged, using
 * the reasons DamagedFileText keeps.
 */
#include "refdata/surveynames.h"

#include "platform/win/dialogs.h"
#include "refdata/damageddisc.h"
#include "refdata/ddnames.h"
#include "refdata/dictionaries.h"

#include <QStringList>

namespace nelbo {

namespace {

// The first of the files that was reported as unreadable.
QString firstUnreadable(const QStringList& fileNames)
{
    // Files are checked in the order given, and the first one with a reason decides.
    for (const QString& fileName : fileNames)
        if (const QString why = DamagedFileText(fileName); !why.isEmpty())
            return why;
    return {};
}

} // namespace

QString UnreadProgrammeNames()
{
    return firstUnreadable({TblSURVINSTPAR + QStringLiteral(".mdb")});
}

QString UnreadSectorNames()
{
    // The sector names join the instruments and programmes to the sectors of the instruments.
    return firstUnreadable({QStringLiteral("DD_SURVINSTSECT") + DictionaryFileSuffix() + QStringLiteral(".mdb"),
                            TblSURVINST + QStringLiteral(".mdb"), TblSURVINSTPAR + QStringLiteral(".mdb")});
}

void SayUnreadSurveyNames(const QString& shownInstead)
{
    const QString programmes = UnreadProgrammeNames();
    const QString sectors = UnreadSectorNames();
    QString text;
    // Identical reasons are merged into one line. For example, when only the programme file is
    // damaged, both lists report its reason, and the box shows it once.
    if (!programmes.isEmpty() && programmes == sectors) {
        text = QStringLiteral("\r\n\r\nProgramme and sector names: ") + programmes;
    } else {
        if (!programmes.isEmpty())
            text += QStringLiteral("\r\n\r\nProgramme names: ") + programmes;
        if (!sectors.isEmpty())
            text += QStringLiteral("\r\n\r\nSector names: ") + sectors;
    }
    if (!text.isEmpty())
        MsgBox(QStringLiteral("Some names cannot be shown: %1.").arg(shownInstead) + text, vbOKOnly + vbExclamation,
               QStringLiteral("Damaged disc"));
}

} // namespace nelbo
