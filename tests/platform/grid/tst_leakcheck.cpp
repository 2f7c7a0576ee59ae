// In the sanitizer build the leak check reads every thread's thread-local data. A block that
// dlopen placed on the heap (that of a library a Qt plugin brings in) has its bounds guessed,
// wrongly where it starts 16 bytes into a page, and the check then faults reading them: a program
// ended with "Tracer caught signal 11" or not, as the heap happened to place that block. The
// library that the JPEG plugin brings loads with each program, so its block lies in the static one.

#include "testsupport.h"

#include <QBuffer>
#include <QImage>
#include <QImageWriter>

#include <link.h>

namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr bool LeakChecked = true;
#else
constexpr bool LeakChecked = false;
#endif

// The objects whose thread-local block for this thread lies outside the static block, which ends
// at the thread pointer and is a few kilobytes long; a block on the heap is far from it.
QStringList blocksOutsideTheStaticOne()
{
    QStringList found;
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void* data) {
            constexpr quintptr StaticReach = 1 << 20;
            const auto end = reinterpret_cast<quintptr>(__builtin_thread_pointer());
            const auto block = reinterpret_cast<quintptr>(info->dlpi_tls_data);
            if (block && (block > end || end - block > StaticReach))
                static_cast<QStringList*>(data)->append(QString::fromLocal8Bit(info->dlpi_name));
            return 0;
        },
        &found);
    return found;
}

} // namespace

class TestLeakCheck : public QObject {
    Q_OBJECT

private slots:
    void pluginLibrariesKeepTheirThreadDataInTheStaticBlock()
    {
        QBuffer jpeg;
        jpeg.open(QIODevice::WriteOnly);
        QVERIFY(QImageWriter(&jpeg, "jpg").write(QImage(16, 16, QImage::Format_RGB32)));
        if (!LeakChecked)
            return; // nothing reads the blocks where they lie
        const QStringList outside = blocksOutsideTheStaticOne();
        QVERIFY2(outside.isEmpty(), qPrintable(outside.join(QStringLiteral(", "))));
    }
};

NELBO_TEST_MAIN(TestLeakCheck)
#include "tst_leakcheck.moc"
