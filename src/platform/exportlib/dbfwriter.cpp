#include "platform/exportlib/dbfwriter.h"

#include "platform/exportlib/dbffieldnames.h"
#include "platform/exportlib/numbertext.h"
#include "platform/exportlib/oex.h"
#include "platform/win/ansi.h"
#include "platform/win/targetfile.h"
#include "platform/win/unfinishedsaves.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <shapefil.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>

namespace nelbo::oex {
namespace {

// Language driver 0x03: Windows ANSI, code page 1252; 0: none, the code page file says.
constexpr char AnsiLanguageDriver[] = "LDID/3";
constexpr char NoLanguageDriver[] = "LDID/0";

bool isAscii(QByteArrayView text)
{
    unsigned char any = 0;
    for (const char c : text)
        any |= static_cast<unsigned char>(c);
    return any < 0x80;
}

// A text (valid UTF-8) in the table's character set, cut to `width` bytes without splitting a
// character; `scratch` holds it when it had to be converted.
QByteArrayView encoded(QByteArrayView text, bool utf8, int width, bool& cut, QByteArray& scratch)
{
    if (!utf8 && !isAscii(text)) {
        const QString unicode = QString::fromUtf8(text);
        cut = unicode.size() > width;
        scratch = toAnsi(unicode.left(width));
        return scratch;
    }
    // ASCII is the same in code page 1252.
    cut = text.size() > width;
    if (!cut)
        return text;
    qsizetype end = width;
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80)
        --end; // the start of the character that does not fit whole
    return text.first(end);
}

// How much is written before the disk is set writing it.
constexpr long long WritebackBytes = 8LL << 20;

// shapelib seeks to each record before it writes it, and a seek costs the buffered file a
// flush and a system call: the file's position is kept here, and a seek to where the file
// already stands is left out.
struct TrackedFile {
    FILE* stream = nullptr;
    long long position = -1; // -1: not known
    enum { Seeked, Read, Written } last = Seeked;
    long long started = 0; // bytes the disk has been set writing

    // The disk is set writing what has come so far, so that the sync that puts the file in
    // place has little left to wait for.
    void startWriteback()
    {
        if (position - started < WritebackBytes)
            return;
        ::sync_file_range(fileno(stream), started, 0, SYNC_FILE_RANGE_WRITE);
        started = position;
    }

    // A stream read and written must seek between a read and a write.
    void turnTo(decltype(last) next)
    {
        if (last != Seeked && last != next)
            fseeko(stream, 0, SEEK_CUR);
        last = next;
    }

    // After a read or write of count items of size bytes, of which done went through.
    SAOffset moved(size_t done, SAOffset size, SAOffset count)
    {
        position = done == count && position >= 0 ? position + static_cast<long long>(size * count) : -1;
        return done;
    }
};

TrackedFile* tracked(SAFile file)
{
    return reinterpret_cast<TrackedFile*>(file);
}

constexpr size_t WriteBufferBytes = size_t(1) << 20;

SAFile openTracked(const char* name, const char* access)
{
    FILE* stream = std::fopen(name, access);
    if (stream)
        std::setvbuf(stream, nullptr, _IOFBF, WriteBufferBytes); // records are small: few large writes
    return stream ? reinterpret_cast<SAFile>(new TrackedFile{stream, static_cast<long long>(ftello(stream))}) : nullptr;
}

SAOffset readTracked(void* p, SAOffset size, SAOffset count, SAFile file)
{
    TrackedFile* f = tracked(file);
    f->turnTo(TrackedFile::Read);
    return f->moved(std::fread(p, size, count, f->stream), size, count);
}

SAOffset writeTracked(void* p, SAOffset size, SAOffset count, SAFile file)
{
    TrackedFile* f = tracked(file);
    f->turnTo(TrackedFile::Written);
    const SAOffset done = f->moved(std::fwrite(p, size, count, f->stream), size, count);
    f->startWriteback();
    return done;
}

SAOffset seekTracked(SAFile file, SAOffset offset, int whence)
{
    TrackedFile* f = tracked(file);
    if (whence == SEEK_SET && f->position == static_cast<long long>(offset))
        return 0;
    const int result = fseeko(f->stream, static_cast<off_t>(offset), whence);
    f->last = TrackedFile::Seeked;
    f->position = result == 0 && whence == SEEK_SET ? static_cast<long long>(offset) : -1;
    return static_cast<SAOffset>(result);
}

SAOffset tellTracked(SAFile file)
{
    return static_cast<SAOffset>(ftello(tracked(file)->stream));
}

int flushTracked(SAFile file)
{
    return std::fflush(tracked(file)->stream);
}

int closeTracked(SAFile file)
{
    TrackedFile* f = tracked(file);
    const int result = std::fclose(f->stream);
    delete f;
    return result;
}

// One record as its raw bytes: the deletion flag, then each field filled to its width.
class RecordBytes {
public:
    explicit RecordBytes(int length) { m_bytes.reserve(size_t(length)); }
    void start() { m_bytes.assign(1, ' '); }
    void left(QByteArrayView text, int width)
    {
        const qsizetype kept = std::min<qsizetype>(text.size(), width);
        m_bytes.append(text.data(), size_t(kept));
        m_bytes.append(size_t(width - kept), ' ');
    }
    // A longer number is kept whole (and then fails the record's length).
    void right(double number, int decimals, int width)
    {
        char buffer[FixedChars];
        const auto size = int(writeFixed(number, decimals, buffer) - buffer);
        if (size < width)
            m_bytes.append(size_t(width - size), ' ');
        m_bytes.append(buffer, size_t(size));
    }
    qsizetype size() const { return qsizetype(m_bytes.size()); }
    char* data() { return m_bytes.data(); } // shapelib takes the tuple as non-const

private:
    std::string m_bytes;
};

struct DbfCloser {
    void operator()(DBFInfo* dbf) const { DBFClose(dbf); }
};
using DbfHandle = std::unique_ptr<DBFInfo, DbfCloser>;

} // namespace

