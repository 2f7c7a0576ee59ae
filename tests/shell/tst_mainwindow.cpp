/*
 * Tests the main window: its tag and controls, the start panel's three buttons and captions in
 * both editions, the rules that show or hide the panel as windows open and close, the Tools and
 * Window menus, and tiling. Each test starts from a new, shown form with VKDFlag off and fresh
 * child-window factories, and cleanup resets them in turn. The load helper makes plain widgets,
 * registers each under a tag through RegisterLoadedWindow and either adds it to the form's MDI
 * area or shows it on its own, so the panel rules that read those tags can be driven from each
 * data row. Wherever the second edition is tested, VKDFlag and SetEdition("VKD") are set together.
 */
#include "refdata/datalocation.h"
#include "shell/childwindows.h"
#include "shell/editions.h"
#include "shell/mainform.h"
#include "shell/mainmenus.h"
#include "shell/mainpanel.h"
#include "shell/progressbar.h"
#include "shell/startpanel.h"
#include "shell/statusline.h"
#include "shell/statusbar.h"
#include "shell/windowlist.h"
#include "testsupport.h"

#include <QAction>
#include <QImage>
#include <QPainter>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QToolButton>

using namespace nelbo;

namespace {

// A stand-in for a window of a later part of the program.
struct StandIn {
    // The registered widget; the test owns it through standIns.
    QWidget* window;
    QMdiSubWindow* frame; // null for a window of its own
};

} // namespace

// Every widget made by load is kept in standIns and deleted in cleanup.
class TestMainWindow : public QObject {
    Q_OBJECT

    QList<QWidget*> standIns;

    // Makes and registers one window; child puts it in an MDI frame, and hidden leaves it unshown
    // either way.
    StandIn load(const QString& tag, bool child = true, bool hidden = false)
    {
        auto* window = new QWidget;
        // An empty tag still gets a readable title.
        window->setWindowTitle(tag.isEmpty() ? QStringLiteral("untagged") : tag);
        // The tag registered here is what the code under test reads back, as WindowTag does with
        // "MAIN" for the form.
        RegisterLoadedWindow(window, tag);
        standIns << window;
        QMdiSubWindow* frame = nullptr;
        if (child) {
            // The frame returned by addChildWindow is kept so tests can minimise or inspect it; a
            // hidden child is framed but never shown.
            frame = MainForm().addChildWindow(window);
            if (!hidden)
                frame->show();
        } else if (!hidden) {
            // A window of its own has no frame, so the widget itself is shown.
            window->show();
        }
        return {window, frame};
    }

    // isHidden is true only when the panel was hidden itself, so the answer does not depend on the
    // form being on screen.
    static bool panelShown() { return !MainForm().picMain()->isHidden(); }

private slots:
    void init()
    {
        VKDFlag = false;
        // Default factories drop any hooks a test set, such as the showSearch and showPdfMaps
        // lambdas in toolsEntries.
        childWindows() = ChildWindowFactories();
        InstallShellHooks();
        // The form is shown so that isVisible checks on its buttons and menu entries reflect the
        // code's own choices.
        MainForm().show();
    }

    void cleanup()
    {
        // The registered widgets are deleted while the form they were added to still exists.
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
        // 315 twips / 15 = 21 pixels.
        QCOMPARE(form.sbStatusBar()->height(), 21); // 315 twips
        for (const char* key : {"pnlStatus", "pnlProgress", "pnlRecs"})
            QVERIFY2(form.sbStatusBar()->Panel(QLatin1String(key)), key);
        const QStringList tips{"Quick Reports", "Search", "Browse PDF maps"};
        const QStringList labels{"Quick &Reports", "&Search Geographic Area, Industry, Product Line, or Data Item",
                                 "PDF Reference &Maps"};
        // Buttons 0 to 2, each with its tooltip and the caption of the label beside it; & marks
        // the caption's shortcut letter.
        for (int i = 0; i < 3; ++i) {
            QVERIFY(form.cmdMain(i)->isVisible());
            QCOMPARE(form.cmdMain(i)->toolTip(), tips[i]);
            QCOMPARE(form.cmdMain(i)->size(), QSize(77, 77)); // 1155 twips
            QCOMPARE(form.lblMain(i)->text(), labels[i]);
        }
        QVERIFY(form.picProgress()->isHidden());
        QVERIFY(panelShown());
        // Close File stays hidden while the start panel shows; showMainPanel checks the reverse.
        QVERIFY(!form.menuEntry(QStringLiteral("mnuFileClose"))->isVisible());
    }

