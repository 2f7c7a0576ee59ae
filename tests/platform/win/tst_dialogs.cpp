#include "platform/win/dialogresponder.h"
#include "platform/win/dialogs.h"
#include "platform/win/errnums.h"
#include "platform/win/runtime.h"
#include "platform/win/vberror.h"
#include "testsupport.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPrinter>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

using namespace nelbo;

namespace {

// A small dialog of the program's own kind: a check box and OK/Cancel.
class OptionsDialog : public QDialog {
    Q_OBJECT
public:
    OptionsDialog()
    {
        setWindowTitle(QStringLiteral("Preferences"));
        auto* layout = new QVBoxLayout(this);
        check = new QCheckBox(QStringLiteral("Show row numbers"), this);
        auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
        connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
        connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
        ok = buttons->button(QDialogButtonBox::Ok);
        layout->addWidget(check);
        layout->addWidget(buttons);
    }
    QCheckBox* check;
    QPushButton* ok;
};

// Where a key typed now goes, as the window system delivers it: an open popup (the name
// completer's list) takes the keyboard, else the focus widget of the active window, else that
// of the window in front, before the program has taken it as active.
QWidget* keyboardTarget()
{
    if (QWidget* popup = QApplication::activePopupWidget())
        return popup;
    if (QWidget* focus = QApplication::focusWidget())
        return focus;
    return QApplication::activeModalWidget()->focusWidget();
}

enum class Typing { WindowActive, BeforeActivation };

// The real save dialog, typed into as a person would: the offered name selected, `typed` one
// key every `msPerKey`, Enter. Typed BeforeActivation, the keys reach the dialog before the
// program has heard that its window is active, as when typing starts the moment it opens.
// Message boxes it raises are answered with `answer` and their texts kept in `boxes`. Gives
// the chosen path.
QString typeIntoSaveDialog(const FileDialogOptions& options, const QString& typed, int msPerKey, QStringList& boxes,
                           Typing typing = Typing::WindowActive,
                           QMessageBox::StandardButton answer = QMessageBox::No)
{
    QTimer typist;
    typist.setSingleShot(true);
    QObject::connect(&typist, &QTimer::timeout, [&] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        QVERIFY(dialog);
        auto* edit = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        QVERIFY(edit);
        NELBO_TRY_VERIFY(edit->hasFocus());
        edit->selectAll();
        if (typing == Typing::BeforeActivation)
            QApplication::setActiveWindow(nullptr);
        for (const QChar ch : typed) {
            QTest::keyClick(keyboardTarget(), ch.toLatin1() ? ch.toLatin1() : '?');
            QTest::qWait(msPerKey);
        }
        QTest::keyClick(keyboardTarget(), Qt::Key_Return);
        // A completer's list closed by that Enter leaves the dialog open: Enter again.
        QTest::qWait(msPerKey);
        if (QApplication::activeModalWidget() == dialog && !qobject_cast<QMessageBox*>(QApplication::activeModalWidget()))
            QTest::keyClick(keyboardTarget(), Qt::Key_Return);
    });
    QTimer boxAnswer;
    QObject::connect(&boxAnswer, &QTimer::timeout, [&] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            boxes << box->text();
            if (QAbstractButton* button = box->button(answer))
                button->click();
            else
                box->reject();
        }
    });
    typist.start(50);
    boxAnswer.start(20);
    return GetSaveFileName(options);
}

} // namespace

class TestDialogs : public QObject {
    Q_OBJECT

    DialogResponder& responder = DialogResponder::instance();
    QStringList failuresSeen;

private slots:
    void init()
    {
        failuresSeen.clear();
        responder.activate([this](const QString& text) { failuresSeen.append(text); });
        responder.clear();
        QCoreApplication::setApplicationName(QStringLiteral("Nelbo02"));
    }

    void messageBoxAnswersAndRecordsText()
    {
        responder.answerButton(vbNo);
        responder.answer(DialogKind::Message, DialogReply{}); // first button
        QCOMPARE(MsgBox(QStringLiteral("Replace the file?\n\nIt exists."), vbYesNo + vbQuestion, QStringLiteral("Save")), int(vbNo));
        QCOMPARE(MsgBox(QStringLiteral("Can't find the data.\n\n")), int(vbOK));
        QCOMPARE(responder.shown().size(), 2);
        QCOMPARE(responder.shown().at(0).prompt, QStringLiteral("Replace the file?\n\nIt exists."));
        QCOMPARE(responder.shown().at(0).title, QStringLiteral("Save"));
        QCOMPARE(responder.shown().at(1).title, QStringLiteral("Nelbo02")); // no title: the program's
        QCOMPARE(responder.pending(), 0);
    }