DbfWriter::~DbfWriter()
{
    discard();
}

Failure DbfWriter::open(const QString& path, const std::vector<Variable>& variables)
{
    if (variables.size() > MaxFields)
        return {OEX_ERR_LIMIT,
                QStringLiteral("A DBF table holds at most %1 fields; the table has %2.").arg(MaxFields).arg(variables.size())};
    m_target = path;
    m_variables = variables;
    m_extents.assign(variables.size(), Extent{});
    QStringList names;
    for (const Variable& variable : variables)
        names.append(variable.name);
    m_names = DbfFieldNames(names);
    m_records = 0;

    m_utf8 = false;
    m_cut = {};

    // shapelib gives the file it makes the extension ".dbf", so the name must end in it; the
    // scratch mark lets the next start remove it when this save is killed.
    const QFileInfo target(path);
    QTemporaryFile pending(ScratchPathBeside(path, QStringLiteral(".XXXXXX"), QStringLiteral(".nelbo-part.dbf")));
    if (!pending.open())
        return {OEX_ERR_OPEN, QStringLiteral("Cannot create a file in the folder %1: %2.")
                                  .arg(QDir::toNativeSeparators(target.path()), pending.errorString())};
    // Only the free name is kept: shapelib makes the file at the close, with the usual
    // permissions rather than the temporary file's private ones.
    m_pending = pending.fileName();
    RememberScratch(m_pending);

    m_spool = std::make_unique<ByteSpool>();
    if (!m_spool->open()) {
        const Failure failure{OEX_ERR_OPEN, QStringLiteral("Cannot create a temporary file in the folder %1: %2.")
                                                .arg(QDir::toNativeSeparators(m_spool->folder()), m_spool->error())};
        discard();
        return failure;
    }
    return {};
}