    void secondEditionHasTwoButtons()
    {
        VKDFlag = true;
        // SetMenuCaptions then applies the second edition's captions and title.
        SetEdition(QStringLiteral("VKD"));
        MainForm().SetMenuCaptions();
        frmMain& form = MainForm();
        QVERIFY(form.cmdMain(0)->isVisible());
        QVERIFY(form.cmdMain(1)->isVisible());
        // The second edition keeps two buttons; the third button and its label are hidden.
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
        // Waits until the window system has given the form a frame, since the positions below are
        // worked from frameGeometry, not from the client size.
        NELBO_TRY_COMPARE(form.frameGeometry().width() > 0, true);
        const QRect frame = form.frameGeometry();
        for (int i = 0; i < 3; ++i) {
            // Buttons sit at 15 % of the frame width and start a sixth of the frame height down,
            // two button heights apart: for a 900 x 700 frame, x = 135 and y = 116, 270 and 424.
            QCOMPARE(form.cmdMain(i)->pos(), QPoint(int(0.15 * frame.width()), frame.height() / 6 + 2 * i * 77));
            // Each label starts 90 pixels right of its button, its 77-pixel width plus 13, and 3
            // pixels lower.
            QCOMPARE(form.lblMain(i)->pos(), form.cmdMain(i)->pos() + QPoint(77 + 13, 3));
        }
        // The panel is at least as wide as the central widget, so it covers the client area.
        QVERIFY(form.picMain()->width() >= form.centralWidget()->width());
    }

    // Each shown caption wraps whole into its place beside its button: no word cut at its
    // right edge, no line below its bottom, and clear of the next row's button.
    void captionsReadWholeBesideTheirButtons_data()
    {
        QTest::addColumn<bool>("secondEdition");
        QTest::addColumn<int>("width");
        QTest::newRow("first edition, 800 px") << false << 800;
        QTest::newRow("second edition, 800 px") << true << 800;
        QTest::newRow("second edition, 640 px") << true << 640;
        QTest::newRow("first edition, 1280 px") << false << 1280;
    }
    void captionsReadWholeBesideTheirButtons()
    {
        QFETCH(bool, secondEdition);
        QFETCH(int, width);
        frmMain& form = MainForm();
        if (secondEdition) {
            VKDFlag = true;
            SetEdition(QStringLiteral("VKD"));
            form.SetMenuCaptions();
        }
        form.resize(width, 600);
        // qWait lets the resize and layout events run before any size is read.
        QTest::qWait(1);
        const int panelRight = form.centralWidget()->width();
        for (int i = 0; i < 3; ++i) {
            const QLabel* label = form.lblMain(i);
            if (label->isHidden())
                continue;
            // The text is laid out at the label's width with unlimited height and & taken as a
            // shortcut mark, as the label draws it; the result must fit inside the label.
            const QRect needed = QFontMetrics(label->font()).boundingRect(
                QRect(0, 0, label->width(), QWIDGETSIZE_MAX), Qt::TextWordWrap | Qt::TextShowMnemonic, label->text());
            QVERIFY2(needed.width() <= label->width() && needed.height() <= label->height(), qPrintable(label->text()));
            QVERIFY2(label->geometry().right() < panelRight, qPrintable(label->text()));
            // Only rows with a visible next button are checked, so the second edition's hidden
            // third row sets no limit.
            if (i < 2 && !form.cmdMain(i + 1)->isHidden())
                QVERIFY2(label->geometry().bottom() < form.cmdMain(i + 1)->y(), qPrintable(label->text()));
        }
    }

