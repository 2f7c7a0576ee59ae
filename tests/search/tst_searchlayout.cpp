// The first edition's search window as it first shows, maximised in the main window at the
// main window's default size and at other sizes: the filter frame's controls keep clear of one
// another and stay inside the window.

#include "searchwindowprobe.h"

#include "platform/win/runtime.h"

#include <QCheckBox>
#include <QPushButton>

using namespace nelbo;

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

    void filterFrameKeepsClear_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("height");
        QTest::newRow("default size") << twipsToPixels(12000) << twipsToPixels(10100);
        QTest::newRow("wide") << 1600 << 1000;
        QTest::newRow("narrow") << 640 << 600;
    }

    void filterFrameKeepsClear()
    {
        QFETCH(int, width);
        QFETCH(int, height);
        MainForm().resize(width, height);
        frmDataSet02& w = test::freshSearchWindow();
        test::settle();

        QVERIFY2(w.cmdReset->geometry().right() < w.width(), "Reset all lies inside the window");
        for (const QLabel* label : {w.lblGeo, w.lblIndProd, w.lblFldType, w.lblDataItems}) {
            QVERIFY2(label->geometry().right() < w.cmdReset->x(), qPrintable(label->objectName()));
            QVERIFY2(label->x() > w.cmdGeo->geometry().right(), qPrintable(label->objectName()));
        }
        QVERIFY2(w.lblHeader->geometry().right() < w.cmdSearch->x(), "the header stops before the filter toggle");
        QVERIFY2(w.cmdSearch->geometry().bottom() < w.cmdReset->y(), "the toggle sits above Reset all");
        // The history box is as wide as its caption needs, not a long coloured bar.
        QVERIFY(w.chkHistory->width() >= w.chkHistory->sizeHint().width());
        QVERIFY(w.chkHistory->width() < w.lblGeo->geometry().right());
    }
};

NELBO_TEST_MAIN(TestSearchLayout)
#include "tst_searchlayout.moc"
