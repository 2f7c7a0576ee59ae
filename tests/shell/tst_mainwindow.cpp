#include "refdata/datalocation.h"
#include "shell/childwindows.h"
#include "shell/editions.h"
#include "shell/mainform.h"
#include "shell/mainmenus.h"
#include "shell/mainpanel.h"
#include "shell/progressbar.h"
#include "shell/statusbar.h"
#include "shell/windowlist.h"
#include "testsupport.h"

#include <QAction>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QToolButton>

using namespace nelbo;

namespace {

// A stand-in for a window of a later part of the program.
struct StandIn {
    QWidget* window;
    QMdiSubWindow* frame; // null for a window of its own
};

} // namespace

class TestMainWindow : public QObject {
    Q_OBJECT

    QList<QWidget*> standIns;

    StandIn load(const QString& tag, bool child = true, bool hidden = false)
    {
        auto* window = new QWidget;
        window->setWindowTitle(tag.isEmpty() ? QStringLiteral("untagged") : tag);
        RegisterLoadedWindow(window, tag);
        standIns << window;
        QMdiSubWindow* frame = nullptr;
        if (child) {
            frame = MainForm().addChildWindow(window);
            if (!hidden)
                frame->show();
        } else if (!hidden) {
            window->show();
        }
        return {window, frame};
    }

    static bool panelShown() { return !MainForm().picMain()->isHidden(); }

private slots:
    void init()
    {
        VKDFlag = false;
        childWindows() = ChildWindowFactories();
        MainForm().show();
    }

    void cleanup()
    {
        qDeleteAll(standIns);
        standIns.clear();
        delete &MainForm();
        childWindows() = ChildWindowFactories();
        VKDFlag = false;
    }

    void tagsAndControls()
    {
        frmMain& form = MainForm();
        QCOMPARE(WindowTag(&form), QStringLiteral("MAIN"));
        QCOMPARE(LoadedWindows().first(), &form);
        QCOMPARE(form.sbStatusBar()->height(), 21); // 315 twips
        for (const char* key : {"pnlStatus", "pnlProgress", "pnlRecs"})
            QVERIFY2(form.sbStatusBar()->Panel(QLatin1String(key)), key);
        const QStringList tips{"Quick Reports", "Search", "Browse PDF maps"};
        const QStringList labels{"Quick &Reports", "&Search Geographic Area, Industry, Product Line, or Data Item",
                                 "PDF Reference &Maps"};
        for (int i = 0; i < 3; ++i) {
            QVERIFY(form.cmdMain(i)->isVisible());
            QCOMPARE(form.cmdMain(i)->toolTip(), tips[i]);
            QCOMPARE(form.cmdMain(i)->size(), QSize(77, 77)); // 1155 twips
            QCOMPARE(form.lblMain(i)->text(), labels[i]);
        }
        QVERIFY(form.picProgress()->isHidden());
        QVERIFY(panelShown());
        QVERIFY(!form.menuEntry(QStringLiteral("mnuFileClose"))->isVisible());
    }

    void secondEditionHasTwoButtons()
    {
        VKDFlag = true;
        SetEdition(QStringLiteral("VKD"));
        MainForm().SetMenuCaptions();
        frmMain& form = MainForm();
        QVERIFY(form.cmdMain(0)->isVisible());
        QVERIFY(form.cmdMain(1)->isVisible());
        QVERIFY(!form.cmdMain(2)->isVisible());
        QVERIFY(!form.lblMain(2)->isVisible());
        QCOMPARE(form.lblMain(0)->text(), QStringLiteral("Introduction to Pellivane"));
        QCOMPARE(form.lblMain(1)->text(), QStringLiteral("Search by Geographic, Hazardous Materials, or Export Tables"));
        QCOMPARE(form.lblMain(2)->text(), QStringLiteral("Introduction to Pellivane")); // hidden, captioned all the same
        QCOMPARE(form.cmdMain(0)->toolTip(), QStringLiteral("Quick Reports"));
        QCOMPARE(form.windowTitle(), QStringLiteral("Pellivane"));
    }