    void cancelGivesTheEscapeButton_data()
    {
        QTest::addColumn<int>("style");
        QTest::addColumn<int>("result");
        QTest::newRow("OK only") << int(vbOKOnly) << int(vbOK);
        QTest::newRow("OK Cancel") << int(vbOKCancel) << int(vbCancel);
        QTest::newRow("Yes No Cancel") << int(vbYesNoCancel) << int(vbCancel);
        QTest::newRow("Retry Cancel") << vbRetryCancel + vbExclamation << int(vbCancel);
    }
    void cancelGivesTheEscapeButton()
    {
        QFETCH(int, style);
        QFETCH(int, result);
        responder.answerCancel(DialogKind::Message);
        QCOMPARE(MsgBox(QStringLiteral("x"), style), result);
    }

    void buttonTheBoxLacksFails()
    {
        responder.answerButton(vbCancel);
        QVERIFY_THROWS_EXCEPTION(UnexpectedDialog, MsgBox(QStringLiteral("Sure?"), vbYesNo));
        QCOMPARE(failuresSeen.size(), 1);
    }

    void inputAndFolder()
    {
        responder.answerText(DialogKind::Input, QStringLiteral("42"));
        responder.answerCancel(DialogKind::Input);
        responder.answerText(DialogKind::Folder, QStringLiteral("/media/disc"));
        QCOMPARE(InputBox(QStringLiteral("Enter row number to move to:"), QStringLiteral("Jump to Record"), QStringLiteral("1")),
                 QStringLiteral("42"));
        QCOMPARE(InputBox(QStringLiteral("Enter row number to move to:")), QString());
        QCOMPARE(BrowseForFolder(QStringLiteral("Select a Directory")), QStringLiteral("/media/disc"));
        QCOMPARE(responder.shown().at(2).kind, DialogKind::Folder);
        QCOMPARE(responder.shown().at(2).prompt, QStringLiteral("Select a Directory"));
        QVERIFY(failuresSeen.isEmpty());
    }

    void unexpectedDialogFailsInsteadOfBlocking()
    {
        QVERIFY_THROWS_EXCEPTION(UnexpectedDialog, MsgBox(QStringLiteral("Nobody expects this")));
        responder.answerText(DialogKind::Input, QStringLiteral("x"));
        QVERIFY_THROWS_EXCEPTION(UnexpectedDialog, BrowseForFolder(QStringLiteral("Select a Directory")));
        QCOMPARE(failuresSeen.size(), 2);
        QCOMPARE(responder.failures(), failuresSeen);
        QVERIFY(failuresSeen.at(0).contains(QStringLiteral("Nobody expects this")));
        QVERIFY(failuresSeen.at(1).contains(QStringLiteral("input box")));
        // Both were still recorded as shown.
        QCOMPARE(responder.shown().size(), 2);
    }

    // Queued answers come first; the standing answer takes every dialog after them, of any
    // kind, until clear().
    void standingAnswerTakesWhatIsLeft()
    {
        responder.answerButton(vbYes);
        responder.answerAnyWith([](const DialogRequest& request) {
            DialogReply reply;
            reply.accepted = false;
            reply.text = request.kind == DialogKind::Input ? QStringLiteral("typed") : QString();
            return reply;
        });
        QCOMPARE(MsgBox(QStringLiteral("Sure?"), vbYesNo), int(vbYes));
        QCOMPARE(MsgBox(QStringLiteral("Again?"), vbOKCancel), int(vbCancel));
        QCOMPARE(InputBox(QStringLiteral("Row:")), QString());
        QCOMPARE(responder.shown().size(), 3);
        QVERIFY(failuresSeen.isEmpty());
        responder.clear();
        QVERIFY_THROWS_EXCEPTION(UnexpectedDialog, MsgBox(QStringLiteral("Nobody expects this")));
    }

    // A real message box with a short text is still as wide as its whole title.
    void messageBoxShowsItsWholeTitle()
    {
        responder.deactivate();
        const QString title = QStringLiteral("Nelbo02 2");
        int width = 0;
        QTimer closer;
        QObject::connect(&closer, &QTimer::timeout, [&] {
            for (QWidget* top : QApplication::topLevelWidgets())
                if (auto* box = qobject_cast<QMessageBox*>(top); box && box->isVisible()) {
                    width = box->width();
                    box->buttons().first()->click();
                }
        });
        closer.start(20);
        MsgBox(QStringLiteral("Done."), vbOKOnly, title);
        QFont bold = QApplication::font();
        bold.setBold(true);
        // Beside the title, a title bar holds the window icon and three buttons.
        QVERIFY2(width >= QFontMetrics(bold).horizontalAdvance(title) + 150, qPrintable(QString::number(width)));
    }

