// The first edition's search window as it first shows, maximised in the main window at the
// main window's default size and at other sizes, and dragged down to its narrowest, in the face that stands in for the designed
// font and in a wide fallback face: the filter frame's controls keep clear of one another and
// stay inside the frame, every button shows its whole caption, and the history box toggles
// wherever its coloured band is clicked.

#include "searchwindowprobe.h"

#include "platform/win/fonts.h"
#include "platform/browser/webbrowser.h"
#include "platform/win/runtime.h"

#include <QCheckBox>
#include <QPushButton>
#include <QToolTip>

using namespace nelbo;

namespace {

// "MS Sans Serif" as start-up maps it, or as a system without those faces draws it.
void useFace(bool wide)
{
    InstallFontSubstitutes();
    if (wide) {
        QFont::removeSubstitutions(QStringLiteral("MS Sans Serif"));
        QFont::insertSubstitution(QStringLiteral("MS Sans Serif"), QStringLiteral("DejaVu Sans"));
    }
}

// The tip the label shows when the pointer rests on it; empty when it shows none.
QString tipOf(QLabel* label)
{
    QToolTip::hideText();
    const QPoint centre = label->rect().center();
    QHelpEvent rest(QEvent::ToolTip, centre, label->mapToGlobal(centre));
    QApplication::sendEvent(label, &rest);
    return QToolTip::isVisible() ? QToolTip::text() : QString();
}

} // namespace

class TestSearchLayout : public QObject {
    Q_OBJECT
    test::TempFolder folder;

private slots:
    void initTestCase()
    {
        if (!test::loadSampleSearchData(folder))
            QSKIP("the sample disc has not been made beside the program");
        MainForm().show();
    }

    void cleanupTestCase() { InstallFontSubstitutes(); }

