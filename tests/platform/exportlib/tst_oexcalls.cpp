// The export library's calls out of order or with bad arguments: statuses and messages, and
// what is left on disk when an export fails.
#include "oexfixture.h"
#include "testsupport.h"

#include <QDir>
#include <QFileInfo>

#include <cerrno>
#include <cstring>

using namespace nelbo;
using namespace nelbo::test;

namespace {

// Reads the environment's last error message. OEX_CopyErrorMsg fills the buffer out to
// OEX_ERROR_BUFFER_LENGTH with trailing spaces and returns the message's length, so left() cuts
// off the padding. An environment with no error yet gives an empty string.
QString messageOf(std::int32_t env)
{
    QString buffer;
    return buffer.left(OEX_CopyErrorMsg(env, buffer));
}

// An environment with a dictionary of one text variable "NAME".
std::int32_t environmentWithOneVariable()
{
    // The statuses are not checked. Callers go straight to OEX_OpenOutFile, which callOrder shows
    // is refused until every declared variable has been added.
    const std::int32_t env = OEX_OpenEnvironment();
    OEX_InitUserDict(env, 1);
    OEX_AddUserVar(env, 0, QStringLiteral("NAME"), OEX_TYPE_TEXT, 10, 0);
    return env;
}

// Lists files only, hidden ones included, so a leftover spool or temporary file beside the output
// shows up. Folders are not listed, so the "sub" folder made in badOutput does not count.
QStringList entries(const QString& folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
}

} // namespace

// Qt Test runs each private slot as a test. A slot ending in _data supplies rows that QFETCH reads
// in the slot of the same name without that suffix.
class tst_oexcalls : public QObject {
    Q_OBJECT
private slots:
    void unknownHandle();
    void callOrder();
    void badArguments_data();
    void badArguments();
    void badOutput_data();
    void badOutput();
    void errorBuffer();
    void failedRecordVoidsExport();
    void closingEnvironmentDiscardsOutput();
    void stopWhileCompletingDiscardsOutput();
    void vanishedFolderGivesTheSystemsReason_data();
    void vanishedFolderGivesTheSystemsReason();
    void valuesLastOneRecord();
};

// Handles are positive, and a second open gives a different handle. Once a handle is closed, every
// call rejects it with OEX_ERR_HANDLE, including a second close. Its last message can still be
// read, and that message names the handle number.
void tst_oexcalls::unknownHandle()
{
    const std::int32_t env = OEX_OpenEnvironment();
    QVERIFY(env > 0);
    QVERIFY(OEX_OpenEnvironment() != env);
    QCOMPARE(OEX_CloseEnvironment(env), OEX_OK);
    QString buffer;
    // All seven calls run left to right while the initializer list is built, before any
    // comparison. A failing QCOMPARE therefore shows the status but not which call gave it.
    for (const std::int32_t status :
         {OEX_InitUserDict(env, 1), OEX_AddUserVar(env, 0, QStringLiteral("A"), OEX_TYPE_TEXT, 1, 0),
          OEX_OpenOutFile(env, OEX_FORMAT_DBF, QStringLiteral("x.dbf")), OEX_SetVarAnyFromStr(env, 0, QStringLiteral("1")),
          OEX_WriteRecord(env), OEX_CloseFiles(env), OEX_CloseEnvironment(env)})
        QCOMPARE(status, OEX_ERR_HANDLE);
    QCOMPARE(messageOf(env), QStringLiteral("%1 is not an open export environment.").arg(env));
}