    // A real message box that names a long file (a 255-byte name without a blank, in a deep
    // folder) keeps within its screen: the name wraps inside the box.
    void messageBoxWrapsALongName()
    {
        responder.deactivate();
        const QString path = QStringLiteral("/home/user/saves/") + QString(20, u'd') + QLatin1Char('/') +
                             QString(248, u'n') + QStringLiteral("_RL.txt");
        QRect placed, screen;
        int lines = 0;
        QTimer closer;
        QObject::connect(&closer, &QTimer::timeout, [&] {
            for (QWidget* top : QApplication::topLevelWidgets())
                if (auto* box = qobject_cast<QMessageBox*>(top); box && box->isVisible()) {
                    placed = box->frameGeometry();
                    screen = box->screen()->availableGeometry();
                    const auto* label = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
                    lines = label ? label->height() / label->fontMetrics().lineSpacing() : 0;
                    box->buttons().first()->click();
                }
        });
        closer.start(20);
        MsgBox(QStringLiteral("The file was saved, but its record layout could not be written.\n\nThe file %1 "
                              "cannot be written: its name is 256 bytes long.")
                   .arg(path),
               vbOKOnly | vbInformation);
        QVERIFY2(placed.width() <= screen.width(),
                 qPrintable(QStringLiteral("%1 wide on a screen of %2").arg(placed.width()).arg(screen.width())));
        QVERIFY2(lines >= 4, qPrintable(QString::number(lines)));
    }

    // The real input box: Alt+H presses Help though the text box has the keys, and types
    // nothing into it; the answer is the text as it was.
    void inputBoxHelpAnswersAltH()
    {
        responder.deactivate();
        int helped = 0;
        bool pressed = false;
        QTimer user;
        // Alt+H once the text box has the keys; Enter once Help has answered (a button pressed
        // by its key shows itself down a moment first) or the box has taken the key.
        QObject::connect(&user, &QTimer::timeout, [&] {
            auto* box = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            auto* edit = box ? box->findChild<QLineEdit*>() : nullptr;
            if (!edit || !box->isVisible() || QApplication::focusWidget() != edit)
                return;
            if (!pressed) {
                QTest::keyClick(box->windowHandle(), Qt::Key_H, Qt::AltModifier);
                pressed = true;
            } else if (helped > 0 || edit->text() != QLatin1String("Sales by state")) {
                user.stop();
                QTest::keyClick(box->windowHandle(), Qt::Key_Return);
            }
        });
        user.start(10);
        QCOMPARE(InputBox(QStringLiteral("Enter a title for the grid."), QStringLiteral("Customize Title"),
                          QStringLiteral("Sales by state"), [&] { ++helped; }),
                 QStringLiteral("Sales by state"));
        QCOMPARE(helped, 1);
    }

    void saveDialogCancelCanRaise()
    {
        FileDialogOptions options;
        options.filter = QStringLiteral("Access Files (*.MDB)|*.MDB");
        options.initDir = QStringLiteral("/opt/nelbo");
        options.fileName = QStringLiteral("savefile");
        options.cancelError = true;
        responder.answerText(DialogKind::SaveFile, QStringLiteral("/tmp/out.mdb"));
        responder.answerCancel(DialogKind::SaveFile);
        QCOMPARE(GetSaveFileName(options), QStringLiteral("/tmp/out.mdb"));
        try {
            GetSaveFileName(options);
            QFAIL("cancel did not raise");
        } catch (const VbError& e) {
            QCOMPARE(e.number(), err::DialogCancelled);
        }
        options.cancelError = false;
        responder.answerCancel(DialogKind::OpenFile);
        QCOMPARE(GetOpenFileName(options), QString());
        QCOMPARE(responder.shown().at(0).prompt, options.filter);
    }

