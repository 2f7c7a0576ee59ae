#include "refdata/damageddisc.h"

#include "platform/jet/opening.h"
#include "platform/jet/sqlite.h"
#include "platform/win/dialogs.h"
#include "refdata/datalocation.h"

#include <QFileInfo>
#include <QMap>

namespace nelbo {

namespace {

// By file name in lower case: the text that says the file cannot be read.
QMap<QString, QString>& damagedFiles()
{
    static QMap<QString, QString> files;
    return files;
}

} // namespace

void ReportDamagedFile(const QString& fileName, const QString& reason)
{
    const QString key = fileName.toLower();
    if (damagedFiles().contains(key))
        return;
    const QString goesOn =
        QStringLiteral("\r\n\r\nThe program goes on without it; what needs it will say so when you use it.");
    // A file that is not there at all is missing, not damaged.
    if (!QFileInfo::exists(AuxilFile(fileName))) {
        const QString text = QStringLiteral("%1 is missing: it is not in %2.").arg(fileName, AuxilPath);
        damagedFiles().insert(key, text);
        MsgBox(text + goesOn, vbOKOnly + vbExclamation, QStringLiteral("Missing file"));
        return;
    }
    const QString text = QStringLiteral("The disc looks damaged: %1 cannot be read.").arg(fileName);
    damagedFiles().insert(key, text + QLatin1Char(' ') + reason);
    MsgBox(text + QStringLiteral("\r\n\r\n") + reason + goesOn, vbOKOnly + vbExclamation, QStringLiteral("Damaged disc"));
}

QString DamagedFileText(const QString& fileName)
{
    return damagedFiles().value(fileName.toLower());
}

void ForgetDamagedFiles()
{
    damagedFiles().clear();
}

bool FollowsFromDamage(const VbError& error)
{
    return error.number() == jet::jeterr::CannotOpenDatabase ||
           (error.number() == jet::jeterr::TableNotFound && !damagedFiles().isEmpty());
}

bool DictionariesUsable(const QString& feature, std::initializer_list<const jet::ConnectionPtr*> dictionaries)
{
    for (const jet::ConnectionPtr* dictionary : dictionaries) {
        if (*dictionary && (*dictionary)->State() != jet::adStateOpen && !jet::OpenFailureOf(**dictionary).isEmpty()) {
            MsgBox(feature + QStringLiteral(" cannot be shown.\r\n\r\n") + jet::OpenFailureOf(**dictionary),
                   vbOKOnly + vbExclamation, QStringLiteral("Damaged disc"));
            return false;
        }
    }
    return true;
}

QString UnreadableReason(const QString& path)
{
    auto probe = jet::Connection::create();
    try {
        probe->Open(path, jet::adModeRead);
        jet::CheckIntegrity(*probe);
    } catch (const VbError& e) {
        return e.description();
    }
    return {};
}

} // namespace nelbo