Failure DbfWriter::write(const std::vector<Value>& record)
{
    for (size_t i = 0; i < record.size(); ++i) {
        const Value& value = record[i];
        Extent& extent = m_extents[i];
        const auto kind = static_cast<char>(value.kind);
        bool spooled = m_spool->put(&kind, 1);
        if (value.kind == Value::Number) {
            const FixedShape shape = fixedShape(value.number);
            if (shape.integerChars > MaxNumberWidth)
                return {OEX_ERR_VALUE, QStringLiteral("The number %1 of %2 in record %3 is too large for a DBF field.")
                                           .arg(QString::number(value.number, 'g', 17), m_variables[i].name)
                                           .arg(m_records + 1)};
            ++extent.numbers;
            extent.integerChars = std::max(extent.integerChars, shape.integerChars);
            extent.decimals = std::max(extent.decimals, shape.decimals);
            spooled = spooled && m_spool->put(&value.number, sizeof value.number);
        } else if (value.kind == Value::Text) {
            QByteArrayView text(value.text.data(), qsizetype(value.text.size()));
            if (isAscii(text)) {
                extent.ansiLength = std::max(extent.ansiLength, static_cast<int>(text.size()));
            } else {
                const QString unicode = QString::fromUtf8(text);
                if (fitsAnsi(unicode))
                    extent.ansiLength = std::max(extent.ansiLength, static_cast<int>(unicode.size()));
                else
                    m_utf8 = true;
                m_text = unicode.toUtf8(); // a malformed sequence as the conversion writes it
                text = m_text;
            }
            extent.utf8Length = std::max(extent.utf8Length, static_cast<int>(text.size()));
            const auto size = static_cast<quint32>(text.size());
            spooled = spooled && m_spool->put(&size, sizeof size) && m_spool->put(text.data(), size);
        }
        if (!spooled)
            return spoolError();
    }
    ++m_records;
    return {};
}

std::vector<DbfWriter::Field> DbfWriter::fields() const
{
    std::vector<Field> fields;
    for (size_t i = 0; i < m_variables.size(); ++i) {
        const Variable& variable = m_variables[i];
        const Extent& extent = m_extents[i];
        Field field;
        field.name = m_names[static_cast<qsizetype>(i)];
        if (variable.numeric() && (extent.numbers > 0 || extent.utf8Length == 0)) {
            const int integerChars = std::max(1, extent.integerChars);
            int decimals = std::min(MaxDecimals, std::max(variable.decimals, extent.decimals));
            if (integerChars + decimals + 1 > MaxNumberWidth)
                decimals = std::max(0, MaxNumberWidth - integerChars - 2);
            int width = integerChars + (decimals > 0 ? decimals + 1 : 0);
            if (decimals < extent.decimals)
                width = std::min(MaxNumberWidth, width + 1); // rounding may carry into a new digit
            field.type = 'N';
            field.decimals = decimals;
            field.width = std::max(width, std::min(MaxNumberWidth, variable.width));
        } else {
            field.width = std::clamp(m_utf8 ? extent.utf8Length : extent.ansiLength, 1, MaxTextWidth);
        }
        fields.push_back(field);
    }
    return fields;
}

Failure DbfWriter::close(const CarryOn& carryOn)
{
    if (!m_spool->rewind())
        return spoolError();
    if (const Failure failure = writeTable(fields(), carryOn))
        return failure;
    if (const Failure failure = writeCodePageFile())
        return failure;

    if (const ReplaceFailure failure = ReplaceWithWrittenFile(m_pending, m_target)) {
        const QString target = QDir::toNativeSeparators(m_target);
        if (failure.sync != 0)
            return {OEX_ERR_WRITE, QStringLiteral("Cannot write the file %1: %2.")
                                       .arg(target, QString::fromLocal8Bit(std::strerror(failure.sync)))};
        return {OEX_ERR_WRITE, QStringLiteral("Cannot put the new file in place of %1: %2.")
                                   .arg(target, QString::fromLocal8Bit(std::strerror(failure.rename)))};
    }
    ForgetScratch(m_pending);
    m_pending.clear();
    discard();
    return {};
}

Failure DbfWriter::writeCodePageFile()
{
    const QFileInfo target(m_target);
    const QString path = target.dir().filePath(target.completeBaseName() + QStringLiteral(".cpg"));
    if (!m_utf8 && !QFileInfo::exists(path))
        return {};
    try {
        TargetFile file(path);
        file.write(m_utf8 ? QByteArray("UTF-8") : QByteArray("1252"));
        file.commit();
    } catch (const VbError& error) {
        return {OEX_ERR_WRITE, error.description()};
    }
    return {};
}

QString DbfWriter::notice() const
{
    return m_cut.notice(MaxTextWidth, m_utf8 ? QStringLiteral("bytes") : QStringLiteral("characters"),
                        QStringLiteral("a DBF field"));
}