    // The real dialog: a typed name is the file, whatever it holds; `"` is no list of names.
    void saveDialogTakesTheTypedNameWhole_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("file");
        QTest::newRow("quotes inside") << "a\"b\".csv" << "a\"b\".csv";
        QTest::newRow("quoted word") << "it's \"quoted\" name.csv" << "it's \"quoted\" name.csv";
        QTest::newRow("quoted, no type") << "\"q\"" << "\"q\".mdb";
        QTest::newRow("plain") << "plain.dbf" << "plain.dbf";
    }
    void saveDialogTakesTheTypedNameWhole()
    {
        QFETCH(QString, typed);
        QFETCH(QString, file);
        responder.deactivate();
        test::TempFolder folder;
        FileDialogOptions options;
        options.filter = QStringLiteral("Comma delimited CSV (*.csv)|*.csv|Jet Engine MDB (*.mdb)|*.mdb|DBase (*.dbf)|*.dbf");
        options.filterIndex = 2;
        options.initDir = folder.path();
        options.fileName = QStringLiteral("savefile");
        options.typeExtension = true;
        QStringList boxes;
        QCOMPARE(typeIntoSaveDialog(options, typed, 5, boxes), folder.file(file));
        QCOMPARE(boxes, QStringList());
    }

    // A typed name that exists is replaced only when the user says so.
    void saveDialogAsksBeforeReplacing()
    {
        responder.deactivate();
        test::TempFolder folder;
        folder.write(QStringLiteral("a\"b\".csv"), "earlier");
        FileDialogOptions options;
        options.filter = QStringLiteral("Comma delimited CSV (*.csv)|*.csv");
        options.initDir = folder.path();
        options.typeExtension = true;
        QStringList boxes;
        QCOMPARE(typeIntoSaveDialog(options, QStringLiteral("a\"b\""), 5, boxes, Typing::WindowActive, QMessageBox::Yes),
                 folder.file(QStringLiteral("a\"b\".csv")));
        QCOMPARE(boxes, QStringList{"a\"b\".csv already exists. Replace it?"});
    }

    // Typed as the dialog opens, where a file of the same stem and the shown type exists, the
    // typed name still wins: the other file is neither chosen nor offered for replacing.
    void saveDialogTypedFastKeepsTheTypedName()
    {
        responder.deactivate();
        test::TempFolder folder;
        for (const char* name : {"X.mdb", "p5.mdb", "p5.csv", "Xa.mdb"})
            folder.write(QLatin1String(name), "earlier");
        FileDialogOptions options;
        options.filter = QStringLiteral("Comma delimited CSV (*.csv)|*.csv|Jet Engine MDB (*.mdb)|*.mdb|DBase (*.dbf)|*.dbf");
        options.filterIndex = 2;
        options.initDir = folder.path();
        options.fileName = QStringLiteral("p5");
        options.typeExtension = true;
        for (const QString& typed : {QStringLiteral("X.dbf"), QStringLiteral("p5.dbf")}) {
            {
                QStringList boxes;
                QCOMPARE(typeIntoSaveDialog(options, typed, 40, boxes, Typing::BeforeActivation), folder.file(typed));
                QCOMPARE(boxes, QStringList());
            }
        }
    }

    void nameFilters_data()
    {
        QTest::addColumn<QString>("filter");
        QTest::addColumn<QString>("qt");
        QTest::newRow("described patterns") << "Access Files (*.MDB)|*.MDB" << "Access Files (*.MDB *.mdb)";
        QTest::newRow("several") << "Text (*.txt;*.csv)|*.txt;*.csv|All Files|*.*"
                                 << "Text (*.txt *.TXT *.csv *.CSV);;All Files (*)";
        QTest::newRow("empty") << "" << "";
    }
    void nameFilters()
    {
        QFETCH(QString, filter);
        QFETCH(QString, qt);
        QCOMPARE(toQtNameFilters(filter), qt);
    }

    void fontChoice()
    {
        FontChoice font{QStringLiteral("Arial"), 8.25, false, false};
        responder.answer(DialogKind::Font, [](const DialogRequest& r) {
            DialogReply reply;
            reply.font = r.font;
            reply.font.size = 12;
            reply.font.bold = true;
            return reply;
        });
        responder.answerCancel(DialogKind::Font);
        QVERIFY(ChooseFont(font));
        QCOMPARE(font.name, QStringLiteral("Arial"));
        QCOMPARE(font.size, 12.0);
        QVERIFY(font.bold);
        QVERIFY(!ChooseFont(font));
        QCOMPARE(font.size, 12.0);
    }

    // The work that a dialog asks for is under way the moment the user accepts the dialog: a
    // choice that goes on (OK, Yes, a file or a printer chosen), not a refusal nor a notice read.
    void acceptingADialogStartsItsWork_data()
    {
        QTest::addColumn<QString>("dialog");
        QTest::addColumn<int>("answer"); // a button; for the others 1 accepts, 0 cancels
        QTest::addColumn<bool>("accepted");
        QTest::newRow("Yes to a question") << "box Yes/No" << int(vbYes) << true;
        QTest::newRow("No to a question") << "box Yes/No" << int(vbNo) << false;
        QTest::newRow("OK to OK or Cancel") << "box OK/Cancel" << int(vbOK) << true;
        QTest::newRow("Cancel to OK or Cancel") << "box OK/Cancel" << int(vbCancel) << false;
        QTest::newRow("OK to a notice") << "box OK" << int(vbOK) << false;
        QTest::newRow("a file chosen") << "save" << 1 << true;
        QTest::newRow("the file dialog cancelled") << "save" << 0 << false;
        QTest::newRow("a text typed") << "input" << 1 << true;
        QTest::newRow("the input box cancelled") << "input" << 0 << false;
        QTest::newRow("a printer chosen") << "printer" << 1 << true;
        QTest::newRow("the printer not chosen") << "printer" << 0 << false;
        QTest::newRow("a dialog of the program accepted") << "modal" << 1 << true;
        QTest::newRow("a dialog of the program cancelled") << "modal" << 0 << false;
    }

    void acceptingADialogStartsItsWork()
    {
        QFETCH(QString, dialog);
        QFETCH(int, answer);
        QFETCH(bool, accepted);
        int started = 0;
        const WhenDialogAccepted work([&started] { ++started; });
        QPrinter printer;
        OptionsDialog options;
        if (dialog.startsWith(QLatin1String("box"))) {
            responder.answerButton(answer);
            const int style = dialog.endsWith(QLatin1String("Yes/No")) ? vbYesNo : dialog.endsWith(QLatin1String("Cancel")) ? vbOKCancel : vbOKOnly;
            MsgBox(QStringLiteral("Go on?"), style);
        } else if (dialog == QLatin1String("modal")) {
            responder.answer(DialogKind::Modal, [answer](const DialogRequest& r) {
                auto* d = static_cast<OptionsDialog*>(r.dialog);
                answer ? d->accept() : d->reject();
                return DialogReply{};
            });
            showModal(options);
        } else {
            const DialogKind kind = dialog == QLatin1String("save")    ? DialogKind::SaveFile
                                    : dialog == QLatin1String("input") ? DialogKind::Input
                                                                       : DialogKind::PrinterSetup;
            answer ? responder.answerText(kind, QStringLiteral("/tmp/x.csv")) : responder.answerCancel(kind);
            if (kind == DialogKind::SaveFile)
                GetSaveFileName({});
            else if (kind == DialogKind::Input)
                InputBox(QStringLiteral("Row?"));
            else
                PrinterSetup(printer);
        }
        QCOMPARE(started, accepted ? 1 : 0);
    }

    // Only the dialogs of the code that waits for the work count: not one that the user opens
    // in another window while that code lets the windows answer.
    void onlyItsOwnDialogStartsTheWork()
    {
        int started = 0;
        const WhenDialogAccepted work([&started] { ++started; });
        responder.answerButton(vbYes);
        QTimer::singleShot(0, [] { MsgBox(QStringLiteral("Replace it?"), vbYesNo); });
        DoEvents();
        QCOMPARE(started, 0);
        QCOMPARE(responder.pending(), 0);
    }

    // A real box answered by its button's letter is answered at once, not a moment later as the
    // toolkit shows the button pressed: a key pressed next finds the box answered.
    void aLetterAnswersTheBoxAtOnce()
    {
        responder.deactivate();
        bool answeredAtOnce = false;
        QTimer presser;
        QObject::connect(&presser, &QTimer::timeout, [&] {
            for (QWidget* top : QApplication::topLevelWidgets())
                if (auto* box = qobject_cast<QMessageBox*>(top); box && box->isVisible()) {
                    presser.stop();
                    QTest::keyClick(box, Qt::Key_Y);
                    answeredAtOnce = box->clickedButton() != nullptr;
                }
        });
        presser.start(20);
        QCOMPARE(MsgBox(QStringLiteral("Replace it?"), vbYesNo), int(vbYes));
        QVERIFY(answeredAtOnce);
    }

    void modalDialogIsDrivenByTheScript()
    {
        OptionsDialog dialog;
        responder.answer(DialogKind::Modal, [](const DialogRequest& r) {
            auto* d = static_cast<OptionsDialog*>(r.dialog);
            d->check->setChecked(true);
            d->ok->click();
            return DialogReply{};
        });
        responder.answerCancel(DialogKind::Modal);
        QCOMPARE(showModal(dialog), int(QDialog::Accepted));
        QVERIFY(dialog.check->isChecked());
        QVERIFY(!dialog.isVisible());
        QCOMPARE(showModal(dialog), int(QDialog::Rejected));
        QCOMPARE(responder.shown().at(0).title, QStringLiteral("Preferences"));
        QCOMPARE(responder.shown().at(0).prompt, QStringLiteral("OptionsDialog"));
    }
};

NELBO_TEST_MAIN(TestDialogs)
#include "tst_dialogs.moc"
