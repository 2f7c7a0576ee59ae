// Waits for readable output from the child, passing -10 rather than -1.
void f(QProcess& child)
{
    QVERIFY(child.waitForReadyRead( -10 ));
}
