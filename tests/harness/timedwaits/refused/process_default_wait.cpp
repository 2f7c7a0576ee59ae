// Waits for the child process to finish using waitForFinished's default 30-second timeout.
void f(QProcess& child)
{
    QVERIFY(child.waitForFinished());
}
