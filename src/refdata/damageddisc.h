#pragma once
// Files of the disc that cannot be read (damaged, truncated, unreadable or missing
// dictionaries): each is reported once per start-up, in one box that names it, and the
// start-up goes on without it; whatever needs it later says so when it is used.

#include "platform/jet/connection.h"
#include "platform/win/vberror.h"

#include <QMap>
#include <QString>
#include <QStringList>
#include <initializer_list>

namespace nelbo {

// Shows, once per start-up, that `fileName` (a file of the auxiliary folder) cannot be read
// and why, or that it is missing when it is not there at all.
void ReportDamagedFile(const QString& fileName, const QString& reason);

// While one lives, the files found missing wait to be named together in one box by `tell`,
// not in a box each: a disc of another edition lacks many at once. Files left untold when it
// ends (a start-up stopped by an error) are still known to `DamagedFileText`.
class MissingFilesTogether {
public:
    MissingFilesTogether();
    ~MissingFilesTogether();
    MissingFilesTogether(const MissingFilesTogether&) = delete;
    MissingFilesTogether& operator=(const MissingFilesTogether&) = delete;
    // Names the files found missing so far, in one box; later ones are told as they are found.
    void tell();
};

// What a feature that needs `fileName` says when it is used: empty when the file was not
// reported as damaged.
QString DamagedFileText(const QString& fileName);

// Forgets the reports, before the dictionaries are opened again.
void ForgetDamagedFiles();

// An error that only follows from a file already reported as damaged: a query on a
// dictionary that could not be opened, on a table or column that a damaged file should have
// held, or on a damaged file's pages reached through a link.
bool FollowsFromDamage(const VbError& error);

// What a feature that needs the dictionary says when it could not be opened (a damaged file,
// a full home folder); empty when it is open, or was never to be opened in this edition.
QString UnreadableDictionaryText(const jet::ConnectionPtr& dictionary);

// The title of a box that says `why` something cannot be read: the disc's damage, a missing
// file, or a home folder that cannot take what the program keeps there.
QString UnreadableTitle(const QString& why);

// Says, in one box, `text` ("Some names cannot be shown: ...") and each reason with what it
// keeps out, titled by the reason they share (a full home folder is no damage of the disc), as
// damage of the disc when they differ. Nothing when there is none.
void SayUnreadable(const QString& text, const QMap<QString, QStringList>& whatByReason);

// True when every dictionary connection of the list that this edition opens could be opened;
// otherwise says that `feature` cannot be had, naming the first file that cannot be read.
bool DictionariesUsable(const QString& feature, std::initializer_list<const jet::ConnectionPtr*> dictionaries);

// True when the database at `path`, which `feature` reads whole (a report's table), can be read
// as it reads it; otherwise says that `feature` cannot be shown, naming the file and why.
bool SourceFileUsable(const QString& feature, const QString& path);

// Says, in one box, that `feature` cannot be shown, when `error`, met while reading `source`, is
// the damage of the disc's file that it reads, or a write that the full or read-only home folder
// refused; false, saying nothing, for any other error.
bool SaidUnshowable(const QString& feature, const jet::ConnectionPtr& source, const VbError& error);

// Why the database at `path` cannot be opened, is damaged, or (a dictionary) does not hold
// what the program reads from it (dictionarycontents.h); empty when it opens whole.
QString UnreadableReason(const QString& path);

} // namespace nelbo
