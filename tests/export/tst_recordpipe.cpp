// The pipe that hands a save's records to its writing thread: while the thread that fills it
// waits for the writer, it keeps turning (the windows answer), and every record arrives whole
// and in order; after a failed record nothing more is written.

#include "testsupport.h"

#include "export/recordpipe.h"

#include <QTest>

#include <atomic>
#include <thread>

using namespace nelbo;

class TestRecordPipe : public QObject {
    Q_OBJECT

private slots:
    // A writer that stalls (a slow disk, a busy machine) leaves the filling thread turning
    // instead of waiting on it: here the turns are what let the writer go on.
    void aStalledWriterLeavesTheFillerTurning()
    {
        constexpr int Records = 5000;
        std::atomic<bool> released = false;
        std::atomic<int> turns = 0;
        QList<QByteArray> written;
        {
            RecordPipe pipe(
                2,
                [&](const QByteArrayView* values) {
                    while (!released)
                        QThread::yieldCurrentThread();
                    written.append(values[0].toByteArray() + '|' +
                                   (values[1].isNull() ? QByteArray("<null>") : values[1].toByteArray()));
                    return true;
                },
                {},
                [&] {
                    if (++turns == 3)
                        released = true;
                });
            for (int r = 0; r < Records; ++r) {
                pipe.set(0, QByteArray::number(r));
                if (r % 2)
                    pipe.set(1, QByteArrayView("", 0));
                QVERIFY(pipe.endRecord());
            }
            QVERIFY(pipe.flush());
        }
        QVERIFY(turns >= 3);
        QCOMPARE(written.size(), Records);
        QCOMPARE(written.first(), QByteArray("0|<null>"));
        QCOMPARE(written[1], QByteArray("1|"));
        QCOMPARE(written.last(), QByteArray::number(Records - 1) + '|');
    }

    // Batches filled on other threads and records set one by one arrive in the order they
    // were handed over, whatever thread filled them.
    void batchesAndRecordsArriveInTheirOrder()
    {
        QList<QByteArray> written;
        {
            RecordPipe pipe(1, [&](const QByteArrayView* values) {
                written.append(values[0].toByteArray());
                return true;
            });
            int next = 0;
            for (int round = 0; round < 20; ++round) {
                for (int r = 0; r < round; ++r) {
                    pipe.set(0, QByteArray::number(next++));
                    QVERIFY(pipe.endRecord());
                }
                std::unique_ptr<RecordBatch> batch;
                std::thread([&] {
                    batch = pipe.newBatch();
                    for (int r = 0; r < 3 * round; ++r) {
                        batch->set(0, QByteArray::number(next++));
                        batch->endRecord();
                    }
                }).join();
                QVERIFY(pipe.handOver(std::move(batch)));
            }
            QVERIFY(pipe.flush());
        }
        QCOMPARE(written.size(), 4 * (19 * 20 / 2));
        for (qsizetype i = 0; i < written.size(); ++i)
            QCOMPARE(written[i], QByteArray::number(i));
    }

    void nothingIsWrittenAfterAFailedRecord()
    {
        QList<QByteArray> written;
        RecordPipe pipe(1, [&](const QByteArrayView* values) {
            written.append(values[0].toByteArray());
            return written.size() < 3;
        });
        for (int r = 0; r < 2000; ++r) {
            pipe.set(0, QByteArray::number(r));
            pipe.endRecord();
        }
        QVERIFY(!pipe.flush());
        QCOMPARE(written, QList<QByteArray>({"0", "1", "2"}));
    }
};

NELBO_TEST_MAIN(TestRecordPipe)
#include "tst_recordpipe.moc"