    void buttonsFollowTheFrame()
    {
        frmMain& form = MainForm();
        form.resize(900, 700);
        QTRY_COMPARE(form.frameGeometry().width() > 0, true);
        const QRect frame = form.frameGeometry();
        for (int i = 0; i < 3; ++i) {
            QCOMPARE(form.cmdMain(i)->pos(), QPoint(int(0.15 * frame.width()), frame.height() / 6 + 2 * i * 77));
            QCOMPARE(form.lblMain(i)->pos(), form.cmdMain(i)->pos() + QPoint(77 + 13, 3));
        }
        QVERIFY(form.picMain()->width() >= form.centralWidget()->width());
    }

    void showMainPanel()
    {
        frmMain& form = MainForm();
        QLabel* recs = form.sbStatusBar()->Panel(QStringLiteral("pnlRecs"));
        recs->setText(QStringLiteral("Records: 42"));
        ShowMainPanel(false);
        QVERIFY(!panelShown());
        QVERIFY(recs->text().isEmpty());
        QVERIFY(form.menuEntry(QStringLiteral("mnuFileClose"))->isVisible());
        recs->setText(QStringLiteral("Records: 42"));
        ShowMainPanel(true);
        QVERIFY(panelShown());
        QVERIFY(recs->text().isEmpty());
        QVERIFY(!form.menuEntry(QStringLiteral("mnuFileClose"))->isVisible());
    }

    void checkMainPanel_data()
    {
        // The windows loaded besides the frame, in load order; the last one is closing. A tag
        // with "*" is a hidden window, with "-" a minimised search window, with "!" a window
        // of its own (not a child of the frame).
        QTest::addColumn<QStringList>("windows");
        QTest::addColumn<bool>("secondEdition");
        QTest::addColumn<bool>("panelBefore");
        QTest::addColumn<bool>("panelAfter");
        QTest::addColumn<bool>("searchMaximised");

        QTest::newRow("the only child closes") << QStringList{"GRID"} << false << false << true << false;
        QTest::newRow("a hidden window counts") << QStringList{"*", "GRID"} << false << false << false << false;
        QTest::newRow("a hidden report window") << QStringList{"*!QR", "GRID"} << false << false << true << false;
        QTest::newRow("report window, but children stay open")
            << QStringList{"GRID", "!QR", "Maps", "GRID"} << false << false << false << false;
        QTest::newRow("document window, but a child stays open") << QStringList{"GRID", "!Notes", "GRID"} << false
                                                                 << false << false << false;
        QTest::newRow("document window, first edition") << QStringList{"!Notes", "GRID"} << false << false << true
                                                        << false;
        QTest::newRow("document window, second edition") << QStringList{"!Notes", "GRID"} << true << false << false
                                                         << false;
        QTest::newRow("report window, second edition") << QStringList{"!QR", "GRID"} << true << false << true << false;
        QTest::newRow("minimised search, panel hidden") << QStringList{"-Search", "GRID"} << false << false << false
                                                        << true;
        QTest::newRow("minimised search, panel shown") << QStringList{"-Search", "GRID"} << false << true << true
                                                       << false;
        QTest::newRow("second edition: panel not tested") << QStringList{"-Search", "GRID"} << true << true << true
                                                          << true;
        QTest::newRow("search not minimised") << QStringList{"Search", "GRID"} << false << false << false << false;
        QTest::newRow("four windows: search stays") << QStringList{"-Search", "GRID", "GRID"} << false << false << false
                                                    << false;
        QTest::newRow("the closing window's own tag counts") << QStringList{"*", "!QR"} << false << false << true
                                                             << false;
    }

    void checkMainPanel()
    {
        QFETCH(QStringList, windows);
        QFETCH(bool, secondEdition);
        QFETCH(bool, panelBefore);
        VKDFlag = secondEdition;
        ShowMainPanel(panelBefore);
        QMdiSubWindow* searchFrame = nullptr;
        QWidget* closing = nullptr;
        for (QString tag : windows) {
            const bool hidden = tag.startsWith(QLatin1Char('*'));
            if (hidden)
                tag.remove(0, 1);
            const bool minimised = tag.startsWith(QLatin1Char('-'));
            if (minimised)
                tag.remove(0, 1);
            const bool ownWindow = tag.startsWith(QLatin1Char('!'));
            if (ownWindow)
                tag.remove(0, 1);
            const StandIn made = load(tag, !ownWindow, hidden);
            closing = made.window;
            if (tag == QLatin1String("Search")) {
                searchFrame = made.frame;
                if (minimised)
                    searchFrame->showMinimized();
            }
        }
        CheckMainPanel(closing);
        QTEST(panelShown(), "panelAfter");
        QTEST(searchFrame != nullptr && searchFrame->isMaximized(), "searchMaximised");
        QCOMPARE(MainForm().menuEntry(QStringLiteral("mnuFileClose"))->isVisible(), !panelShown());
    }

