// Waits on a spy held by a unique_ptr inside a vector.
void f(QObject& sender)
{
    std::vector<std::unique_ptr<QSignalSpy>> spies;
    spies.push_back(std::make_unique<QSignalSpy>(&sender, &QObject::destroyed));
    QVERIFY(spies.front() -> wait ());
}
