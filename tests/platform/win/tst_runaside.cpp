// Work run aside: it runs on a thread of its own while the program's thread keeps running its
// timers and tells progress; what the work throws reaches the caller; off the program's thread
// the work runs in place. A writer aside that is slow to take the next piece (a slow disk)
// keeps the caller's turns coming, and a stop asked for in one of them hands nothing over; so
// does one slow to write the last piece.
// While events are held (clean-up as a save fails), none runs however long the work takes.

#include "platform/win/asidewriter.h"
#include "platform/win/errnums.h"
#include "platform/win/runaside.h"
#include "platform/win/vberror.h"
#include "testsupport.h"
#include "vberrorcheck.h"

#include <QTimer>

#include <atomic>
#include <thread>

using namespace nelbo;

namespace {

// Waits, off the program's thread, until `flag` is set.
void waitFor(const std::atomic<bool>& flag)
{
    while (!flag)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

} // namespace

class TestRunAside : public QObject {
    Q_OBJECT

private slots:
    void timersRunWhileTheWorkWaits()
    {
        std::atomic<bool> timerRan = false;
        QTimer::singleShot(0, this, [&timerRan] { timerRan = true; });
        std::thread::id worker;
        RunAside([&] {
            worker = std::this_thread::get_id();
            waitFor(timerRan); // ends only once the program's thread has run its timer
        });
        QVERIFY(timerRan);
        QVERIFY(worker != std::this_thread::get_id());
    }

    void progressIsPolledAndTheWorksErrorReachesTheCaller()
    {
        std::atomic<bool> polled = false;
        QVERIFY_VBERROR(RunAside(
                            [&polled] {
                                waitFor(polled);
                                throw VbError(err::PathNotFound, QStringLiteral("Path not found"));
                            },
                            [&polled] { polled = true; }),
                        err::PathNotFound);
        QVERIFY(polled);
    }

    void aSlowWriterKeepsTheTurnsComing_data()
    {
        QTest::addColumn<bool>("stopped");
        QTest::newRow("waits on") << false;
        QTest::newRow("stopped while it waits") << true;
    }
    void aSlowWriterKeepsTheTurnsComing()
    {
        QFETCH(bool, stopped);
        std::atomic<bool> release = false;
        std::vector<int> written;
        {
            AsideWriter<int> writer([&](int& piece) {
                waitFor(release); // the disk takes its time with the first piece
                written.push_back(piece);
            });
            int first = 1, second = 2, third = 3;
            QVERIFY(writer.hand(first));
            QVERIFY(writer.hand(second)); // waits beside the one being written
            int turns = 0;
            const bool handed = writer.hand(third, [&] {
                if (++turns == 3)
                    release = true;
                return !(stopped && turns == 3);
            });
            QCOMPARE(turns >= 3, true);
            QCOMPARE(handed, !stopped);
            if (stopped)
                QCOMPARE(third, 3); // nothing handed over
            writer.finish();
        }
        QCOMPARE(written, stopped ? std::vector<int>({1, 2}) : std::vector<int>({1, 2, 3}));
    }

    // Waiting for the last piece to be written keeps the turns coming too, and hears a stop.
    void aSlowLastPieceKeepsTheTurnsComing_data()
    {
        QTest::addColumn<bool>("stopped");
        QTest::newRow("waits on") << false;
        QTest::newRow("stopped while it waits") << true;
    }
    void aSlowLastPieceKeepsTheTurnsComing()
    {
        QFETCH(bool, stopped);
        std::atomic<bool> release = false;
        AsideWriter<int> writer([&](int&) { waitFor(release); });
        int last = 1;
        QVERIFY(writer.hand(last));
        int turns = 0;
        const bool finished = writer.finish([&] {
            if (++turns == 3 && !stopped)
                release = true;
            return !(stopped && turns == 3);
        });
        QCOMPARE(turns >= 3, true);
        QCOMPARE(finished, !stopped);
        release = true; // a stopped writer still ends its piece
    }

    void whileEventsAreHeldNoneRuns()
    {
        std::atomic<bool> timerRan = false;
        QTimer::singleShot(0, this, [&timerRan] { timerRan = true; });
        {
            const EventsHeld held;
            RunAside([] { std::this_thread::sleep_for(std::chrono::milliseconds(50)); });
            QVERIFY(!timerRan);
        }
        RunAside([&timerRan] { waitFor(timerRan); });
        QVERIFY(timerRan);
    }

    void offTheProgramsThreadTheWorkRunsInPlace()
    {
        std::thread::id caller;
        std::thread::id worker;
        std::thread other([&] {
            caller = std::this_thread::get_id();
            RunAside([&worker] { worker = std::this_thread::get_id(); });
        });
        other.join();
        QCOMPARE(worker, caller);
    }
};

NELBO_TEST_MAIN(TestRunAside)
#include "tst_runaside.moc"