// Walks the order the library enforces: start the dictionary, define every variable, open the
// file, write records, close. An out-of-order call returns OEX_ERR_ORDER and leaves the state as
// it was, which is why the same path opens fine after the refused attempt.
void tst_oexcalls::callOrder()
{
    const std::int32_t env = OEX_OpenEnvironment();
    QCOMPARE(OEX_AddUserVar(env, 0, QStringLiteral("A"), OEX_TYPE_TEXT, 1, 0), OEX_ERR_ORDER);
    QCOMPARE(messageOf(env), QStringLiteral("The variable dictionary has not been started."));
    // CloseFiles with no file open returns OEX_OK rather than an order error.
    QCOMPARE(OEX_CloseFiles(env), OEX_OK); // nothing to close

    QCOMPARE(OEX_InitUserDict(env, 2), OEX_OK);
    QCOMPARE(OEX_AddUserVar(env, 0, QStringLiteral("A"), OEX_TYPE_TEXT, 1, 0), OEX_OK);
    TempFolder folder;
    const QString path = folder.file(QStringLiteral("a.wk1"));
    // The dictionary was started with two variables but only variable 0 was added, so opening is
    // refused. The message counts from 0 and names variable 1.
    QCOMPARE(OEX_OpenOutFile(env, OEX_FORMAT_WK1, path), OEX_ERR_ORDER);
    QCOMPARE(messageOf(env), QStringLiteral("Variable 1 has not been defined."));
    QCOMPARE(OEX_WriteRecord(env), OEX_ERR_ORDER);
    QCOMPARE(messageOf(env), QStringLiteral("No output file is open."));

    QCOMPARE(OEX_AddUserVar(env, 1, QStringLiteral("B"), OEX_TYPE_NUMBER, 8, 0), OEX_OK);
    QCOMPARE(OEX_OpenOutFile(env, OEX_FORMAT_WK1, path), OEX_OK);
    // While a file is open, a second open is refused, and so are changes to the dictionary, until
    // CloseFiles.
    QCOMPARE(OEX_OpenOutFile(env, OEX_FORMAT_WK1, path), OEX_ERR_ORDER);
    QCOMPARE(OEX_InitUserDict(env, 3), OEX_ERR_ORDER);
    QCOMPARE(OEX_AddUserVar(env, 0, QStringLiteral("C"), OEX_TYPE_TEXT, 1, 0), OEX_ERR_ORDER);
    // The message is read after the AddUserVar refusal; the two refusals before it are checked by
    // status only.
    QCOMPARE(messageOf(env), QStringLiteral("An output file is open; close it first."));
    QCOMPARE(OEX_CloseFiles(env), OEX_OK);
    // CloseFiles leaves a WK1 file on disk even though no record was written.
    QVERIFY(QFileInfo::exists(path));
    QCOMPARE(OEX_CloseEnvironment(env), OEX_OK);
}

// Each row makes one argument bad. Rows with a count of 0 or 257 fail in InitUserDict. The other
// rows pass a count of 2, so the valid variable numbers are 0 and 1, and the failure comes from
// AddUserVar. Types are plain ints here, which the messages name as 1 (number) and 2 or 4 (text).
void tst_oexcalls::badArguments_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("var");
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("decimals");
    QTest::addColumn<QString>("message");
    QTest::newRow("no variables") << 0 << 0 << "A" << 2 << 1 << 0 << "The number of variables must be 1 to 256, not 0.";
    QTest::newRow("too many variables") << 257 << 0 << "A" << 2 << 1 << 0 << "The number of variables must be 1 to 256, not 257.";
    QTest::newRow("negative variable number") << 2 << -1 << "A" << 2 << 1 << 0 << "Variable number -1 is outside 0 to 1.";
    QTest::newRow("variable number past the count") << 2 << 2 << "A" << 2 << 1 << 0 << "Variable number 2 is outside 0 to 1.";
    QTest::newRow("no name") << 2 << 1 << "" << 2 << 1 << 0 << "Variable 1 has no name.";
    QTest::newRow("type 3") << 2 << 1 << "A" << 3 << 1 << 0 << "Variable 1 (A) has type 3; the types are 1 (number), 2 and 4 (text).";
    QTest::newRow("type 0") << 2 << 1 << "A" << 0 << 1 << 0 << "Variable 1 (A) has type 0; the types are 1 (number), 2 and 4 (text).";
    QTest::newRow("negative width") << 2 << 1 << "A" << 1 << -1 << 0 << "Variable 1 (A) has a negative width.";
    QTest::newRow("16 decimals") << 2 << 1 << "A" << 1 << 8 << 16 << "Variable 1 (A) has 16 decimals; 0 to 15 are allowed.";
}

void tst_oexcalls::badArguments()
{
    QFETCH(int, count);
    QFETCH(int, var);
    QFETCH(QString, name);
    QFETCH(int, type);
    QFETCH(int, width);
    QFETCH(int, decimals);
    QFETCH(QString, message);
    const std::int32_t env = OEX_OpenEnvironment();
    // When InitUserDict fails, its own status is compared and AddUserVar is skipped. Without a
    // dictionary, AddUserVar would give OEX_ERR_ORDER instead, as callOrder shows.
    const std::int32_t init = OEX_InitUserDict(env, count);
    const std::int32_t status =
        init < 0 ? init : OEX_AddUserVar(env, var, name, std::int16_t(type), width, std::int16_t(decimals));
    QCOMPARE(status, OEX_ERR_ARGUMENT);
    QCOMPARE(messageOf(env), message);
    OEX_CloseEnvironment(env);
}

