/*
 * Waits on a QSignalSpy, named through a type alias, for the sender's destroyed signal.
 */
using Spy = QSignalSpy;

void f(QObject& sender)
{
    Spy spy(&sender, &QObject::destroyed);
    QVERIFY(spy.wait());
}
