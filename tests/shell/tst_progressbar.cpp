/*
 * Checks the status-bar progress meter at three levels: the layout functions that size and count
 * its blocks, the CProgres setters' validation and clamping, and the main form's Progress
 * property, which creates, shows, hides and redraws the meter. progressLayout makes a first guess
 * at the block count for a width and height, and fitBlockCount then trims it to what blocksWidth
 * says fits. The main-form test reuses the bar's own layout to predict the picture box size and
 * the lit-block counts. It compares pixmap cache keys to tell whether a value change redrew the
 * panel.
 */
#include "platform/win/errnums.h"
#include "platform/win/vberror.h"
#include "shell/mainform.h"
#include "shell/progressbar.h"
#include "shell/statusbar.h"
#include "testsupport.h"

#include <QLabel>

using namespace nelbo;

class TestProgressBar : public QObject {
    Q_OBJECT

    static qint64 panelPicture(frmMain& form)
    {
        // A pixmap's cache key identifies its data, so an equal key before and after a call means
        // the panel got no new picture.
        return form.sbStatusBar()->Panel(QStringLiteral("pnlProgress"))->pixmap().cacheKey();
    }

private slots:
    void layout_data()
    {
        // Sizes are doubles so that fractional pixel sizes reach the rounding; firstCount is
        // progressLayout's guess, and fittedCount and fittedWidth are the result after
        // fitBlockCount.
        QTest::addColumn<double>("width");
        QTest::addColumn<double>("height");
        QTest::addColumn<int>("blockWidth");
        QTest::addColumn<int>("blockHeight");
        QTest::addColumn<int>("firstCount");
        QTest::addColumn<int>("fittedCount");
        QTest::addColumn<int>("fittedWidth");
        // A status bar 315 twips high: 17 pixels inside.
        QTest::newRow("150 wide: 13 blocks, trimmed to 12") << 150.0 << 17.0 << 9 << 13 << 13 << 12 << 147;
        // In these rows blocksWidth(n) is n × (blockWidth + gap) + gap. With 9-pixel blocks, 12
        // take 147 and 13 take 159. So 150 is trimmed to 12, and 159 holds 13 exactly, where 14
        // would need 171.
        QTest::newRow("159 wide: 13 fit exactly") << 159.0 << 17.0 << 9 << 13 << 14 << 13 << 159;
        QTest::newRow("tie goes to the smaller count") << 153.0 << 17.0 << 9 << 13 << 13 << 12 << 147;
        // 16.5 less two 2-pixel margins leaves 12.5, which rounds to the even 12. 14 blocks of 8
        // would need 14 × 11 + 3 = 157 pixels, more than 150, so 13 remain at 146.
        QTest::newRow("half a pixel rounds to even") << 150.0 << 16.5 << 8 << 12 << 14 << 13 << 146;
    }

    void layout()
    {
        QFETCH(double, width);
        QFETCH(double, height);
        ProgressLayout l = progressLayout(width, height);
        QTEST(l.blockWidth, "blockWidth");
        QTEST(l.blockHeight, "blockHeight");
        QTEST(l.blockCount, "firstCount");
        QCOMPARE(l.margin, 2);
        QCOMPARE(l.gap, 3);
        // The trimmed count is written back into the layout before blocksWidth measures it, so
        // fittedWidth is the width of the fitted count, not of the first guess.
        l.blockCount = fitBlockCount(l, width);
        QTEST(l.blockCount, "fittedCount");
        QTEST(blocksWidth(l, l.blockCount), "fittedWidth");
    }

    // Each setter rejects a control of the wrong kind with TypeMismatch, and the error's source
    // names the property.
    void wrongControlsAreTypeMismatches()
    {
        CProgres bar;
        QLabel notAPicture;
        try {
            bar.setClient(&notAPicture);
            QFAIL("a label was taken as the drawing surface");
        } catch (const VbError& e) {
            QCOMPARE(e.number(), err::TypeMismatch);
            QCOMPARE(e.source(), QStringLiteral("CProgres.Client"));
            QCOMPARE(e.description(), QStringLiteral("Client property must be of type PictureBox."));
        }
        try {
            bar.setHost(&notAPicture);
            QFAIL("a label was taken as the status bar");
        } catch (const VbError& e) {
            QCOMPARE(e.number(), err::TypeMismatch);
            QCOMPARE(e.source(), QStringLiteral("CProgres.Host"));
            QCOMPARE(e.description(), QStringLiteral("Host property must be of type StatusBar."));
        }
        // A rejected control is not kept: both properties stay null.
        QVERIFY(!bar.Client());
        QVERIFY(!bar.Host());
    }