// Paths are relative to a temporary folder that holds an empty "sub" folder. A "%1" in a message
// stands for that folder's path. The format codes are the ones listed in the first row's message.
void tst_oexcalls::badOutput_data()
{
    QTest::addColumn<int>("format");
    QTest::addColumn<QString>("relativePath");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("message");
    QTest::newRow("XLS is not written") << 7 << "a.xls" << int(OEX_ERR_FORMAT)
                                        << "Format code 7 is not one the library writes (0 WK1, 6 DBF, 11 WB1).";
    QTest::newRow("missing folder, DBF") << 6 << "missing/a.dbf" << int(OEX_ERR_OPEN) << "The folder %1/missing does not exist.";
    QTest::newRow("missing folder, WK1") << 0 << "missing/a.wk1" << int(OEX_ERR_OPEN) << "The folder %1/missing does not exist.";
    QTest::newRow("a folder") << 11 << "sub" << int(OEX_ERR_OPEN) << "%1/sub is a folder.";
    // A path ending in a slash has no file name, and it gets its own message rather than the "is a
    // folder" one.
    QTest::newRow("no file name") << 11 << "sub/" << int(OEX_ERR_OPEN) << "No file name was given for the output.";
}

void tst_oexcalls::badOutput()
{
    QFETCH(int, format);
    QFETCH(QString, relativePath);
    QFETCH(int, status);
    QFETCH(QString, message);
    TempFolder folder;
    QDir(folder.path()).mkdir(QStringLiteral("sub"));
    const std::int32_t env = environmentWithOneVariable();
    QCOMPARE(OEX_OpenOutFile(env, format, folder.path() + u'/' + relativePath), status);
    // Only messages containing a placeholder get the folder path filled in. QString::arg on a
    // string without one would warn and leave it unchanged.
    QCOMPARE(messageOf(env), message.contains(u'%') ? message.arg(folder.path()) : message);
    QCOMPARE(OEX_WriteRecord(env), OEX_ERR_ORDER); // nothing was opened
    OEX_CloseEnvironment(env);
    // A refused open must leave nothing behind in the folder.
    QCOMPARE(entries(folder.path()), QStringList());
}

// OEX_CopyErrorMsg always rewrites the whole buffer as OEX_ERROR_BUFFER_LENGTH characters: the
// message padded with spaces. It returns the message length. Before any error it returns 0 and
// leaves an all-blank buffer, replacing the "old" content.
void tst_oexcalls::errorBuffer()
{
    const std::int32_t env = OEX_OpenEnvironment();
    QString buffer = QStringLiteral("old");
    QCOMPARE(OEX_CopyErrorMsg(env, buffer), 0);
    QCOMPARE(buffer, QString(OEX_ERROR_BUFFER_LENGTH, u' '));

    QCOMPARE(OEX_InitUserDict(env, 0), OEX_ERR_ARGUMENT);
    const QString message = QStringLiteral("The number of variables must be 1 to 256, not 0.");
    QCOMPARE(OEX_CopyErrorMsg(env, buffer), message.size());
    QCOMPARE(buffer, message.leftJustified(OEX_ERROR_BUFFER_LENGTH, u' '));

    OEX_InitUserDict(env, 1);
    OEX_AddUserVar(env, 0, QStringLiteral("A"), OEX_TYPE_TEXT, 1, 0);
    // A folder name of 300 characters makes the message longer than the buffer. The copy is cut to
    // OEX_ERROR_BUFFER_LENGTH characters, and that length is returned instead of the message's
    // full length.
    const QString longFolder = QStringLiteral("/no/such/") + QString(300, u'f');
    QCOMPARE(OEX_OpenOutFile(env, OEX_FORMAT_DBF, longFolder + QStringLiteral("/a.dbf")), OEX_ERR_OPEN);
    QCOMPARE(OEX_CopyErrorMsg(env, buffer), OEX_ERROR_BUFFER_LENGTH);
    QCOMPARE(buffer, QStringLiteral("The folder %1 does not exist.").arg(longFolder).left(OEX_ERROR_BUFFER_LENGTH));
    OEX_CloseEnvironment(env);
}

