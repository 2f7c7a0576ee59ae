// Waits on a spy through a generic lambda that accepts any type.
void f(QObject& sender)
{
    const auto waitOn = [](auto& anything) { return anything.wait(); };
    QSignalSpy spy(&sender, &QObject::destroyed);
    QVERIFY(waitOn(spy));
}