    void boundsAndClamping()
    {
        CProgres bar;
        // The default range is 0 to 100: a Value outside it is clamped to the nearer bound
        // silently, not reported.
        bar.setValue(150);
        QCOMPARE(bar.Value(), 100L);
        bar.setValue(-5);
        QCOMPARE(bar.Value(), 0L);
        bar.setMin(10);
        try {
            bar.setMax(5);
            QFAIL("max below min was taken");
        } catch (const VbError& e) {
            // Max and Min report different error numbers, and the Min error's source reads
            // CProgressBar, not CProgres.
            QCOMPARE(e.number(), -2147221501L);
            QCOMPARE(e.description(), QStringLiteral("Max property must be greater than Min."));
        }
        // A rejected bound leaves the old one in place.
        QCOMPARE(bar.max(), 100L);
        QVERIFY_THROWS_EXCEPTION(VbError, bar.setMax(0)); // every bad bound is reported
        try {
            // A Min equal to Max is rejected, so the check is strict.
            bar.setMin(100);
            QFAIL("min equal to max was taken");
        } catch (const VbError& e) {
            QCOMPARE(e.number(), -2147221502L);
            QCOMPARE(e.source(), QStringLiteral("CProgressBar.Min"));
        }
        QCOMPARE(bar.min(), 10L);
    }

    void mainWindowProgress()
    {
        frmMain form;
        QLabel* panel = form.sbStatusBar()->Panel(QStringLiteral("pnlProgress"));
        QVERIFY(!form.ProgressBar());

        // The first setProgress creates the bar. A value above 100 is then ignored: Progress stays
        // 0 and the panel stays hidden.
        form.setProgress(101); // makes the bar, changes nothing else
        QVERIFY(form.ProgressBar());
        QCOMPARE(form.Progress(), 0L);
        QVERIFY(panel->isHidden());
        QCOMPARE(form.ProgressBar()->Client(), form.picProgress());
        // The picture box is 4 pixels shorter than the status bar, and its width is the fitted
        // width of the bar's own block count.
        QCOMPARE(form.picProgress()->height(), form.sbStatusBar()->height() - 4);
        const ProgressLayout& l = form.ProgressBar()->layout();
        QCOMPARE(form.picProgress()->width(), blocksWidth(l, l.blockCount));

        form.setProgress(50);
        QVERIFY(!panel->isHidden());
        QCOMPARE(form.Progress(), 50L);
        // 50 of 100 lights half the blocks, rounded; with 13 blocks that is qRound(6.5) = 7.
        QCOMPARE(form.ProgressBar()->litCount(), int(qRound(l.blockCount / 2.0)));
        const qint64 half = panelPicture(form);

        // A value that lights as many blocks draws nothing.
        form.setProgress(51);
        QCOMPARE(form.Progress(), 51L);
        QCOMPARE(panelPicture(form), half);

        // A negative value is ignored by the form, unlike CProgres::setValue, which clamps it.
        form.setProgress(-1);
        QCOMPARE(form.Progress(), 51L);
        QVERIFY(!panel->isHidden());

        form.setProgress(100);
        QCOMPARE(form.ProgressBar()->litCount(), l.blockCount);
        const QImage full = form.picProgress()->picture();
        // A pixel just inside the margin lies in the first block, which is drawn in ForeColor when
        // lit.
        QCOMPARE(full.pixelColor(l.margin + 1, l.margin + 1), form.ProgressBar()->ForeColor());

        form.setProgress(0); // hidden, and redrawn with every block unlit
        QVERIFY(panel->isHidden());
        QCOMPARE(form.ProgressBar()->litCount(), 0);
        // Even when the panel is hidden at 0, the picture is redrawn, so the first block shows
        // BackColor.
        QCOMPARE(form.picProgress()->picture().pixelColor(l.margin + 1, l.margin + 1), form.ProgressBar()->BackColor());
    }
};

NELBO_TEST_MAIN(TestProgressBar)
#include "tst_progressbar.moc"
