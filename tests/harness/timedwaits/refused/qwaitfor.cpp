// Waits for done through QTest::qWaitFor, whose default timeout is five seconds.
void f(const bool& done)
{
    QVERIFY(QTest::qWaitFor([&] { return done; }));
}