// One failed record voids the whole export. The following WriteRecord and CloseFiles return
// OEX_ERR_VOID. The existing target keeps its old bytes, and no other file is left in the folder.
void tst_oexcalls::failedRecordVoidsExport()
{
    TempFolder folder;
    const QString path = folder.write(QStringLiteral("big.dbf"), "the old file");
    const std::int32_t env = OEX_OpenEnvironment();
    OEX_InitUserDict(env, 1);
    OEX_AddUserVar(env, 0, QStringLiteral("AMOUNT"), OEX_TYPE_NUMBER, 8, 0);
    QCOMPARE(OEX_OpenOutFile(env, OEX_FORMAT_DBF, path), OEX_OK);
    OEX_SetVarAnyFromStr(env, 0, QStringLiteral("1"));
    QCOMPARE(OEX_WriteRecord(env), OEX_OK);
    // The value-error message reprints the number in lower-case exponent form, names the variable,
    // and counts records from 1.
    OEX_SetVarAnyFromStr(env, 0, QStringLiteral("1E+20"));
    QCOMPARE(OEX_WriteRecord(env), OEX_ERR_VALUE);
    QCOMPARE(messageOf(env), QStringLiteral("The number 1e+20 of AMOUNT in record 2 is too large for a DBF field."));
    OEX_SetVarAnyFromStr(env, 0, QStringLiteral("3"));
    QCOMPARE(OEX_WriteRecord(env), OEX_ERR_VOID);
    QCOMPARE(OEX_CloseFiles(env), OEX_ERR_VOID);
    QCOMPARE(messageOf(env), QStringLiteral("The file was not written because a record failed."));
    // Closing the environment still returns OEX_OK after a voided export.
    QCOMPARE(OEX_CloseEnvironment(env), OEX_OK);
    QCOMPARE(readFile(path), QByteArray("the old file"));
    QCOMPARE(entries(folder.path()), QStringList{QStringLiteral("big.dbf")});
}

// For each of the three formats, closing the environment without CloseFiles discards the open
// output, even after a record was written. No file appears in the folder.
void tst_oexcalls::closingEnvironmentDiscardsOutput()
{
    TempFolder folder;
    for (const auto& [format, name] : {std::pair{OEX_FORMAT_DBF, "a.dbf"}, {OEX_FORMAT_WK1, "a.wk1"}, {OEX_FORMAT_WB1, "a.wb1"}}) {
        const std::int32_t env = environmentWithOneVariable();
        QCOMPARE(OEX_OpenOutFile(env, format, folder.file(QString::fromLatin1(name))), OEX_OK);
        OEX_SetVarAnyFromStr(env, 0, QStringLiteral("x"));
        QCOMPARE(OEX_WriteRecord(env), OEX_OK);
        QCOMPARE(OEX_CloseEnvironment(env), OEX_OK);
    }
    QCOMPARE(entries(folder.path()), QStringList());
}

// A DBF table's records are written out at the close, which asks after each whether to go on.
void tst_oexcalls::stopWhileCompletingDiscardsOutput()
{
    TempFolder folder;
    const QString path = folder.write(QStringLiteral("t.dbf"), "the old file");
    const std::int32_t env = environmentWithOneVariable();
    QCOMPARE(OEX_OpenOutFile(env, OEX_FORMAT_DBF, path), OEX_OK);
    for (const char* name : {"a", "b", "c"}) {
        OEX_SetVarAnyFromStr(env, 0, QString::fromLatin1(name));
        QCOMPARE(OEX_WriteRecord(env), OEX_OK);
    }
    // The callback receives the number of records written so far and returns whether to go on.
    // Tracing it: at 1 it returns true; at 2 it returns false, so the close stops with
    // OEX_ERR_STOPPED and the callback is never asked about the third record.
    QList<qint64> asked;
    QCOMPARE(OEX_CloseFiles(env, [&asked](qint64 written) {
                 asked << written;
                 return written < 2;
             }),
             OEX_ERR_STOPPED);
    QCOMPARE(asked, QList<qint64>({1, 2}));
    QCOMPARE(OEX_CloseFiles(env), OEX_OK); // nothing left to close
    QCOMPARE(OEX_CloseEnvironment(env), OEX_OK);
    // The stopped close leaves the old target unchanged, with no partial file beside it.
    QCOMPARE(readFile(path), QByteArray("the old file"));
    QCOMPARE(entries(folder.path()), QStringList{QStringLiteral("t.dbf")});
}

