// Calls QSignalSpy::wait with a 1000 ms timeout through a pointer to that member.
void f(QObject& sender)
{
    QSignalSpy spy(&sender, &QObject::destroyed);
    const auto waiting = &QSignalSpy :: wait;
    QVERIFY((spy.*waiting)(1000));
}
