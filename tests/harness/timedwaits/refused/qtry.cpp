// Retries the check on done under QTRY_VERIFY's default five-second timeout.
void f(const bool& done)
{
    QTRY_VERIFY(done);
}
