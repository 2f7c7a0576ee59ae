// Child windows with menus of their own: while one is the active child the main window's menu
// bar shows its menus in place of the main window's, one bar in all; the main window's own come
// back when the active child has none or no child is left. The child's entries stay its own.

#include "shell/mainform.h"
#include "shell/mainmenus.h"
#include "shell/windowlist.h"
#include "testsupport.h"

#include <QAction>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QVBoxLayout>

using namespace nelbo;

namespace {

// A child window with a File and a Window menu, as the table and compare windows have.
QWidget* childWithMenus(const QString& title)
{
    auto* child = new QWidget;
    child->setWindowTitle(title);
    auto* layout = new QVBoxLayout(child);
    auto* bar = new QMenuBar(child);
    layout->setMenuBar(bar);
    BuildMenus(bar, {{QStringLiteral("mnuFile"), {}, QStringLiteral("&File"), {}, true, true, false},
                     {QStringLiteral("mnuFileSaveAs"), QStringLiteral("mnuFile"), QStringLiteral("Save &As..."),
                      QStringLiteral("Ctrl+S"), false, true, false},
                     {QStringLiteral("mnuFormat"), {}, QStringLiteral("For&mat"), {}, true, true, false},
                     {QStringLiteral("mnuWindow"), {}, QStringLiteral("&Window"), {}, true, true, false},
                     {QStringLiteral("mnuWindowCascade"), QStringLiteral("mnuWindow"), QStringLiteral("&Cascade"), {},
                      false, true, false}});
    SetChildMenuBar(child, bar);
    return child;
}

QStringList barMenus()
{
    QStringList menus;
    for (QAction* menu : MainForm().menuBar()->actions())
        if (menu->isVisible())
            menus << menu->text();
    return menus;
}

const QStringList OwnMenus{"&File", "&Information", "T&ools", "&Window", "&Help"};
const QStringList ChildMenus{"&File", "For&mat", "&Window"};

} // namespace

class TestChildMenus : public QObject {
    Q_OBJECT

private slots:
    void init() { MainForm().show(); }
    void cleanup() { delete &MainForm(); }

    void theActiveChildsMenusReplaceTheFramesOwn()
    {
        frmMain& main = MainForm();
        QCOMPARE(barMenus(), OwnMenus);
        QWidget* table = childWithMenus(QStringLiteral("Table"));
        QMdiSubWindow* tableFrame = main.addChildWindow(table);
        tableFrame->show();
        main.mdiArea()->setActiveSubWindow(tableFrame);
        QCOMPARE(barMenus(), ChildMenus);
        QVERIFY(ChildMenuBar(table)->isHidden());
        // The entries are still the child's own.
        QCOMPARE(MenuEntry(table, QStringLiteral("mnuFileSaveAs"))->parent()->parent(), ChildMenuBar(table));

        auto* plain = new QWidget;
        QMdiSubWindow* plainFrame = main.addChildWindow(plain);
        plainFrame->show();
        main.mdiArea()->setActiveSubWindow(plainFrame);
        QCOMPARE(barMenus(), OwnMenus);

        main.mdiArea()->setActiveSubWindow(tableFrame);
        QCOMPARE(barMenus(), ChildMenus);
        delete tableFrame;
        QCoreApplication::processEvents();
        main.mdiArea()->setActiveSubWindow(plainFrame);
        QCOMPARE(barMenus(), OwnMenus);
        delete plainFrame;
        QCoreApplication::processEvents();
        QCOMPARE(barMenus(), OwnMenus);
    }

    // Cascading or tiling leaves the child that was active active, its menus in the bar, with
    // a search window open behind it.
    void arrangingKeepsTheActiveChild_data()
    {
        QTest::addColumn<int>("how");
        QTest::newRow("cascade") << 0;
        QTest::newRow("tile horizontal") << 1;
        QTest::newRow("tile vertical") << 2;
    }
    void arrangingKeepsTheActiveChild()
    {
        QFETCH(int, how);
        frmMain& main = MainForm();
        auto* search = new QWidget;
        RegisterLoadedWindow(search, QStringLiteral("Search"));
        QMdiSubWindow* searchFrame = main.addChildWindow(search);
        searchFrame->showMaximized();
        QMdiSubWindow* tableFrame = main.addChildWindow(childWithMenus(QStringLiteral("Table")));
        tableFrame->showMaximized();
        main.mdiArea()->setActiveSubWindow(tableFrame);
        QCOMPARE(barMenus(), ChildMenus);
        if (how == 0)
            main.mnuWindowCascade_Click();
        else if (how == 1)
            main.mnuWindowTileHorizontal_Click();
        else
            main.mnuWindowTileVertical_Click();
        QCoreApplication::processEvents();
        QCOMPARE(main.mdiArea()->activeSubWindow(), tableFrame);
        QCOMPARE(barMenus(), ChildMenus);
        QCOMPARE(searchFrame->isMinimized(), how != 0); // tiling makes room for the others
        // A cascaded window keeps most of the work area, whatever its contents ask for.
        const QSize room = main.mdiArea()->viewport()->size();
        if (how == 0)
            QVERIFY2(tableFrame->width() >= room.width() * 2 / 3 && tableFrame->height() >= room.height() * 2 / 3,
                     qPrintable(QStringLiteral("%1x%2 in %3x%4").arg(tableFrame->width()).arg(tableFrame->height())
                                    .arg(room.width()).arg(room.height())));
    }

    void theLastChildGoneGivesTheFrameItsMenus()
    {
        frmMain& main = MainForm();
        QMdiSubWindow* frame = main.addChildWindow(childWithMenus(QStringLiteral("Table")));
        frame->show();
        main.mdiArea()->setActiveSubWindow(frame);
        QCOMPARE(barMenus(), ChildMenus);
        frame->close();
        delete frame;
        NELBO_TRY_COMPARE(barMenus(), OwnMenus);
    }

    void theChildsWindowMenuListsTheWindows()
    {
        frmMain& main = MainForm();
        QWidget* table = childWithMenus(QStringLiteral("Table one"));
        QMdiSubWindow* frame = main.addChildWindow(table);
        frame->show();
        main.mdiArea()->setActiveSubWindow(frame);
        auto* windows = ChildMenuBar(table)->findChild<QMenu*>(QStringLiteral("mnuWindowMenu"));
        QVERIFY(windows);
        emit windows->aboutToShow();
        QStringList entries;
        for (QAction* entry : windows->actions())
            entries << entry->text();
        QCOMPARE(entries.last(), QStringLiteral("&1 Table one"));
        QVERIFY(entries.contains(QStringLiteral("&Cascade")));
    }

    void aChildOnItsOwnKeepsItsBar()
    {
        QScopedPointer<QWidget> alone(childWithMenus(QStringLiteral("Alone")));
        alone->show();
        QVERIFY(ChildMenuBar(alone.data())->isVisible());
        QVERIFY(!ChildMenuBar(new QWidget(alone.data())));
    }
};

NELBO_TEST_MAIN(TestChildMenus)
#include "tst_childmenus.moc"