    void toolsEntries()
    {
        frmMain& form = MainForm();
        QAction* search = form.menuEntry(IndexedName(QStringLiteral("mnuTMenu"), 1));
        // Not part of this build: nothing happens.
        form.mnuTMenu_Click(1);
        QVERIFY(search->isEnabled());
        QVERIFY(panelShown());

        int shown = 0;
        childWindows().showSearch = [&] { ++shown; };
        QString dispMap;
        childWindows().showPdfMaps = [&](const QString& key) { dispMap = key; };
        form.mnuTMenu_Click(1);
        QCOMPARE(shown, 1);
        QVERIFY(!search->isEnabled());
        QVERIFY(!panelShown());
        QVERIFY(form.menuEntry(QStringLiteral("mnuFileClose"))->isVisible());
        form.cmdMain_Click(2);
        QCOMPARE(dispMap, QStringLiteral("maps"));
        form.lblMain_Click(1);
        QCOMPARE(shown, 2);
    }

    void tileLeavesTheSearchWindowAnIcon_data()
    {
        QTest::addColumn<bool>("horizontal");
        QTest::newRow("horizontal: one above another") << true;
        QTest::newRow("vertical: side by side") << false;
    }

    void tileLeavesTheSearchWindowAnIcon()
    {
        QFETCH(bool, horizontal);
        frmMain& form = MainForm();
        form.resize(1000, 800);
        ShowMainPanel(false);
        const StandIn searchWindow = load(QStringLiteral("Search"));
        const StandIn first = load(QStringLiteral("GRID"));
        const StandIn second = load(QStringLiteral("GRID"));
        if (horizontal)
            form.mnuWindowTileHorizontal_Click();
        else
            form.mnuWindowTileVertical_Click();
        QVERIFY(searchWindow.frame->isMinimized());
        const QRect a = first.frame->geometry();
        const QRect b = second.frame->geometry();
        QVERIFY(!a.intersects(b));
        const QRect room = form.mdiArea()->viewport()->rect();
        if (horizontal) {
            QCOMPARE(a.width(), room.width());
            QCOMPARE(b.top(), a.bottom() + 1);
            QVERIFY(b.bottom() < searchWindow.frame->geometry().top()); // room left for the icon
        } else {
            QCOMPARE(b.left(), a.right() + 1);
            QCOMPARE(a.width() + b.width(), room.width());
        }
    }

    void windowMenuListsTheChildWindows()
    {
        frmMain& form = MainForm();
        ShowMainPanel(false);
        load(QStringLiteral("GRID"));
        const StandIn second = load(QStringLiteral("Maps"));
        auto* menu = form.findChild<QMenu*>(QStringLiteral("mnuWindowMenu"));
        QVERIFY(menu);
        emit menu->aboutToShow();
        emit menu->aboutToShow(); // the list is made anew, not added twice
        QStringList texts;
        for (QAction* entry : menu->actions())
            texts << entry->text();
        QCOMPARE(texts, (QStringList{"&Cascade", "Tile &Horizontal", "Tile &Vertical", "", "&1 GRID", "&2 Maps"}));
        // A window chosen there is never left behind the start panel.
        ShowMainPanel(true);
        menu->actions().at(4)->trigger();
        QVERIFY(!panelShown());
        QCOMPARE(form.mdiArea()->activeSubWindow(), qobject_cast<QMdiSubWindow*>(WindowFrame(standIns.first())));
        Q_UNUSED(second);
    }
};

NELBO_TEST_MAIN(TestMainWindow)
#include "tst_mainwindow.moc"