    // A caption too long for its place shrinks until it fits, from the designed size or from
    // the larger one of a large screen font, but never below 8 points.
    void captionFontFitsItsRoom_data()
    {
        QTest::addColumn<int>("designed");
        QTest::addColumn<QSize>("room");
        QTest::addColumn<bool>("shrinks");
        QTest::newRow("roomy") << 24 << QSize(900, 150) << false;
        QTest::newRow("800 px window") << 24 << QSize(470, 80) << true;
        QTest::newRow("large screen font") << 40 << QSize(566, 147) << true;
        QTest::newRow("no room at all") << 24 << QSize(20, 10) << true;
    }
    void captionFontFitsItsRoom()
    {
        QFETCH(int, designed);
        QFETCH(QSize, room);
        QFETCH(bool, shrinks);
        const QString caption = QStringLiteral("Search by Geographic, Hazardous Materials, or Export Tables");
        // fitCaptionFont starts from the given font and size and returns the size it settled on
        // for the room.
        const QFont font = StartPanel::fitCaptionFont(caption, QFont(QStringLiteral("Arial"), designed, QFont::Bold), room);
        QCOMPARE(font.pointSizeF() < designed, shrinks);
        QVERIFY(font.pointSizeF() >= 8);
        QVERIFY(font.bold());
        const QRect needed = QFontMetrics(font).boundingRect(QRect(0, 0, room.width(), QWIDGETSIZE_MAX),
                                                             Qt::TextWordWrap | Qt::TextShowMnemonic, caption);
        // At the 8-point floor the text may still overflow, as in the "no room at all" row, so
        // fitting is checked only above it.
        if (font.pointSizeF() > 8)
            QVERIFY(needed.width() <= room.width() && needed.height() <= room.height());
    }

    // The second edition's picture lies whole below the captions, at the panel's foot, and its
    // sky (its top row and side columns) covers the rest of the panel, behind the captions,
    // which take a colour that reads on it.
    void thePictureSpansThePanelWithItsSkyBehindTheCaptions()
    {
        const QColor sky(0x2c, 0x5a, 0x8c);
        const QColor ground(0x44, 0x44, 0x4a);
        // The picture is sky everywhere except a ground block over columns 200 to 439 and rows 200
        // to 359, which meets the bottom edge, so its top row and both side columns are sky.
        QImage picture(640, 360, QImage::Format_RGB32);
        picture.fill(sky);
        QPainter(&picture).fillRect(200, 200, 240, 160, ground);
        VKDFlag = true;
        SetEdition(QStringLiteral("VKD"));
        frmMain& form = MainForm();
        form.SetMenuCaptions();
        form.resize(800, 600);
        form.setStartPanelPicture(picture);
        QTest::qWait(1);
        auto* panel = static_cast<StartPanel*>(form.picMain());
        // pictureRect gives where the panel draws the picture, in panel coordinates.
        const QRect place = panel->pictureRect();
        int captionsBottom = 0;
        for (int i = 0; i < 3; ++i)
            if (!form.lblMain(i)->isHidden())
                captionsBottom = qMax(captionsBottom, form.lblMain(i)->geometry().bottom());
        QVERIFY(place.top() > captionsBottom);
        // The picture ends on the panel's last row.
        QCOMPARE(place.bottom(), panel->height() - 1);
        QVERIFY(place.height() > 100);
        // The picture keeps its 640 : 360 shape: width * 360 and height * 640 differ by under
        // 1280, that is under about 3.6 pixels of width.
        QVERIFY(qAbs(place.width() * 360 - place.height() * 640) < 640 * 2);
        const QImage shown = panel->grab().toImage();
        const int besideCaption = form.lblMain(1)->geometry().center().y();
        // Three points outside the picture must show sky: the top-left corner, left of the second
        // caption, and the right edge 4 pixels below the picture's top.
        for (const QPoint& point : {QPoint(2, 2), QPoint(5, besideCaption), QPoint(panel->width() - 3, place.top() + 4)})
            QCOMPARE(shown.pixelColor(point).name(), sky.name());
        // Just above the picture's bottom, at its middle column, lies the ground block.
        QCOMPARE(shown.pixelColor(place.center().x(), place.bottom() - 2).name(), ground.name());
        // Captions turn white to read on the sky.
        QCOMPARE(form.lblMain(0)->palette().color(QPalette::WindowText), QColor(Qt::white));
    }

