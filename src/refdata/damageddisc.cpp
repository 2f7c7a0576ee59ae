/*
 * Keeps a process-wide record of data files found missing or damaged, and tells the user about
 * each one once. ReportDamagedFile records a file and shows a message at once. While a
 * MissingFilesTogether exists, missing names are gathered instead and shown together by tell().
 * The feature checks reuse the recorded texts rather than probing again. UnreadableTitle chooses a
 * message title by matching a text against what was recorded, and ForgetDamagedFiles clears the
 * record.
 */
#include "refdata/damageddisc.h"

#include "platform/jet/database.h"
#include "platform/jet/opening.h"
#include "platform/jet/sqlite.h"
#include "platform/win/dialogs.h"
#include "refdata/datalocation.h"
#include "refdata/dictionarycontents.h"
#include "refdata/homefolder.h"

#include <QFileInfo>

#include <algorithm>
#include <optional>

namespace nelbo {

namespace {

struct UnreadableFile {
    QString text;         // what says that the file cannot be read
    bool missing = false; // it is not there at all
};

// By file name in lower case.
QMap<QString, UnreadableFile>& damagedFiles()
{
    // Keyed by lower-cased name, so a file recorded as "Data.MDB" is found again as "data.mdb".
    static QMap<QString, UnreadableFile> files;
    return files;
}

// The missing files not yet told, while they are told together; nothing otherwise.
std::optional<QStringList>& missingUntold()
{
    // Holds a list only from a MissingFilesTogether's construction until its tell or destruction.
    static std::optional<QStringList> files;
    return files;
}

QString missingText(const QString& fileName)
{
    return QStringLiteral("%1 is missing: it is not in %2.").arg(fileName, AuxilPath);
}

QString goesOnWithout(const QString& what)
{
    return QStringLiteral("\r\n\r\nThe program goes on without %1; what needs %1 will say so when you use it.").arg(what);
}

QString damagedText(const QString& fileName)
{
    return QStringLiteral("The disc looks damaged: %1 cannot be read.").arg(fileName);
}

void cannotBeShown(const QString& feature, const QString& why, const QString& title)
{
    MsgBox(feature + QStringLiteral(" cannot be shown.\r\n\r\n") + why, vbOKOnly + vbExclamation, title);
}

void tellMissing(const QStringList& fileNames)
{
    // An empty list shows nothing. One name gets the singular wording, and several names are
    // listed one per line.
    if (fileNames.size() == 1)
        MsgBox(missingText(fileNames.first()) + goesOnWithout(QStringLiteral("it")),
               vbOKOnly + vbExclamation, QStringLiteral("Missing file"));
    else if (fileNames.size() > 1)
        MsgBox(QStringLiteral("These files are missing: they are not in %1.\r\n\r\n%2")
                       .arg(AuxilPath, fileNames.join(QStringLiteral("\r\n"))) +
                   goesOnWithout(QStringLiteral("them")),
               vbOKOnly + vbExclamation, QStringLiteral("Missing files"));
}

// Whether `text` is what was said of a file that is not there at all.
bool toldMissing(const QString& text)
{
    const auto& files = damagedFiles();
    return std::any_of(files.cbegin(), files.cend(),
                       [&text](const UnreadableFile& file) { return file.missing && file.text == text; });
}

} // namespace

void ReportDamagedFile(const QString& fileName, const QString& reason)
{
    // Each file is told at most once until ForgetDamagedFiles clears the record.
    const QString key = fileName.toLower();
    if (damagedFiles().contains(key))
        return;
    // A file that is not there at all is missing, not damaged.
    if (!QFileInfo::exists(AuxilFile(fileName))) {
        // A missing entry stores the bare missing text, so toldMissing can recognise it later by
        // exact comparison.
        damagedFiles().insert(key, {missingText(fileName), true});
        if (missingUntold())
            *missingUntold() << fileName;
        else
            tellMissing({fileName});
        return;
    }
    const QString text = damagedText(fileName);
    // A damaged entry stores the text with the reason appended, which is what DamagedFileText
    // later returns.
    damagedFiles().insert(key, {text + QLatin1Char(' ') + reason});
    MsgBox(text + QStringLiteral("\r\n\r\n") + reason + goesOnWithout(QStringLiteral("it")), vbOKOnly + vbExclamation,
           QStringLiteral("Damaged disc"));
}

MissingFilesTogether::MissingFilesTogether()
{
    // emplace starts an empty list, which switches ReportDamagedFile into gathering missing names.
    missingUntold().emplace();
}

MissingFilesTogether::~MissingFilesTogether()
{
    // Ends gathering; names gathered but never passed to tell are dropped without a message.
    missingUntold().reset();
}

void MissingFilesTogether::tell()
{
    // Gathering is cleared before the message is shown, so files reported afterwards are told on
    // their own again.
    const QStringList files = missingUntold().value_or(QStringList());
    missingUntold().reset();
    tellMissing(files);
}

QString DamagedFileText(const QString& fileName)
{
    // A file that was never recorded gives an empty text.
    return damagedFiles().value(fileName.toLower()).text;
}

void ForgetDamagedFiles()
{
    damagedFiles().clear();
}

bool FollowsFromDamage(const VbError& error)
{
    // A query that reaches a damaged file through a link meets the damage told already.
    return error.number() == jet::jeterr::CannotOpenDatabase ||
           ((error.number() == jet::jeterr::TableNotFound || error.number() == jet::jeterr::NoValue ||
             jet::isDamageError(error)) &&
            !damagedFiles().isEmpty());
}

QString UnreadableDictionaryText(const jet::ConnectionPtr& dictionary)
{
    // Gives an empty text for a null or open connection, and the open failure text otherwise.
    return dictionary && dictionary->State() != jet::adStateOpen ? jet::OpenFailureOf(*dictionary) : QString();
}

QString UnreadableTitle(const QString& why)
{
    // A recorded missing text is checked first, then the home-folder-full text. Anything else, the
    // empty text included, is titled as disc damage.
    if (toldMissing(why))
        return QStringLiteral("Missing file");
    if (!why.isEmpty() && why == HomeFullText())
        return HomeFullTitle();
    return QStringLiteral("Damaged disc");
}

void SayUnreadable(const QString& text, const QMap<QString, QStringList>& whatByReason)
{
    if (whatByReason.isEmpty())
        return;
    QString said = text;
    // The title starts from the first reason and falls back to "Damaged disc" as soon as any
    // reason would be titled differently, as a missing file listed with a damaged one would.
    QString title = UnreadableTitle(whatByReason.firstKey());
    for (auto it = whatByReason.cbegin(); it != whatByReason.cend(); ++it) {
        // Each reason gets its own paragraph: the things it affects, joined by commas, then the
        // reason itself.
        said += QStringLiteral("\r\n\r\n") + it.value().join(QStringLiteral(", ")) + QStringLiteral(": ") + it.key();
        if (UnreadableTitle(it.key()) != title)
            title = QStringLiteral("Damaged disc");
    }
    MsgBox(said, vbOKOnly + vbExclamation, title);
}

bool DictionariesUsable(const QString& feature, std::initializer_list<const jet::ConnectionPtr*> dictionaries)
{
    for (const jet::ConnectionPtr* dictionary : dictionaries) {
        // Stops at the first unreadable dictionary, so at most one message is shown.
        if (const QString why = UnreadableDictionaryText(*dictionary); !why.isEmpty()) {
            cannotBeShown(feature, why, UnreadableTitle(why));
            return false;
        }
    }
    return true;
}

bool SourceFileUsable(const QString& feature, const QString& path)
{
    const QString fileName = QFileInfo(path).fileName();
    // A recorded text is reused first, with its title; only a file not yet recorded is checked on
    // disc.
    QString why = DamagedFileText(fileName);
    QString title = UnreadableTitle(why);
    if (why.isEmpty()) {
        if (!QFileInfo::exists(path)) {
            // Names the folder of the path that was given, which may differ from the auxiliary
            // folder.
            why = QStringLiteral("%1 is missing: it is not in %2.").arg(fileName, QFileInfo(path).absolutePath());
            title = QStringLiteral("Missing file");
        } else if (const QString reason = UnreadableReason(path); !reason.isEmpty()) {
            // A copy of it that the user's folders cannot take is no fault of the disc.
            why = HomeUnwritableText(reason);
            // An empty result means the reason has nothing to do with the user's folders, so it is
            // told as disc damage.
            if (why.isEmpty())
                why = damagedText(fileName) + QLatin1Char(' ') + reason;
            else
                title = HomeFullTitle();
        } else {
            return true;
        }
    }
    cannotBeShown(feature, why, title);
    return false;
}

bool SaidUnshowable(const QString& feature, const jet::ConnectionPtr& source, const VbError& error)
{
    // A Jet file is read from its cache, which is dropped when found damaged and made again at
    // the file's next open: that is no damage of the disc.
    const bool readsTheDisc = source && source->State() == jet::adStateOpen && !source->database()->isJet();
    if (readsTheDisc && jet::isDamageError(error))
        cannotBeShown(feature, damagedText(QFileInfo(source->filePath()).fileName()) + QLatin1Char(' ') + error.description(),
                      QStringLiteral("Damaged disc"));
    else if (const QString home = HomeUnwritableText(error.description()); !home.isEmpty())
        cannotBeShown(feature, home, HomeFullTitle());
    else
        return false;
    // True means a message was shown; false leaves the error for the caller to handle.
    return true;
}

QString UnreadableReason(const QString& path)
{
    auto probe = jet::Connection::create();
    try {
        // Both the open and the integrity check signal problems by throwing, and the error's
        // description becomes the reason.
        probe->Open(path, jet::adModeRead);
        jet::CheckIntegrity(*probe);
    } catch (const VbError& e) {
        return e.description();
    }
    // After a clean open the contents check decides; an empty result counts as usable, as
    // SourceFileUsable treats an empty reason.
    return ContentsFault(QFileInfo(path).fileName(), probe);
}

} // namespace nelbo