// When whileClosing is false, the output folder is removed before CloseFiles. When it is true, the
// folder is removed from inside the CloseFiles callback, which a DBF export calls as it writes its
// records.
void tst_oexcalls::vanishedFolderGivesTheSystemsReason_data()
{
    QTest::addColumn<int>("format");
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("whileClosing"); // else before the close
    // A DBF table's records are written as the export closes.
    QTest::newRow("DBF, while its records are written") << int(OEX_FORMAT_DBF) << "t.dbf" << true;
    QTest::newRow("DBF") << int(OEX_FORMAT_DBF) << "t.dbf" << false;
    QTest::newRow("WK1") << int(OEX_FORMAT_WK1) << "t.wk1" << false;
    QTest::newRow("WB1") << int(OEX_FORMAT_WB1) << "t.wb1" << false;
}

void tst_oexcalls::vanishedFolderGivesTheSystemsReason()
{
    QFETCH(int, format);
    QFETCH(QString, name);
    QFETCH(bool, whileClosing);
    TempFolder folder;
    const QString out = folder.file(QStringLiteral("out"));
    QVERIFY(QDir().mkpath(out));
    const std::int32_t env = environmentWithOneVariable();
    QCOMPARE(OEX_OpenOutFile(env, format, out + u'/' + name), OEX_OK);
    for (const char* text : {"a", "b", "c"}) {
        OEX_SetVarAnyFromStr(env, 0, QString::fromLatin1(text));
        QCOMPARE(OEX_WriteRecord(env), OEX_OK);
    }
    const auto vanish = [&out] { return QDir(out).removeRecursively(); };
    if (!whileClosing)
        QVERIFY(vanish());
    // Tracing the callback: at 1 it removes the folder and lets the close go on if the removal
    // succeeded; at 2 and 3 the || short-circuits, so nothing more is removed. If the folder is
    // already gone, removeRecursively still returns true.
    const std::int32_t status = OEX_CloseFiles(env, [&](qint64 written) { return written > 1 || vanish(); });
    QVERIFY(status < 0);
    const QString message = messageOf(env);
    // The message must carry the system's own ENOENT text, as strerror gives it in the current
    // locale.
    QVERIFY2(message.contains(QString::fromLocal8Bit(std::strerror(ENOENT))), qPrintable(message));
    OEX_CloseEnvironment(env);
    // The failed close did not recreate the folder.
    QVERIFY(!QFileInfo::exists(out));
}

// A value set with SetVarAnyFromStr is used by the next WriteRecord only. The second record, with
// nothing set, becomes an empty row: it writes no cell but still extends the RANGE. A variable
// number outside the dictionary is refused with OEX_ERR_ARGUMENT.
void tst_oexcalls::valuesLastOneRecord()
{
    TempFolder folder;
    const QString path = folder.file(QStringLiteral("v.wk1"));
    const std::int32_t env = environmentWithOneVariable();
    QCOMPARE(OEX_OpenOutFile(env, OEX_FORMAT_WK1, path), OEX_OK);
    QCOMPARE(OEX_SetVarAnyFromStr(env, 0, QStringLiteral("first")), OEX_OK);
    QCOMPARE(OEX_WriteRecord(env), OEX_OK);
    QCOMPARE(OEX_WriteRecord(env), OEX_OK); // nothing set: an empty row
    QCOMPARE(OEX_SetVarAnyFromStr(env, 1, QStringLiteral("x")), OEX_ERR_ARGUMENT);
    QCOMPARE(OEX_CloseFiles(env), OEX_OK);
    OEX_CloseEnvironment(env);
    const QList<SheetRecord> records = sheetRecords(readFile(path));
    QCOMPARE(records.size(), 5); // BOF, RANGE, the name, "first", EOF
    // The label body ends with the apostrophe prefix, the text, and a terminating zero byte.
    QVERIFY(records[3].body.endsWith(QByteArray("'first") + '\0'));
    QCOMPARE(records[1].body.right(2), QByteArray::fromHex("0200")); // three rows: A1..A3
}

NELBO_TEST_MAIN(tst_oexcalls)
#include "tst_oexcalls.moc"
