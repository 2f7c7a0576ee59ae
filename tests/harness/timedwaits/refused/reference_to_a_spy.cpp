// Waits on the spy through a reference bound to it.
void f(QObject& sender)
{
    QSignalSpy spy(&sender, &QObject::destroyed);
    auto& same = spy;
    QVERIFY(same.wait());
}
