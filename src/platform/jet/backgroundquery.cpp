/*
 * Runs one query on a thread and connection of its own, and reports back through an end state
 * guarded by a mutex and a condition variable. The constructor starts the thread at once. run
 * opens a read-only connection, attaches the links, registers the connection so that stop can
 * interrupt it, and steps the statement into the row taker; at the end it records whether the
 * statement prepared and any error, then signals. runInBackground starts all parts together and
 * waits on each; when the user stops one, it stops and drains every part before throwing, and
 * otherwise decides between false and a query error only after all have ended.
 */
#include "platform/jet/backgroundquery.h"

#include "platform/jet/links.h"
#include "platform/jet/sqlite.h"
#include "platform/win/errnums.h"

#include <chrono>
#include <memory>
#include <sqlite3.h>

namespace nelbo::jet {

namespace {

QueryWaiter& installedWaiter()
{
    // A function-local static, made on first use; setQueryWaiter replaces it in place.
    static QueryWaiter waiter;
    return waiter;
}

} // namespace

BackgroundQuery::BackgroundQuery(const Database& database, QString what, QString sql, RowTaker take, qint64 expectedRows,
                                 SetUp setUp, Finisher finish)
    : m_what(std::move(what)), m_sql(std::move(sql)), m_path(database.path()), m_enginePath(database.enginePath()),
      m_jet(database.isJet()), m_take(std::move(take)), m_setUp(std::move(setUp)), m_finish(std::move(finish)),
      m_expectedRows(expectedRows)
{
    // The thread starts in the constructor's body, after every member is initialised, so run sees
    // a complete object.
    m_thread = std::thread([this] { run(); });
}

BackgroundQuery::~BackgroundQuery()
{
    // Stopping before the join interrupts a running query instead of waiting for all of its rows.
    stop();
    if (m_thread.joinable())
        m_thread.join();
}

bool BackgroundQuery::waitFor(int ms)
{
    std::unique_lock lock(m_mutex);
    if (ms < 0) {
        m_endedSignal.wait(lock, [this] { return m_ended; });
        return true;
    }
    return m_endedSignal.wait_for(lock, std::chrono::milliseconds(ms), [this] { return m_ended; });
}

void BackgroundQuery::stop()
{
    // The flag is set before the lock is taken, so the row loop and the progress handler see it
    // even when no connection is registered.
    m_stopping = true;
    const std::lock_guard lock(m_mutex);
    if (m_running)
        sqlite3_interrupt(m_running);
}

int BackgroundQuery::percent() const
{
    const qint64 rows = m_rows.load();
    // Zero rows reads as unknown rather than 0%; with 1000 expected, 250 taken gives 25, and 1200
    // taken is capped at 100.
    if (m_expectedRows <= 0 || rows == 0)
        return -1;
    return int(qMin<qint64>(100, rows * 100 / m_expectedRows));
}

void BackgroundQuery::run()
{
    // Stop reaches the connection only while it steps: it is made and closed on this thread.
    class Running {
    public:
        Running(BackgroundQuery& query, sqlite3* handle) : m_query(query)
        {
            const std::lock_guard lock(m_query.m_mutex);
            m_query.m_running = handle;
        }
        ~Running()
        {
            const std::lock_guard lock(m_query.m_mutex);
            m_query.m_running = nullptr;
        }
        Running(const Running&) = delete;
        Running& operator=(const Running&) = delete;

    private:
        BackgroundQuery& m_query;
    };

    bool prepared = false;
    std::optional<VbError> error;
    try {
        Database reader(openSqliteHandle(m_enginePath, true), m_path, m_enginePath, true, m_jet);
        attachLinks(reader);
        // Declared after reader, so it unregisters the handle before the connection closes at the
        // end of the try block.
        const Running running(*this, reader.handle());
        // A stop asked for just before a step begins is not lost to that step's start.
        sqlite3_progress_handler(
            reader.handle(), 1000,
            [](void* query) { return static_cast<BackgroundQuery*>(query)->m_stopping.load() ? 1 : 0; }, this);
        if (m_setUp)
            m_setUp(reader.handle());
        std::optional<Statement> statement;
        try {
            statement.emplace(reader.handle(), m_sql);
            prepared = true;
        } catch (const VbError&) {
            // Left to the caller's connection, which names what is wrong.
        }
        // m_rows counts only rows already given to the taker, which percent reads from the
        // program's thread.
        while (prepared && !m_stopping && statement->step()) {
            m_take(statement->get());
            ++m_rows;
        }
        // The finisher is skipped after a stop or a failed prepare; it gets the live flag so it
        // can end early when stopped later.
        if (prepared && !m_stopping && m_finish)
            m_finish(m_stopping);
    } catch (const VbError& e) {
        error = e;
    } catch (const std::exception& e) {
        error = VbError(err::JetUnspecified, QStringLiteral("The query failed: %1").arg(QString::fromLocal8Bit(e.what())));
    }
    // Results are published together under the mutex after the connection is gone, so a wait that
    // sees m_ended also sees m_prepared and m_error.
    const std::lock_guard lock(m_mutex);
    m_prepared = prepared;
    m_error = std::move(error);
    m_ended = true;
    m_endedSignal.notify_all();
}

void setQueryWaiter(QueryWaiter waiter)
{
    installedWaiter() = std::move(waiter);
}

bool runInBackground(const Database& database, const QString& what, const QString& sql,
                     const BackgroundQuery::RowTaker& take, qint64 expectedRows, const BackgroundQuery::Finisher& finish)
{
    return runInBackground(database, what, {BackgroundPart{sql, take, expectedRows, {}, finish}});
}

bool runInBackground(const Database& database, const QString& what, const std::vector<BackgroundPart>& parts)
{
    std::vector<std::unique_ptr<BackgroundQuery>> queries;
    for (const BackgroundPart& part : parts)
        queries.push_back(
            std::make_unique<BackgroundQuery>(database, what, part.sql, part.take, part.expectedRows, part.setUp, part.finish));
    const QueryWaiter waiter = installedWaiter();
    for (const auto& query : queries) {
        // The parts are waited on in order, and a false answer for any one of them cancels them
        // all.
        if (!(waiter ? waiter(*query) : query->waitFor(-1))) {
            for (const auto& each : queries)
                each->stop();
            // Every part is drained before the throw, so no taker is still running when the caller
            // catches the cancellation.
            for (const auto& each : queries)
                each->waitFor(-1);
            throw VbError(err::OperationCancelled, QStringLiteral("Operation has been cancelled by the user."));
        }
    }
    for (const auto& query : queries) {
        // A waiter may answer true before its query has ended, so each is waited for in full
        // before its fields are read.
        query->waitFor(-1);
        const std::lock_guard lock(query->m_mutex);
        // A part that failed to prepare wins over errors in other parts: false comes back before
        // any error is thrown.
        if (!query->m_prepared)
            return false;
    }
    for (const auto& query : queries)
        if (query->m_error)
            throw *query->m_error;
    return true;
}

} // namespace nelbo::jet
