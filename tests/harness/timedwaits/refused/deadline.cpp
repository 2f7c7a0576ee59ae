// Tries to take the mutex within a one-second deadline and verifies it was taken.
void f(QMutex& lock)
{
    QVERIFY(lock.tryLock(QDeadlineTimer(1000)));
}
