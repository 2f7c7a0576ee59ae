/*
 * Checks that StartProgram runs a program directly, with its arguments, in a given working folder,
 * and that OpenWithDesktop hands paths and addresses to the handler for their scheme.
 */
#include "platform/win/desktop.h"
#include "platform/win/programs.h"
#include "testsupport.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QStandardPaths>
#include <QUrl>

using namespace nelbo;

// Stands in for the desktop: records what it was asked to open.
class UrlCatcher : public QObject {
    Q_OBJECT
public:
    QList<QUrl> opened;
public slots:
    void open(const QUrl& url) { opened.append(url); }
};

class TestPrograms : public QObject {
    Q_OBJECT

private slots:
    void startsWithoutShellInWorkingFolder()
    {
        const QString touch = QStandardPaths::findExecutable(QStringLiteral("touch"));
        if (touch.isEmpty())
            QSKIP("no touch command here");
        test::TempFolder dir;
        // The argument holds shell characters; a file appearing under exactly that name shows it
        // reached the program as one argument with no shell reading it.
        QVERIFY(StartProgram(touch, {QStringLiteral("a;b $(x)")}, dir.path()));
        NELBO_TRY_VERIFY(QFileInfo::exists(dir.file(QStringLiteral("a;b $(x)"))));
        QVERIFY(!StartProgram(dir.file(QStringLiteral("no-such-program"))));
    }

    void opensFilesAndAddresses()
    {
        UrlCatcher catcher;
        for (const char* scheme : {"file", "https", "mailto"})
            QDesktopServices::setUrlHandler(QString::fromLatin1(scheme), &catcher, "open");
        // A plain path reaches the handler as a file URL, as checked below, while the addresses
        // pass through unchanged.
        QVERIFY(OpenWithDesktop(QStringLiteral("/disc/Help/Html/Maps/al.pdf")));
        QVERIFY(OpenWithDesktop(QStringLiteral("https://www.example.org/data?x=1")));
        QVERIFY(OpenWithDesktop(QStringLiteral("mailto:help@example.org")));
        // An empty target fails and reaches no handler, which the count of three confirms.
        QVERIFY(!OpenWithDesktop(QString()));
        QCOMPARE(catcher.opened.size(), 3);
        QCOMPARE(catcher.opened.at(0), QUrl::fromLocalFile(QStringLiteral("/disc/Help/Html/Maps/al.pdf")));
        QCOMPARE(catcher.opened.at(1).toString(), QStringLiteral("https://www.example.org/data?x=1"));
        QCOMPARE(catcher.opened.at(2).scheme(), QStringLiteral("mailto"));
        // The handlers are removed so that the catcher, which ends with this function, is no
        // longer called.
        for (const char* scheme : {"file", "https", "mailto"})
            QDesktopServices::unsetUrlHandler(QString::fromLatin1(scheme));
    }
};

NELBO_TEST_MAIN(TestPrograms)
#include "tst_programs.moc"