    void filterFrameKeepsClear_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("height");
        QTest::addColumn<bool>("wideFace");
        QTest::newRow("default size") << twipsToPixels(12000) << twipsToPixels(10100) << false;
        QTest::newRow("wide") << 1600 << 1000 << false;
        QTest::newRow("narrow") << 640 << 600 << false;
        QTest::newRow("default size, wide face") << twipsToPixels(12000) << twipsToPixels(10100) << true;
        QTest::newRow("wide, wide face") << 1600 << 1000 << true;
    }

    void filterFrameKeepsClear()
    {
        QFETCH(int, width);
        QFETCH(int, height);
        QFETCH(bool, wideFace);
        useFace(wideFace);
        MainForm().resize(width, height);
        frmDataSet02& w = test::freshSearchWindow();
        test::settle();

        // Reset all stands at the frame's right edge from the first showing on.
        const int frame = w.sssAdvSearch->width();
        QCOMPARE(w.cmdReset->geometry().right() + 1, frame - twipsToPixels(100));
        for (const QLabel* label : {w.lblGeo, w.lblIndProd, w.lblFldType, w.lblDataItems}) {
            QVERIFY2(label->geometry().right() < w.cmdReset->x(), qPrintable(label->objectName()));
            QVERIFY2(label->x() > w.cmdGeo->geometry().right(), qPrintable(label->objectName()));
        }
        QVERIFY2(w.lblHeader->geometry().right() < w.cmdSearch->x(), "the header stops before the filter toggle");
        QVERIFY2(w.cmdSearch->geometry().right() < frame, "the toggle lies inside the frame");
        QVERIFY2(w.cmdSearch->geometry().bottom() < w.cmdReset->y(), "the toggle sits above Reset all");
        // The history box is as wide as its caption needs, not a long coloured bar.
        QVERIFY(w.chkHistory->width() >= w.chkHistory->sizeHint().width());
        QVERIFY(w.chkHistory->width() < w.lblGeo->geometry().right());
    }

    // Tiled or dragged narrow, down to the narrowest the window's frame lets the user drag it,
    // the filter frame's controls stay inside it and clear of one another, every button shows
    // its whole caption (both captions of the filter toggle), and a label too narrow for its
    // text shows the whole text as its tip.
    void narrowFilterFrameKeepsClear_data()
    {
        QTest::addColumn<bool>("wideFace");
        QTest::newRow("designed face") << false;
        QTest::newRow("wide face") << true;
    }

    void narrowFilterFrameKeepsClear()
    {
        QFETCH(bool, wideFace);
        useFace(wideFace);
        MainForm().resize(1280, 870);
        frmDataSet02& w = test::freshSearchWindow();
        test::settle();
        QWidget* sub = w.parentWidget();
        sub->showNormal();
        const int narrowest = sub->minimumSizeHint().width();
        QVERIFY(narrowest < 426);
        for (int width = narrowest; width <= 1000; width += 9) {
            sub->resize(width, 660);
            test::settle();
            const QString at = QStringLiteral("window %1 px wide: ").arg(width);
            const QRect frame = w.sssAdvSearch->rect();
            const QList<QWidget*> controls{w.lblHeader, w.cmdSearch, w.cmdGeo,       w.cmdIndProd, w.cmdFldType,
                                           w.cmdDataItem, w.lblGeo, w.lblIndProd, w.lblFldType,  w.lblDataItems,
                                           w.chkHistory, w.cmdReset};
            for (int i = 0; i < controls.size(); ++i) {
                const QWidget* c = controls[i];
                QVERIFY2(c->isVisibleTo(&w) && frame.contains(c->geometry()),
                         qPrintable(at + c->objectName() + QStringLiteral(" lies outside the frame")));
                for (int j = i + 1; j < controls.size(); ++j)
                    QVERIFY2(!c->geometry().intersects(controls[j]->geometry()),
                             qPrintable(at + c->objectName() + QStringLiteral(" covers ") + controls[j]->objectName()));
            }
            for (const QPushButton* b : {w.cmdSearch, w.cmdGeo, w.cmdIndProd, w.cmdFldType, w.cmdDataItem, w.cmdReset})
                QVERIFY2(b->width() >= b->sizeHint().width(), qPrintable(at + b->text() + QStringLiteral(" is cut")));
            for (QLabel* label : {w.lblHeader, w.lblGeo, w.lblIndProd, w.lblFldType, w.lblDataItems}) {
                if (label->fontMetrics().horizontalAdvance(label->text()) > label->contentsRect().width())
                    QVERIFY2(tipOf(label) == label->text(), qPrintable(at + label->text()));
            }
        }
        // Hidden, the filters leave the toggle whole and in view in the narrowest window.
        sub->resize(narrowest, 660);
        test::settle();
        QTest::mouseClick(w.cmdSearch, Qt::LeftButton);
        test::settle();
        QCOMPARE(w.cmdSearch->text(), QStringLiteral("Show all Fil&ters"));
        QVERIFY(w.cmdSearch->width() >= w.cmdSearch->sizeHint().width());
        QVERIFY(w.sssAdvSearch->rect().contains(w.cmdSearch->geometry()));
        QVERIFY(!w.cmdSearch->geometry().intersects(w.lblHeader->geometry()));
        QTest::mouseClick(w.cmdSearch, Qt::LeftButton);
        QCOMPARE(w.cmdSearch->text(), QStringLiteral("Hide all Fil&ters"));
    }

    // Every button shows its whole caption, and the file buttons lie inside their panel.
    void buttonsShowTheirCaptions_data()
    {
        QTest::addColumn<bool>("wideFace");
        QTest::newRow("designed face") << false;
        QTest::newRow("wide face") << true;
    }

    void buttonsShowTheirCaptions()
    {
        QFETCH(bool, wideFace);
        useFace(wideFace);
        MainForm().resize(twipsToPixels(12000), twipsToPixels(10100));
        frmDataSet02& w = test::freshSearchWindow();
        test::settle();
        for (const QPushButton* button : w.findChildren<QPushButton*>()) {
            if (button->isVisibleTo(&w))
                QVERIFY2(button->width() >= button->sizeHint().width(), qPrintable(button->text()));
        }
        const QRect panel = w.sspnlButtons->rect();
        for (const int i : {0, 3, 4}) {
            const QRect place(w.cmdDataSet[i]->mapTo(w.sspnlButtons, QPoint(0, 0)), w.cmdDataSet[i]->size());
            QVERIFY2(panel.contains(place), qPrintable(w.cmdDataSet[i]->text()));
        }
    }

    // Maximised or beside other windows, the file list, the description and the file buttons
    // lie inside the window, and the description opens with room for more than its heading.
    void lowerPanesShareTheirRoom_data()
    {
        QTest::addColumn<QSize>("mainSize");
        QTest::addColumn<QSize>("windowSize"); // empty: maximised
        QTest::addColumn<bool>("wideFace");
        const QSize defaultSize(twipsToPixels(12000), twipsToPixels(10100));
        QTest::newRow("maximised, default size") << defaultSize << QSize() << false;
        QTest::newRow("maximised, default size, wide face") << defaultSize << QSize() << true;
        QTest::newRow("maximised, 1024x768") << QSize(1024, 740) << QSize() << false;
        QTest::newRow("maximised, 1280x900") << QSize(1280, 870) << QSize() << false;
        QTest::newRow("maximised, 1024x768 at 150%") << QSize(683, 490) << QSize() << false;
        QTest::newRow("maximised, 1024x768 at 150%, wide face") << QSize(683, 490) << QSize() << true;
        QTest::newRow("tiled beside another") << QSize(1024, 740) << QSize(512, 660) << false;
        QTest::newRow("tiled beside another, wide face") << QSize(1024, 740) << QSize(512, 660) << true;
        QTest::newRow("tiled beside two others") << QSize(1024, 740) << QSize(341, 660) << false;
        QTest::newRow("cascaded") << QSize(1024, 740) << QSize(705, 465) << false;
    }

    void lowerPanesShareTheirRoom()
    {
        QFETCH(QSize, mainSize);
        QFETCH(QSize, windowSize);
        QFETCH(bool, wideFace);
        useFace(wideFace);
        MainForm().resize(mainSize);
        frmDataSet02& w = test::freshSearchWindow();
        test::settle();
        if (windowSize.isValid()) {
            w.parentWidget()->showNormal();
            w.parentWidget()->resize(windowSize);
            test::settle();
        }
        const auto place = [&w](const QWidget* pane) { return QRect(pane->mapTo(&w, QPoint(0, 0)), pane->size()); };
        const QWidget* description = w.wbFileDesc;
        for (const QWidget* pane : {static_cast<const QWidget*>(w.ssFileNames), description,
                                    static_cast<const QWidget*>(w.sspnlButtons)})
            QVERIFY2(w.rect().contains(place(pane)), qPrintable(pane->objectName()));
        // The count of files shows whole inside its pane.
        w.lblDataSetCnt->setText(QStringLiteral("4 files available and planned"));
        test::settle();
        QVERIFY2(w.ssFileNames->geometry().contains(QRect(w.lblDataSetCnt->mapTo(w.ssFileNames->parentWidget(), QPoint(0, 0)).x(),
                                                          w.ssFileNames->y(), w.lblDataSetCnt->width(), 1)),
                 qPrintable(w.lblDataSetCnt->text()));
        QVERIFY(w.lblDataSetCnt->width() >= w.lblDataSetCnt->sizeHint().width());
        const int shared = place(description).bottom() - place(w.ssFileNames).top();
        QVERIFY2(description->height() >= shared / 3,
                 qPrintable(QStringLiteral("%1 of %2").arg(description->height()).arg(shared)));
    }

    // A click anywhere on the history box's band toggles it, also beyond its caption.
    void historyBandToggles()
    {
        useFace(false);
        frmDataSet02& w = test::freshSearchWindow();
        test::settle();
        QCheckBox* box = w.chkHistory;
        const QPoint band(box->width() - 2, box->height() / 2);
        QTest::mouseClick(box, Qt::LeftButton, {}, band);
        QVERIFY(box->isChecked());
        QTest::mouseClick(box, Qt::LeftButton, {}, band);
        QVERIFY(!box->isChecked());
    }
};

NELBO_TEST_MAIN(TestSearchLayout)
#include "tst_searchlayout.moc"
