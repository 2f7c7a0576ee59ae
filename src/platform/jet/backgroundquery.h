#pragma once
// A query that can take longer than a frame (a count, a keyset, a sort or a filter of a large
// table) runs in a thread of its own on a read-only connection of its own, so that the
// program's thread keeps drawing its windows and taking Stop meanwhile. Each row of the
// result goes to a taker on the query's thread; the program's thread waits through the
// installed waiter (the shell shows progress and a Stop key; with none installed the wait
// simply blocks). The query sees the database's tables and links, not the temporary tables
// of the caller's connection.

#include "platform/jet/database.h"
#include "platform/win/vberror.h"

#include <QString>
#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace nelbo::jet {

struct BackgroundPart;

class BackgroundQuery {
public:
    // Called on the query's thread with each row of the result.
    using RowTaker = std::function<void(sqlite3_stmt* row)>;
    // Called on the query's thread with the query's own connection before the query is made.
    using SetUp = std::function<void(sqlite3* connection)>;
    // Called on the query's thread once every row is taken, for work on them that is not to
    // hold the program's thread; it should end soon once `stopping` is set.
    using Finisher = std::function<void(const std::atomic<bool>& stopping)>;

    // `what` names the work for the user ("Sorting the rows"); `expectedRows`, when above 0,
    // is how many rows the result should about have, for the share done.
    BackgroundQuery(const Database& database, QString what, QString sql, RowTaker take, qint64 expectedRows = 0,
                    SetUp setUp = {}, Finisher finish = {});
    // Stops a query still running and waits for its thread.
    ~BackgroundQuery();
    BackgroundQuery(const BackgroundQuery&) = delete;
    BackgroundQuery& operator=(const BackgroundQuery&) = delete;

    const QString& what() const { return m_what; }
    // Waits up to `ms` milliseconds (a negative wait has no end); true once the query has ended.
    bool waitFor(int ms);
    // Asks the query to end at once; it ends without its rows.
    void stop();
    // The share of the expected rows handed over so far (0 to 100); -1 while it is unknown.
    int percent() const;

private:
    friend bool runInBackground(const Database&, const QString&, const std::vector<BackgroundPart>&);
    void run();

    QString m_what;
    QString m_sql;
    QString m_path, m_enginePath;
    bool m_jet;
    RowTaker m_take;
    SetUp m_setUp;
    Finisher m_finish;
    qint64 m_expectedRows;
    std::atomic<qint64> m_rows{0};
    std::atomic<bool> m_stopping{false};

    std::mutex m_mutex;
    std::condition_variable m_endedSignal;
    bool m_ended = false;          // under m_mutex
    sqlite3* m_running = nullptr;  // under m_mutex: the connection while the query steps
    bool m_prepared = false;       // the connection knew every name of the query
    std::optional<VbError> m_error;
    std::thread m_thread;
};

// How the program's thread waits for a query: answers false when the user stopped it.
using QueryWaiter = std::function<bool(BackgroundQuery& query)>;
// Installs the waiter (an empty one restores the plain blocking wait).
void setQueryWaiter(QueryWaiter waiter);

// Runs `sql` on a connection of its own to `database`, handing each row to `take` on the
// query's thread, and returns once it has ended. False, with nothing taken, when that
// connection cannot run the query (it names an object only the caller's connection holds, or
// it is faulty): the caller runs it on its own connection. Throws 3712 when the user stopped
// it, and the query's own errors.
bool runInBackground(const Database& database, const QString& what, const QString& sql,
                     const BackgroundQuery::RowTaker& take, qint64 expectedRows = 0,
                     const BackgroundQuery::Finisher& finish = {});

// One of several queries run side by side, each with its own taker.
struct BackgroundPart {
    QString sql;
    BackgroundQuery::RowTaker take;
    qint64 expectedRows = 0;
    BackgroundQuery::SetUp setUp = {};
    BackgroundQuery::Finisher finish = {};
};
// Runs the parts at once, each on a connection of its own, and returns once all have ended;
// false, as above, when any of them cannot run there.
bool runInBackground(const Database& database, const QString& what, const std::vector<BackgroundPart>& parts);

} // namespace nelbo::jet
