// The table window's MDB save of grids at the edge of what a Jet table holds, through its Save
// As (Ctrl+S): code meanings longer than a text column, each in many rows, and created columns
// whose names are as long as the Create Column dialog takes. Each file is read back with
// mdbtools.

#include "dictionarydamage.h"
#include "tablefixture.h"
#include "../platform/jet/mdbtools.h"

#include "export/gridcopyrules.h"
#include "export/saveas.h"
#include "shell/mainmenus.h"
#include "tableview/createcolumn.h"
#include "tableview/gridsaver.h"

#include <QAction>
#include <QLineEdit>
#include <QPushButton>
#include <QSet>

using namespace nelbo;
using namespace nelbo::test;

namespace {

// The meanings the disc's first three footnotes take: longer than a text column holds, in
// plain ASCII and beyond the first 65,536 characters (two UTF-16 units each).
QMap<QString, QString> longFootnotes()
{
    return {{QStringLiteral("001"), QStringLiteral("Long footnote ").leftJustified(260, u'a')},
            {QStringLiteral("002"), QStringLiteral("Longer footnote ").leftJustified(300, u'b')},
            {QStringLiteral("003"), QStringLiteral("\U0001F600").repeated(128)}};
}

// The footnotes dictionary of a copy of Auxil with those meanings, its texts as long text.
bool lengthenFootnotes(const QString& auxil)
{
    QStringList statements{
        QStringLiteral("ALTER TABLE DD_FOOTNOTES RENAME COLUMN FootText TO FootTextWas"),
        QStringLiteral("ALTER TABLE DD_FOOTNOTES ADD COLUMN FootText"),
        QStringLiteral("UPDATE DD_FOOTNOTES SET FootText = FootTextWas"),
        QStringLiteral("ALTER TABLE DD_FOOTNOTES DROP COLUMN FootTextWas")};
    const QMap<QString, QString> meanings = longFootnotes();
    for (auto it = meanings.begin(); it != meanings.end(); ++it)
        statements << QStringLiteral("UPDATE DD_FOOTNOTES SET FootText = '%1' WHERE FootID = '%2'").arg(it.value(), it.key());
    return writeChangedDictionary(auxil + QStringLiteral("/DD_FOOTNOTES.mdb"), statements);
}

// A table read back with mdb-export: its heading row, then its rows.
Table exported(const QString& file, const QString& table)
{
    // Tab-separated: mdb-export does not quote the column names, which may hold commas.
    return parseCsv(runTool(QStringLiteral("mdb-export"), {QStringLiteral("-d"), QStringLiteral("\t"), file, table}),
                    QLatin1Char('\t'));
}

} // namespace

class TestSaveLimits : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        if (sampleDisc().isEmpty())
            QSKIP("the sample disc has not been built");
        QVERIFY(m_fixture.load(lengthenFootnotes));
    }
    void init()
    {
        m_fixture.start();
        m_target = std::make_unique<TempFolder>();
        InstallGridSaver(); // as the program installs it
        m_format = std::exchange(frmPreferencesState.FormatFlag, short(1)); // Format Data on
    }
    void cleanup()
    {
        frmPreferencesState.FormatFlag = m_format;
        GridSaver = GridSaverHooks();
        QCOMPARE(m_fixture.finish(), QStringList());
    }
    void cleanupTestCase() { m_fixture.unload(); }

    void meaningsLongerThanATextColumnInManyRows();
    void longCreatedColumnNames();

private:
    // Saves the window with Ctrl+S as `name`; the message and error boxes shown.
    QStringList save(frmGridView& window, const QString& name);

    TableWindowFixture m_fixture;
    std::unique_ptr<TempFolder> m_target;
    short m_format = 0;
};

QStringList TestSaveLimits::save(frmGridView& window, const QString& name)
{
    DialogResponder::instance().answerText(DialogKind::SaveFile, m_target->file(name));
    DialogResponder::instance().answerButton(vbOK);
    window.activateWindow();
    if (!waitActive(&window))
        return {QStringLiteral("the window never became active")};
    window.TDBGGridView->setFocus();
    QTest::keyClick(window.TDBGGridView, Qt::Key_S, Qt::ControlModifier);
    QStringList told;
    for (const DialogResponder::Shown& box : DialogResponder::instance().shown())
        if (box.kind == DialogKind::Message)
            told << box.prompt;
    const ShellRecorder& shell = m_fixture.shell();
    for (qsizetype i = 0; i < shell.errors.size(); ++i)
        told << QStringLiteral("error %1: %2").arg(shell.errors.at(i)).arg(shell.descriptions.at(i));
    return told;
}