Failure DbfWriter::writeTable(const std::vector<Field>& fields, const CarryOn& carryOn)
{
    const auto writeFailure = [this](const QString& reason) {
        return Failure{OEX_ERR_WRITE, QStringLiteral("Cannot write the file %1: %2.")
                                          .arg(QDir::toNativeSeparators(m_target), reason)};
    };
    int recordLength = 1;
    int closeError = 0;
    {
        SAHooks hooks;
        SASetupDefaultHooks(&hooks);
        hooks.FOpen = openTracked;
        hooks.FRead = readTracked;
        hooks.FWrite = writeTracked;
        hooks.FSeek = seekTracked;
        hooks.FTell = tellTracked;
        hooks.FFlush = flushTracked;
        hooks.FClose = closeTracked;
        DbfHandle dbf(DBFCreateLL(QFile::encodeName(m_pending).constData(),
                                  m_utf8 ? NoLanguageDriver : AnsiLanguageDriver, &hooks));
        if (!dbf)
            return writeFailure(QString::fromLocal8Bit(std::strerror(errno)));
        const QDate today = QDate::currentDate();
        DBFSetLastModifiedDate(dbf.get(), today.year() - 1900, today.month(), today.day());
        // The end-of-file mark goes after the last record only; written after every record it
        // makes the file seek back and read before the next one.
        DBFSetWriteEndOfFileChar(dbf.get(), false);
        for (const Field& field : fields) {
            if (DBFAddNativeFieldType(dbf.get(), field.name.toLatin1().constData(), field.type, field.width,
                                      field.decimals) < 0)
                return writeFailure(QStringLiteral("the field %1 cannot be defined").arg(field.name));
            recordLength += field.width;
        }
        RecordBytes record(recordLength);
        QByteArray scratch;
        for (int r = 0; r < m_records; ++r) {
            record.start();
            for (const Field& field : fields) {
                char kind = Value::Null;
                if (!m_spool->take(&kind, 1))
                    return spoolError();
                if (kind == Value::Number) {
                    double number = 0;
                    if (!m_spool->take(&number, sizeof number))
                        return spoolError();
                    record.right(number, field.decimals, field.width);
                } else if (kind == Value::Text) {
                    quint32 size = 0;
                    if (!m_spool->take(&size, sizeof size))
                        return spoolError();
                    m_text.resize(size);
                    if (!m_spool->take(m_text.data(), size))
                        return spoolError();
                    bool cut = false;
                    // A number field's text is Null.
                    record.left(field.type == 'C' ? encoded(m_text, m_utf8, field.width, cut, scratch) : QByteArrayView(),
                                field.width);
                    if (cut)
                        m_cut.add(field.name, r + 1);
                } else {
                    record.left({}, field.width);
                }
            }
            if (record.size() != recordLength)
                return writeFailure(QStringLiteral("a value of record %1 does not fit its field").arg(r + 1));
            if (!DBFWriteTuple(dbf.get(), r, record.data()))
                return writeFailure(QString::fromLocal8Bit(std::strerror(errno)));
            if (carryOn && !carryOn(r + 1))
                return {OEX_ERR_STOPPED, QStringLiteral("The export was stopped.")};
        }
        DBFSetWriteEndOfFileChar(dbf.get(), true); // the close writes the last record
        errno = 0;
        dbf.reset();
        closeError = errno;
    }
    // shapelib does not report a failed flush at the close: check that every byte arrived.
    const qint64 headerLength = 32 + 32 * static_cast<qint64>(fields.size()) + 1;
    const qint64 expected = headerLength + static_cast<qint64>(recordLength) * m_records;
    struct stat written {};
    if (::stat(QFile::encodeName(m_pending).constData(), &written) != 0)
        return writeFailure(QString::fromLocal8Bit(std::strerror(errno))); // its folder has gone, say
    if (written.st_size < expected)
        return writeFailure(closeError != 0 ? QString::fromLocal8Bit(std::strerror(closeError))
                                            : QStringLiteral("it holds %1 of its %2 bytes").arg(written.st_size).arg(expected));
    return {};
}

void DbfWriter::discard()
{
    m_spool.reset();
    if (!m_pending.isEmpty())
        GiveUpScratch(m_pending);
    m_pending.clear();
}

Failure DbfWriter::spoolError() const
{
    return {OEX_ERR_WRITE, QStringLiteral("Cannot write a temporary file in the folder %1: %2.")
                               .arg(QDir::toNativeSeparators(m_spool->folder()), m_spool->error())};
}

} // namespace nelbo::oex
