#pragma once
// Linked tables: a database records, in its table nelbo_links, tables of other database files
// that queries on it may name. A Jet file cannot be written, and a disc's files must not be, so
// their links live outside them, in a small store in the user's data folder, keyed by the
// holder's path, size and time; links that Jet files carry themselves are read with the file.
// When a database opens, each source file is attached read-only.

#include <QList>
#include <QString>
#include <memory>

namespace nelbo::jet {

class Database;

struct Link {
    QString name;        // the name queries use
    QString source;      // the database file holding the table
    QString sourceTable; // the table's name there
};

inline constexpr char kLinksTable[] = "nelbo_links";
// The links a Jet file carries, as its cache holds them: under a name no Jet table can have.
inline constexpr char kJetLinksTable[] = "nelbo.links";

QList<Link> linksOf(const Database& database);
void attachLinks(Database& database);

// Throws 3012 when the holder has a table or link named `name`.
void requireFreeName(const QString& holderPath, const QString& name);

// Where a link is recorded: in the holder itself (a SQLite file the program may write), or
// outside it, leaving the holder untouched. Links of a Jet holder are always kept outside.
enum class LinkPlace { InHolder, Outside };

// Records a link. Throws 3012 when the holder has a table or link of that name. A link to be
// kept outside that the store cannot take (its disk full) still serves this run; the failure
// is thrown all the same.
void recordLink(const QString& holderPath, const Link& link, LinkPlace place);

// While one lives, the links that its thread keeps outside their holders go into one transaction
// of the store, which commit() writes at once, without waiting for the disk: a first start makes
// several. Until then they serve that thread's databases as stored ones do. commit() throws as
// recordLink does when the store cannot take them, which still serve this run; one left
// uncommitted commits as it goes, silently. Where the store cannot be opened, each link is
// written on its own. A store found damaged is made again, silently.
struct LinkBatchState;
class LinkStoreBatch {
public:
    LinkStoreBatch();
    ~LinkStoreBatch();
    LinkStoreBatch(const LinkStoreBatch&) = delete;
    LinkStoreBatch& operator=(const LinkStoreBatch&) = delete;
    void commit();

private:
    std::unique_ptr<LinkBatchState> m_state; // none where the store cannot be opened, or once committed
};

// Where a recorded source is now: the path itself, or a file of the same name (without regard
// to case) in the holder's folder, as links written on another machine need. Empty when absent.
QString resolveLinkSource(const QString& recorded, const QString& holderFolder);

} // namespace nelbo::jet
