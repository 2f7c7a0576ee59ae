// The second edition on a copy of the sample disc, driven through its menus: from the main
// window alone and with its chooser in front.

#include "../shell/discfixture.h"
#include "menuwalk.h"

#include "app/programwindows.h"
#include "refdata/datalocation.h"
#include "shell/mainmenus.h"

#include <QToolButton>
#include "shell/startup.h"

using namespace nelbo;

class TestMenuWalkVkd : public QObject {
    Q_OBJECT

    std::unique_ptr<test::DiscCopy> disc;
    test::MenuWalk walk;

private slots:
    void initTestCase()
    {
        InstallProgramWindows();
        disc = test::startOnDiscCopy(QStringLiteral("VKD2002"), QStringLiteral("VKD2002"));
        if (!disc)
            QSKIP("the build has not made the sample disc");
        QVERIFY(LoadMainForm());
        QVERIFY(VKDFlag);
        MainForm().show();
    }

    void cleanup()
    {
        test::closeAllBut(nullptr);
    }

    void everyEntryDoesSomethingVisible_data()
    {
        QTest::addColumn<bool>("chooser");
        QTest::newRow("main") << false;
        QTest::newRow("chooser") << true;
    }
    void everyEntryDoesSomethingVisible()
    {
        QFETCH(bool, chooser);
        if (!chooser) {
            walk.run({});
            return;
        }
        walk.run([]() -> QWidget* {
            MainForm().cmdMain(1)->click(); // the start panel's search button
            test::settle();
            for (QWidget* window : LoadedWindows())
                if (window->inherits("nelbo::frmDataSetVKD") && window->isVisible())
                    return window;
            return nullptr;
        });
    }
};

NELBO_TEST_MAIN(TestMenuWalkVkd)
#include "moc_menuwalk.cpp"
#include "tst_menuwalkvkd.moc"
