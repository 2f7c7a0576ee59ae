/*
 * Checks Collection<T>, a keyed list whose values keep the order they were added in and are read
 * by 1-based position or by a key compared without case. Bad calls throw a VbError carrying a
 * number, and errorOf turns such a throw into that number so the data-driven rows can compare it.
 */
#include "platform/win/collection.h"
#include "testsupport.h"

using nelbo::Collection;
using nelbo::VbError;

class TestCollection : public QObject {
    Q_OBJECT

private:
    // Returns the number of the VbError thrown by action, or 0 when it throws nothing.
    static long errorOf(const std::function<void()>& action)
    {
        try {
            action();
        } catch (const VbError& e) {
            return e.number();
        }
        return 0;
    }

private slots:
    void keysIgnoreCase_data()
    {
        QTest::addColumn<QString>("added");
        QTest::addColumn<QString>("asked");
        QTest::newRow("same") << "TL" << "TL";
        QTest::newRow("lower") << "TL" << "tl";
        QTest::newRow("mixed") << "GeoRef" << "GEOREF";
        // Case folding applies beyond ASCII.
        QTest::newRow("non-ascii") << QStringLiteral("Ñandú") << QStringLiteral("ñANDÚ");
    }
    void keysIgnoreCase()
    {
        QFETCH(QString, added);
        QFETCH(QString, asked);
        Collection<int> c;
        c.Add(7, added);
        QVERIFY(c.Contains(asked));
        QCOMPARE(c.Item(asked), 7);
        // Key returns the key in the case it was added with.
        QCOMPARE(c.Key(1), added);
    }

    void orderAndPositions()
    {
        Collection<QString> c;
        c.Add("a", "k1");
        c.Add("b", "k2");
        c.Add("c", "k3");
        QCOMPARE(c.Count(), 3);
        QCOMPARE(c.Item(1), QString("a"));
        QCOMPARE(c.Item(3), QString("c"));
        // Removing by key ignores case and moves later values down one position.
        c.Remove("K2");
        QCOMPARE(c.Count(), 2);
        QCOMPARE(c.Item(2), QString("c"));
        QCOMPARE(c.Item("k3"), QString("c"));
        QStringList seen;
        for (const QString& v : c)
            seen << v;
        QCOMPARE(seen, QStringList({"a", "c"}));
        c.Remove(1);
        QCOMPARE(c.Item(1), QString("c"));
    }

    // Each row's action is an index into the actions array built in errors.
    void errors_data()
    {
        QTest::addColumn<int>("action");
        QTest::addColumn<long>("number");
        QTest::newRow("duplicate key, other case") << 0 << 457L;
        QTest::newRow("missing key") << 1 << 5L;
        QTest::newRow("position 0") << 2 << 5L;
        QTest::newRow("position past the end") << 3 << 5L;
        QTest::newRow("remove missing key") << 4 << 5L;
    }
    void errors()
    {
        QFETCH(int, action);
        QFETCH(long, number);
        Collection<int> c;
        c.Add(1, "one");
        const std::function<void()> actions[] = {
            [&] { c.Add(2, "ONE"); },
            [&] { c.Item("two"); },
            [&] { c.Item(0); },
            [&] { c.Item(2); },
            [&] { c.Remove("two"); },
        };
        QCOMPARE(errorOf(actions[action]), number);
        // A failing call leaves the collection as it was.
        QCOMPARE(c.Count(), 1);
        QCOMPARE(c.Item("one"), 1);
    }
};

NELBO_TEST_MAIN(TestCollection)
#include "tst_collection.moc"