    void showMainPanel()
    {
        frmMain& form = MainForm();
        QLabel* recs = form.sbStatusBar()->Panel(QStringLiteral("pnlRecs"));
        recs->setText(QStringLiteral("Records: 42"));
        // ShowMainPanel empties the record count whichever way it goes, and shows Close File only
        // while the panel is hidden.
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
        // "*!QR" is read as a hidden window of its own tagged QR.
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
        // Prefixes are stripped in the order *, -, !, so a tag that combines them must give them
        // in that order, as "*!QR" does.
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
            // The last window loaded is the one passed to CheckMainPanel as closing.
            closing = made.window;
            if (tag == QLatin1String("Search")) {
                // Only a window tagged Search has its frame kept in searchFrame, for the maximised
                // check.
                searchFrame = made.frame;
                if (minimised)
                    searchFrame->showMinimized();
            }
        }
        CheckMainPanel(closing);
        QTEST(panelShown(), "panelAfter");
        // A row without a Search child window always expects false here.
        QTEST(searchFrame != nullptr && searchFrame->isMaximized(), "searchMaximised");
        // Close File must be the reverse of the panel in every row.
        QCOMPARE(MainForm().menuEntry(QStringLiteral("mnuFileClose"))->isVisible(), !panelShown());
    }

    void toolsEntries()
    {
        frmMain& form = MainForm();
        // Entry 1 of the Tools menu is the search command.
        QAction* search = form.menuEntry(IndexedName(QStringLiteral("mnuTMenu"), 1));
        QVERIFY(search->isEnabled());
        QVERIFY(panelShown());
        int shown = 0;
        // The hooks count and record the windows asked for instead of opening them.
        childWindows().showSearch = [&] { ++shown; };
        QString dispMap;
        childWindows().showPdfMaps = [&](const QString& key) { dispMap = key; };
        form.mnuTMenu_Click(1);
        QCOMPARE(shown, 1);
        // Choosing search disables its entry and hides the panel.
        QVERIFY(!search->isEnabled());
        QVERIFY(!panelShown());
        QVERIFY(form.menuEntry(QStringLiteral("mnuFileClose"))->isVisible());
        form.cmdMain_Click(2);
        // Button 2 asks for the PDF maps with the key "maps".
        QCOMPARE(dispMap, QStringLiteral("maps"));
        form.lblMain_Click(1);
        // Clicking caption 1 acts as its button does and asks for the search a second time.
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
        // The panel is hidden first so the tiled frames are the ones in view.
        ShowMainPanel(false);
        const StandIn searchWindow = load(QStringLiteral("Search"));
        const StandIn first = load(QStringLiteral("GRID"));
        const StandIn second = load(QStringLiteral("GRID"));
        if (horizontal)
            form.mnuWindowTileHorizontal_Click();
        else
            form.mnuWindowTileVertical_Click();
        // Tiling minimises the Search window rather than giving it a tile.
        QVERIFY(searchWindow.frame->isMinimized());
        const QRect a = first.frame->geometry();
        const QRect b = second.frame->geometry();
        // The two GRID frames share the room without overlap.
        QVERIFY(!a.intersects(b));
        const QRect room = form.mdiArea()->viewport()->rect();
        if (horizontal) {
            QCOMPARE(a.width(), room.width());
            // The second tile starts on the row after the first one ends.
            QCOMPARE(b.top(), a.bottom() + 1);
            QVERIFY(b.bottom() < searchWindow.frame->geometry().top()); // room left for the icon
        } else {
            QCOMPARE(b.left(), a.right() + 1);
            // Side by side the two widths add up to the viewport's width.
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
        // Three commands, a separator with empty text, then one numbered entry per child window in
        // load order.
        QCOMPARE(texts, (QStringList{"&Cascade", "Tile &Horizontal", "Tile &Vertical", "", "&1 GRID", "&2 Maps"}));
        // A window chosen there is never left behind the start panel.
        ShowMainPanel(true);
        // Entry 4 is "&1 GRID", the first window loaded.
        menu->actions().at(4)->trigger();
        QVERIFY(!panelShown());
        // WindowFrame of the first widget is its MDI frame, which must now be the active one.
        QCOMPARE(form.mdiArea()->activeSubWindow(), qobject_cast<QMdiSubWindow*>(WindowFrame(standIns.first())));
        Q_UNUSED(second);
    }
};

NELBO_TEST_MAIN(TestMainWindow)
#include "tst_mainwindow.moc"