// Each long meaning, in every row of its code, is saved whole in a long text column.
void TestSaveLimits::meaningsLongerThanATextColumnInManyRows()
{
    QPointer<frmGridView> w = m_fixture.open(QStringLiteral("TL0231I5"));
    QCOMPARE(save(*w, QStringLiteral("m.mdb")), QStringList{"Finished Saving!"});
    const QString file = m_target->file(QStringLiteral("m.mdb"));
    const QString column = QStringLiteral("Meaning of Footnote");
    QVERIFY2(schemaColumns(file, QStringLiteral("m")).contains(QStringLiteral("[%1] Memo/Hyperlink (255)").arg(column)),
             qPrintable(schemaColumns(file, QStringLiteral("m")).join(u'\n')));
    const Table saved = exported(file, QStringLiteral("m"));
    QCOMPARE(saved.size() - 1, sampleRowCount(QStringLiteral("TL0231I5")));
    const qsizetype at = saved.first().indexOf(column);
    QVERIFY(at >= 0);
    const QMap<QString, QString> meanings = longFootnotes();
    for (auto it = meanings.begin(); it != meanings.end(); ++it) {
        const long rows = sqliteCount(sampleDataFile(QStringLiteral("TL0231I5")),
                                      QStringLiteral("SELECT count(*) FROM TL0231I5 WHERE FOOTID = '%1'").arg(it.key()));
        QVERIFY(rows > 1);
        const long found = std::count_if(saved.begin(), saved.end(),
                                         [&](const QStringList& row) { return row.value(at) == mdbShown(it.value()); });
        QVERIFY2(found == rows, qPrintable(QStringLiteral("footnote %1: %2 rows of %3").arg(it.key()).arg(found).arg(rows)));
    }
}

// Created columns named as long as the dialog takes: every name the save makes fits a Jet
// name and differs from the others, and each created column keeps its numbers and flags.
void TestSaveLimits::longCreatedColumnNames()
{
    QPointer<frmGridView> w = m_fixture.open(QStringLiteral("TL0231I5"));
    const QString longName = QStringLiteral("Value of shipments per dollar of payroll, per thousand").leftJustified(255, u'x');
    const QStringList names{QStringLiteral("Value of shipments per dollar of payroll, by thousands"), // 54
                            longName, longName.chopped(1) + QLatin1Char('y')};
    for (const QString& name : names) {
        DialogResponder::instance().answer(DialogKind::Modal, [&name](const DialogRequest& r) {
            auto* dialog = qobject_cast<frmCCol*>(r.dialog);
            dialog->cboColName1->setCurrentText(QStringLiteral("PRODVAL"));
            dialog->cboColName2->setCurrentText(QStringLiteral("PAYANPE"));
            QTest::keyClicks(dialog->txtColDesc, name);
            QTest::mouseClick(dialog->cmdOK, Qt::LeftButton);
            return DialogReply{};
        });
        MenuEntry(w, QStringLiteral("mnuFCCol"))->trigger();
        QVERIFY(!frmCColState.Cancelled);
    }
    QCOMPARE(save(*w, QStringLiteral("c.mdb")), QStringList{"Finished Saving!"});
    const QString file = m_target->file(QStringLiteral("c.mdb"));
    const Table saved = exported(file, QStringLiteral("c"));
    QCOMPARE(saved.size() - 1, sampleRowCount(QStringLiteral("TL0231I5")));
    const QStringList columns = saved.first();
    QCOMPARE(schemaColumns(file, QStringLiteral("c")).size(), columns.size());
    QSet<QString> distinct;
    for (const QString& column : columns) {
        QVERIFY2(!column.isEmpty() && column.size() <= 64, qPrintable(column));
        distinct.insert(column.toUpper());
    }
    QCOMPARE(distinct.size(), columns.size());
    // The created columns come last, each followed by what it shows in place of a number; each
    // row holds the number the grid shows, else its flag.
    const Columns& grid = w->TDBGGridView->Columns();
    const qsizetype first = columns.size() - 2 * names.size();
    const jet::RecordsetPtr rows = w->state().rsData->Clone();
    for (qsizetype i = 0; i < names.size(); ++i) {
        const qsizetype at = first + 2 * i;
        const QString stem = names.at(i).left(40);
        QVERIFY2(columns.at(at).startsWith(stem) && columns.at(at + 1).startsWith(stem) &&
                     columns.at(at + 1).endsWith(QStringLiteral(" flag")),
                 qPrintable(columns.join(u'|')));
        const Column& created = grid.Item(grid.Count() - int(names.size() - i));
        int numbers = 0;
        rows->MoveFirst();
        for (qsizetype r = 1; r < saved.size(); ++r, rows->MoveNext()) {
            const QString shown = created.CellText(rows->bookmark());
            const std::optional<double> number = NumericCellValue(shown.toUtf8());
            const QString where = QStringLiteral("row %1 of %2: shown '%3', saved '%4', '%5'")
                                      .arg(r)
                                      .arg(columns.at(at), shown, saved.at(r).value(at), saved.at(r).value(at + 1));
            if (number) {
                ++numbers;
                QVERIFY2(saved.at(r).value(at).toDouble() == *number && saved.at(r).value(at + 1).isEmpty(),
                         qPrintable(where));
            } else {
                QVERIFY2(saved.at(r).value(at).isEmpty() && saved.at(r).value(at + 1) == shown.trimmed(), qPrintable(where));
            }
        }
        QVERIFY(numbers > 0);
    }
}

NELBO_TEST_MAIN(TestSaveLimits)
#include "tst_savelimits.moc"
