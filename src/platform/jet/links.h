#pragma once
// Linked tables: a database records, in its table nelbo_links, tables of other database files
// that queries on it may name. A Jet file cannot be written, so its links live in a small
// store in the cache folder, keyed by the file's path; links that Jet files carry themselves
// are read with the file. When a database opens, each source file is attached read-only.

#include <QList>
#include <QString>

namespace nelbo::jet {

class Database;

struct Link {
    QString name;        // the name queries use
    QString source;      // the database file holding the table
    QString sourceTable; // the table's name there
};

inline constexpr char kLinksTable[] = "nelbo_links";

QList<Link> linksOf(const Database& database);
void attachLinks(Database& database);

// Throws 3012 when the holder has a table or link named `name`.
void requireFreeName(const QString& holderPath, const QString& name);

// Records a link in the holder (a SQLite file) or in the store beside a Jet holder.
// Throws 3012 when the holder has a table or link of that name.
void recordLink(const QString& holderPath, const Link& link);

// Where a recorded source is now: the path itself, or a file of the same name (without regard
// to case) in the holder's folder, as links written on another machine need. Empty when absent.
QString resolveLinkSource(const QString& recorded, const QString& holderFolder);

} // namespace nelbo::jet
