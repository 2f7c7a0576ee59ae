// The keyboard back with the window the user works in once a dialog over it has closed: when a
// menu opened by its access key left it with the menu bar, it goes back to the widget of the
// active child window that had it.

#include "platform/win/focusreturn.h"
#include "testsupport.h"

#include <QApplication>
#include <QLineEdit>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QVBoxLayout>

using namespace nelbo;

class TestFocusReturn : public QObject {
    Q_OBJECT

private slots:
    void theMenuBarGivesTheKeyboardBack()
    {
        QMainWindow main;
        auto* area = new QMdiArea(&main);
        main.setCentralWidget(area);
        main.menuBar()->addMenu(QStringLiteral("&File"));
        auto* child = new QWidget;
        auto* layout = new QVBoxLayout(child);
        auto* first = new QLineEdit(child);
        auto* working = new QLineEdit(child);
        layout->addWidget(first);
        layout->addWidget(working);
        area->addSubWindow(child)->show();
        main.show();
        QVERIFY(test::waitActive(&main));
        working->setFocus();
        QCOMPARE(QApplication::focusWidget(), working);
        // As an access key leaves it once its menu's entry has opened a dialog.
        main.menuBar()->setFocus(Qt::MenuBarFocusReason);
        QCOMPARE(QApplication::focusWidget(), main.menuBar());
        ReturnFocusTo(&main);
        QCOMPARE(QApplication::focusWidget(), working);
    }
};

NELBO_TEST_MAIN(TestFocusReturn)
#include "tst_focusreturn.moc"
