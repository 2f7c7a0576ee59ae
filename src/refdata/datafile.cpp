#include "refdata/datafile.h"

#include "platform/jet/recordset.h"
#include "platform/win/dialogs.h"
#include "platform/win/drives.h"
#include "platform/win/errnums.h"
#include "platform/win/files.h"
#include "platform/win/programs.h"
#include "platform/win/paths.h"
#include "refdata/datalocation.h"
#include "refdata/ddnames.h"
#include "refdata/dictionaries.h"
#include "refdata/dictionarycontents.h"
#include "refdata/dictquery.h"
#include "refdata/shellhooks.h"
#include "refdata/sqltext.h"

#include <QDateTime>
#include <QFileInfo>
#include <QLocale>
#include <cmath>

namespace nelbo {

namespace {

const QString CRLF = QStringLiteral("\r\n");
const QString NotOnAnyDisc = QStringLiteral("NOTAVAIL");
const QString NotLookedUp = QStringLiteral("0");
constexpr double DvdThresholdMb = 705;

QString generalDate(const QDateTime& when)
{
    return QLocale().toString(when, QLocale::ShortFormat);
}

// The longest of the data volumes (and DataDrive) that the path lies on, else its own volume.
QString volumeRootOf(const QString& path)
{
    QString best;
    auto consider = [&](const QString& root) {
        if (!root.isEmpty() && path.startsWith(root) && root.size() > best.size())
            best = root;
    };
    consider(DataDrive);
    for (const QString& root : DataDrives)
        consider(root);
    if (best.isEmpty()) {
        if (const auto volume = VolumeOf(path))
            best = volume->root;
    }
    return best.isEmpty() ? QStringLiteral("/") : best;
}

// The copy of a data file under the program folder, in the same folder relative to its
// volume as on the disc.
QString hardDiskCopyOf(const QString& file)
{
    if (AppPath.isEmpty())
        return {};
    return ResolvePath(AppPath, file.mid(volumeRootOf(file).size()));
}

// Data files named by catalogue folders may differ in letter case from the disc's files. A
// catalogue folder or key that leads outside the data folder ("..") names no file of the disc:
// empty.
QString resolvedDataFile(const QString& path)
{
    if (DataPath.isEmpty() || !path.startsWith(DataPath))
        return path;
    const QString relative = path.mid(DataPath.size());
    const QString resolved = ResolvePath(DataPath, relative);
    if (!resolved.isEmpty())
        return resolved;
    const bool climbs = QString(relative).replace(QLatin1Char('\\'), QLatin1Char('/')).split(QLatin1Char('/')).contains(QStringLiteral(".."));
    return climbs ? QString() : path;
}

bool notOnThisDisc(const QString& path)
{
    MsgBox(path + QStringLiteral(" is not on this disc."), vbOKOnly + vbInformation,
           QStringLiteral("File not found."));
    return false;
}

bool asFlag(const jet::Field& field)
{
    const QVariant value = field.Value();
    if (value.isNull())
        return false;
    if (value.typeId() == QMetaType::QString) {
        const QString text = value.toString().trimmed();
        if (text.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0)
            return true;
        if (text.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0)
            return false;
        bool ok = false;
        const double number = text.toDouble(&ok);
        if (!ok)
            throw VbError(err::TypeMismatch, QStringLiteral("Type mismatch"));
        return number != 0;
    }
    if (value.typeId() == QMetaType::Bool)
        return value.toBool();
    return value.toDouble() != 0;
}

// The catalogue's disc number of a data file: "0" without a row, "NOTAVAIL" when the file is
// on no disc (always in the second edition).
QString catalogueDiscNumber(const QString& shortName)
{
    if (!DbCDAFFFILE)
        throw VbError(err::ObjectNotSet, QStringLiteral("Object variable or With block variable not set"));
    QString disc = NotLookedUp;
    auto rs = jet::Recordset::create();
    rs->Open(QStringLiteral("Select cdnum from ") + TblCDAFFFILE + QStringLiteral(" where cshrtname = '") +
                 SqlValue(shortName) + QLatin1Char('\''),
             DbCDAFFFILE, jet::adOpenStatic, jet::adLockOptimistic);
    if (rs->RecordCount() > 0) {
        disc = rs->text(QStringLiteral("CDNum"));
        if (disc.isEmpty() || disc.startsWith(QLatin1Char(' ')))
            disc = NotOnAnyDisc;
    }
    rs->Close();
    if (VKDFlag)
        disc = NotOnAnyDisc;
    return disc;
}

bool isDvdDrive(const QString& path)
{
    const auto volume = VolumeOf(path);
    return volume && DriveKind(volume->fsType) == DriveType::CdRom &&
           std::round(static_cast<double>(volume->totalSize) / 1048576.0) > DvdThresholdMb;
}

struct OpenState {
    bool silent = false;
    QString discNumber = NotLookedUp;
    int driveIndex = 1;
    QString shortName;
    QString shownPath;
    QString pathToOpen;
};

// Offers a newer copy of the file on the hard disk in place of the disc's.
void offerHardDiskCopy(OpenState& s)
{
    const QString copy = hardDiskCopyOf(CurrentFile);
    if (copy.isEmpty() || !FileExists(copy))
        return;
    bool take = false;
    if (!FileExists(s.pathToOpen)) {
        take = true; // the copy is the only file there is
    } else if (const QDateTime discTime = FileDateTime(s.pathToOpen), copyTime = FileDateTime(copy);
               discTime < copyTime) {
        const QString message = QStringLiteral("Your hard drive contains a new version of ") + s.shortName +
                                QLatin1Char('.') + CRLF + QStringLiteral("CD version") + CRLF +
                                QStringLiteral("   modified:") + generalDate(discTime) + CRLF +
                                QStringLiteral("Hard drive version") + CRLF + QStringLiteral("   modified: ") +
                                generalDate(copyTime) + CRLF + CRLF +
                                QStringLiteral("Do you want to open this file from the hard drive?");
        take = s.silent || MsgBox(message, vbYesNo + vbInformation, QStringLiteral("New file found!")) == vbYes;
    }
    if (take) {
        s.pathToOpen = copy;
        CurrentFile = s.pathToOpen;
    }
}

void openOn(jet::ConnectionPtr& connection, const QString& path)
{
    if (!connection)
        connection = jet::Connection::create();
    if (connection->State() == jet::adStateOpen)
        connection->Close();
    // A published table is only read: the disc's files are never written.
    connection->Open(jet::connectionTextOf(path), jet::adModeRead);
}

bool failed()
{
    ShowStatus(QString(), false);
    return false;
}

QString insertDiscPrompt(const OpenState& s)
{
    return QStringLiteral("Can't find: ") + s.shownPath + CRLF + QStringLiteral("Please insert CD number: ") +
           s.discNumber;
}

// The file is on disc s.discNumber: ask for it, or try the next data drive. True to retry.
bool askForDisc(OpenState& s)
{
    int answer = vbCancel;
    if (DataDrives.Count() < 2) {
        if (isDvdDrive(s.pathToOpen)) {
            MsgBox(QStringLiteral("Can't find: ") + s.shownPath + CRLF +
                       QStringLiteral("Please check our FTP site to download this file.") + CRLF + CRLF +
                       QStringLiteral("To download new datasets, Goto") + CRLF +
                       QStringLiteral("Help>Check online>Data Files..."),
                   vbOKOnly + vbInformation, QStringLiteral("File not found."));
            return false;
        }
        answer = MsgBox(insertDiscPrompt(s), vbRetryCancel, QStringLiteral("File not found."));
    } else if (s.driveIndex > DataDrives.Count()) {
        EjectCD();
        answer = MsgBox(insertDiscPrompt(s), vbRetryCancel, QStringLiteral("File not found."));
        s.driveIndex = 1;
    } else {
        const QString root = DataDrives.Item(s.driveIndex);
        s.shownPath = root + s.shownPath.mid(volumeRootOf(s.shownPath).size());
        CurrentFile = s.shownPath;
        s.pathToOpen = s.shownPath;
        DataDrive = root;
        ++s.driveIndex;
        answer = vbRetry;
    }
    if (answer != vbRetry)
        return false;
    CloseDictionaries();
    shellHooks().initProgram();
    const QString moved = resolvedDataFile(s.pathToOpen); // the data folder may have moved with the drive
    if (!moved.isEmpty())
        s.pathToOpen = moved;
    return true;
}

// A file without the table or columns that its catalogue entry names is refused, naming what it
// lacks; area ids held as numbers open, as stored, with a word on why they show so.
bool holdsWhatIsCatalogued(const OpenState& s, jet::ConnectionPtr& connection)
{
    // The second edition catalogues each file under its own name, its table one letter shorter.
    const QString cshrtname = VKDFlag ? BaseName(CurrentFile) : s.shortName;
    const DataFileContents contents = CheckDataFileContents(connection, s.shortName, cshrtname);
    const QString fileName = QFileInfo(s.pathToOpen).fileName();
    if (!contents.fault.isEmpty()) {
        connection->Close();
        MsgBox(s.pathToOpen + QStringLiteral(" can't be opened: it does not hold what the catalogue of data files says.") +
                   CRLF + CRLF + contents.fault,
               vbOKOnly + vbExclamation, fileName + QStringLiteral(" can't be opened"));
        return false;
    }
    if (contents.idsNotText)
        MsgBox(QStringLiteral("In %1, the areas' GEO_ID is held as a number, not as text: it shows as stored, and the "
                              "areas' titles cannot be shown.")
                   .arg(fileName),
               vbOKOnly + vbExclamation, QStringLiteral("Damaged disc"));
    return true;
}

} // namespace

bool OpenDataFile(const QString& path, jet::ConnectionPtr& connection, const QString& mode)
{
    OpenState s;
    s.silent = !mode.isEmpty();
    CurrentFile = path.trimmed();
    ShowStatus(QStringLiteral("Opening DataBase"), true);
    s.shortName = BaseName(CurrentFile);
    s.shownPath = CurrentFile;
    s.pathToOpen = resolvedDataFile(CurrentFile);
    if (VKDFlag) {
        s.shortName.chop(1);
        s.pathToOpen = resolvedDataFile(CurrentFile.left(CurrentFile.size() - 5) + QStringLiteral(".mdb"));
    }
    if (s.pathToOpen.isEmpty()) {
        ShowStatus(QString(), false);
        return notOnThisDisc(CurrentFile);
    }

    for (;;) {
        long number = 0;
        QString description;
        try {
            offerHardDiskCopy(s);
            openOn(connection, s.pathToOpen);
            if (!holdsWhatIsCatalogued(s, connection))
                return failed();
            CurrentTable = s.shortName;
            if (!s.silent)
                shellHooks().addRecentFile(CurrentFile);
            ShowStatus(QString(), false);
            return true;
        } catch (const VbError& e) {
            number = e.number();
            description = e.description();
        }

        if (number == err::OperationCancelled) {
            // The user stopped the first reading of the file.
            ShowStatus(QStringLiteral("Reading %1 was stopped; the file was not opened.").arg(QFileInfo(s.pathToOpen).fileName()),
                       false);
            return false;
        }
        // A folder missing on a volume that is there is a file that is not there (a disc other
        // than the one in the drive); the drive is not ready only when its volume is gone.
        if (number == err::JetDriveNotReady && FolderExists(volumeRootOf(s.pathToOpen))) {
            number = err::JetFileNotFound;
            description = QStringLiteral("Could not find file '%1'.").arg(s.pathToOpen);
        }
        if (number == err::DeviceUnavailable || number == err::JetDriveNotReady) {
            if (MsgBox(QStringLiteral("Please check to make sure the CD is available. "), vbRetryCancel,
                       QStringLiteral("CD Drive not ready")) == vbRetry)
                continue;
            return failed();
        }
        if (number != err::JetFileNotFound && number != err::JetUnspecified) {
            ShowError(number, description);
            return failed();
        }
        // A file that is there but cannot be read is damaged: another disc would not help.
        if (FileExists(s.pathToOpen)) {
            MsgBox(s.pathToOpen + QStringLiteral(" can't be opened.") + CRLF + CRLF + description,
                   vbOKOnly + vbExclamation, s.pathToOpen + QStringLiteral(" can't be opened"));
            return failed();
        }
        if (s.discNumber == NotLookedUp)
            s.discNumber = catalogueDiscNumber(s.shortName);
        if (s.discNumber == NotOnAnyDisc) {
            MsgBox(s.pathToOpen + QStringLiteral(" can't be opened.") + CRLF +
                       QStringLiteral("Please check if the file is available and try again."),
                   vbOKOnly + vbInformation, s.pathToOpen + QStringLiteral(" can't be opened"));
            return failed();
        }
        if (s.discNumber == NotLookedUp) {
            if (!s.silent)
                ShowError(number, description);
            return failed();
        }
        if (!askForDisc(s))
            return failed();
    }
}

void EjectCD()
{
    OpenCdDoor(DataDrive + InstallDir);
}

void GetFileInfo(TableWindow& form, const QString& cshrtname)
{
    const QString columns =
        VKDFlag ? QStringLiteral("Select sector,usflag,stflag,cntyflag,csaflag,mesaflag,misaflag,mdflag,"
                                 "cenregion,comregion,zipflag,series,program,longname from ")
                : QStringLiteral("Select sector,usflag,stflag,cntyflag,conscity,offflag,placeflag,csaflag,mesaflag,"
                                 "misaflag,mdflag,"
                                 "cenregion,comregion,zipflag,naics2,naics3,naics4,naics5,naics6,prod5,prod6,prod7,"
                                 "prod8,prod10,series,program,availprd,longname from ");
    auto rs = OpenDictionaryQuery(DbCDAFFFILE,
                                  columns + TblCDAFFFILE + QStringLiteral(" where cshrtname = '") +
                                      SqlValue(cshrtname) + QLatin1Char('\''));
    if (!rs->EOF()) {
        auto flag = [&](const char* column) { return asFlag(rs->field(QLatin1String(column))); };
        auto text = [&](const char* column) { return rs->text(QLatin1String(column)); };
        form.Sector = text("Sector");
        form.HasUS = flag("USFlag");
        form.HasSt = flag("StFlag");
        form.HasCo = flag("cntyflag");
        form.HasCSA = flag("CSAFlag");
        form.HasMeSA = flag("MeSAFlag");
        form.HasMiSA = flag("MiSAFlag");
        form.HasMD = flag("MDFlag");
        form.HasCenRegion = flag("cenregion");
        form.HasComRegion = flag("comregion");
        form.PubSer = form.PubSerUpperCase ? text("series").toUpper() : text("series");
        form.Program = text("Program");
        form.GridTitle = text("LongName");
        if (!VKDFlag) {
            form.HasCons = flag("Conscity");
            form.HasPl = flag("placeflag");
            form.HasOff = flag("offflag");
            form.HasNAICS2 = flag("NAICS2");
            form.HasNAICS3 = flag("NAICS3");
            form.HasNAICS4 = flag("NAICS4");
            form.HasNAICS5 = flag("NAICS5");
            form.HasNAICS6 = flag("NAICS6");
            form.HasProd6 = flag("prod6");
            form.HasProd7 = flag("prod7");
            form.HasProd8 = flag("prod8");
            form.HasProd10 = flag("prod10");
        }
    }
    rs->Close();
}

qint32 GetTableCount(const jet::ConnectionPtr& connection, const QString& table, const QString& where)
{
    if (!connection)
        throw VbError(err::ObjectNotSet, QStringLiteral("Object variable or With block variable not set"));
    // A large table takes a moment to count: it is counted in the background.
    auto rs = jet::Recordset::create();
    rs->Open(QStringLiteral("Select count(*) from ") + SqlName(table) + QLatin1Char(' ') + where, connection,
             jet::adOpenForwardOnly, jet::adLockReadOnly, jet::adAsyncFetch);
    const qint32 count = rs->value(0).toInt();
    rs->Close();
    return count;
}

QString LookupValue(const QString& sql, const jet::ConnectionPtr& connection)
{
    try {
        auto rs = OpenDictionaryQuery(connection, sql);
        const QString value = rs->EOF() ? QStringLiteral("0") : rs->text(0);
        rs->Close();
        return value;
    } catch (const VbError& e) {
        ShowError(e);
        return {};
    }
}

} // namespace nelbo
