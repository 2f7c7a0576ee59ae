// The grid's own exports: delimited text and HTML, streamed into a scratch file that takes the
// target's place only when complete, so that a failed or stopped save leaves the old file.

#include "platform/grid/gridoutput.h"
#include "platform/grid/tdbgrid.h"
#include "platform/win/asidewriter.h"
#include "platform/win/errnums.h"
#include "platform/win/texttargetfile.h"
#include "platform/win/vberror.h"
#include "platform/win/xmltext.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <string>

namespace nelbo {

namespace {

constexpr qsizetype ChunkBytes = 1 << 20;

[[noreturn]] void stopped()
{
    throw VbError(err::UserInterrupt, QStringLiteral("The save was stopped."));
}

// A value of a delimited line, in UTF-8 (the delimiter and quotes are ASCII, so they are
// found in the bytes as in the text), given as the line's bytes from `start` on and put in
// its form there. Quoted values have their quotes doubled. Unquoted, a value that holds the
// delimiter, a quote or a line break is quoted all the same, as readers of delimited text
// expect, so that it stays one value. With quotes, the prefix is already in the line.
void formDelimitedValue(QByteArray& line, qsizetype start, QByteArrayView delim, QByteArrayView prefix,
                        QByteArrayView suffix, bool quoted)
{
    const QByteArrayView text = QByteArrayView(line).sliced(start);
    const bool hasQuote = text.contains('"');
    if (quoted) {
        if (hasQuote) {
            const QByteArray value = text.toByteArray();
            line.truncate(start);
            for (const char c : value) {
                if (c == '"')
                    line += '"';
                line += c;
            }
        }
        line += suffix;
        return;
    }
    const bool needsQuotes =
        hasQuote || text.contains('\n') || text.contains('\r') || (!delim.isEmpty() && text.contains(delim));
    if (!needsQuotes) {
        if (!prefix.isEmpty())
            line.insert(start, prefix);
        line += suffix;
        return;
    }
    const QByteArray value = text.toByteArray();
    line.truncate(start);
    line += '"';
    for (const char c : value) {
        if (c == '"')
            line += '"';
        line += c;
    }
    line += '"';
}

QString htmlText(const QString& text)
{
    return xmlAllowed(text).remove(QLatin1Char('\r')).toHtmlEscaped().replace(QLatin1Char('\n'), QStringLiteral("<br>"));
}

// htmlText of UTF-8 text, appended. Plain ASCII is copied in runs between the characters
// that need markup; text with other characters takes the general rule.
void appendHtmlText(QByteArrayView text, std::string& out)
{
    const size_t start = out.size();
    const char* run = text.begin();
    for (const char* p = text.begin(); p != text.end(); ++p) {
        const auto c = static_cast<unsigned char>(*p);
        if (c >= 0x20 && c < 0x80 && c != '<' && c != '>' && c != '&' && c != '"')
            continue;
        if (c >= 0x80) {
            out.resize(start);
            const QByteArray general = htmlText(QString::fromUtf8(text)).toUtf8();
            out.append(general.constData(), size_t(general.size()));
            return;
        }
        out.append(run, size_t(p - run));
        run = p + 1;
        switch (c) {
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '&':
            out += "&amp;";
            break;
        case '"':
            out += "&quot;";
            break;
        case '\n':
            out += "<br>";
            break;
        case '\t':
            out += '\t';
            break;
        default:
            break; // XML allows no other controls
        }
    }
    out.append(run, size_t(text.end() - run));
}

// Writes the rows through `writeRow`, reporting progress and stopping when told to.
void writeRows(const GridOutput& out, const WriteProgress& progress, const std::function<void(qsizetype)>& writeRow)
{
    ProgressTicker ticker(progress, out.rowCount());
    out.readAhead();
    for (qsizetype i = 0; i < out.rowCount(); ++i) {
        if (!ticker.step(i))
            stopped();
        writeRow(i);
    }
    if (!ticker.finish())
        stopped();
}

// Hands a piece to the writing thread; while it waits for the one before to be taken, the
// progress is told again, which keeps the windows answering and hears Stop.
template <class Piece>
void handOn(AsideWriter<Piece>& writer, Piece& piece, const WriteProgress& progress, qsizetype done, qsizetype total)
{
    if (!writer.hand(piece, [&] { return !progress || progress(done, total); }))
        stopped();
}

// Waits until the writing thread has written every piece, telling the progress as handOn does.
template <class Piece>
void finishWriting(AsideWriter<Piece>& writer, const WriteProgress& progress, qsizetype total)
{
    if (!writer.finish([&] { return !progress || progress(total, total); }))
        stopped();
}

} // namespace

void TDBGrid::ExportToDelimitedFile(const QString& path, int rowSelector, const QString& delim, const QString& prefix,
                                    const QString& suffix, const WriteProgress& progress)
{
    const GridOutput out(*this, rowSelector);
    const QByteArray delimBytes = delim.toUtf8(), prefixBytes = prefix.toUtf8(), suffixBytes = suffix.toUtf8();
    const bool quoted = prefix.contains(QLatin1Char('"')) || suffix.contains(QLatin1Char('"'));
    TextTargetFile file(path);
    // Lines gather in a chunk, which a second thread writes while the next lines are made.
    AsideWriter<QByteArray> writer([&file](QByteArray& chunk) { file.writeUtf8(chunk); });
    QByteArray line;
    qsizetype current = 0;
    const auto writeLine = [&](const std::function<void(int column, QByteArray& line)>& appendText) {
        bool first = true;
        for (int c : out.columns()) {
            if (!first)
                line += delimBytes;
            first = false;
            if (quoted)
                line += prefixBytes;
            const qsizetype value = line.size();
            appendText(c, line);
            formDelimitedValue(line, value, delimBytes, prefixBytes, suffixBytes, quoted);
        }
        line += "\r\n";
        if (line.size() >= ChunkBytes) {
            handOn(writer, line, progress, current, out.rowCount());
            line.resize(0); // keeps its room for the next lines
        }
    };
    writeLine([&](int c, QByteArray& caption) { caption += out.caption(c).toUtf8(); });
    writeRows(out, progress, [&](qsizetype i) {
        current = i;
        writeLine([&](int c, QByteArray& cell) { out.appendText(i, c, cell); });
    });
    handOn(writer, line, progress, out.rowCount(), out.rowCount());
    finishWriting(writer, progress, out.rowCount());
    file.commit();
}

void TDBGrid::ExportToFile(const QString& path, bool append, int rowSelector, const WriteProgress& progress)
{
    const GridOutput out(*this, rowSelector);
    QString before;
    QString after = QStringLiteral("</body>\n</html>\n");
    if (append && QFileInfo::exists(path)) {
        QFile old(path);
        if (!old.open(QIODevice::ReadOnly))
            throw VbError(err::PathFileAccessError,
                          QStringLiteral("The file %1 cannot be read: %2").arg(path, old.errorString()));
        const QString text = QString::fromUtf8(old.readAll());
        const qsizetype end = text.lastIndexOf(QRegularExpression(QStringLiteral("</body\\s*>"),
                                                                  QRegularExpression::CaseInsensitiveOption));
        before = end < 0 ? text : text.left(end);
        after = end < 0 ? QString() : text.mid(end);
    } else {
        const QString title = m_caption.isEmpty() ? QFileInfo(path).completeBaseName() : m_caption;
        before = QStringLiteral("<!DOCTYPE html>\n<html>\n<head>\n<meta charset=\"utf-8\">\n<title>%1</title>\n</head>\n<body>\n")
                     .arg(htmlText(title));
    }
    TargetFile file(path);
    // The markup goes into one reused buffer, written out in large pieces.
    std::string pending;
    pending.reserve(size_t(ChunkBytes) + 4096);
    const auto appendUtf8 = [&pending](const QString& text) {
        const QByteArray bytes = text.toUtf8();
        pending.append(bytes.constData(), size_t(bytes.size()));
    };
    // A second thread writes each piece while the next is made.
    AsideWriter<std::string> writer(
        [&file](std::string& piece) { file.write(QByteArray::fromRawData(piece.data(), qsizetype(piece.size()))); });
    qsizetype current = 0;
    const auto writePending = [&] {
        handOn(writer, pending, progress, current, out.rowCount());
        pending.clear(); // keeps its room
    };
    appendUtf8(before + QStringLiteral("<table border=\"1\" cellspacing=\"0\" cellpadding=\"2\">\n"));
    if (!m_caption.isEmpty())
        appendUtf8(QStringLiteral("<caption>%1</caption>\n").arg(htmlText(m_caption)));
    pending += "<tr>";
    for (int c : out.columns())
        appendUtf8(QStringLiteral("<th>%1</th>").arg(htmlText(out.heading(c))));
    pending += "</tr>\n";
    QByteArray text;
    writeRows(out, progress, [&](qsizetype i) {
        current = i;
        pending += "<tr>";
        for (int c : out.columns()) {
            text.resize(0); // keeps its room for the next cell
            pending += out.appendAlignedText(i, c, text) ? "<td align=\"right\">" : "<td>";
            appendHtmlText(text, pending);
            pending += "</td>";
        }
        pending += "</tr>\n";
        if (pending.size() >= size_t(ChunkBytes))
            writePending();
    });
    appendUtf8(QStringLiteral("</table>\n") + after);
    writePending();
    finishWriting(writer, progress, out.rowCount());
    file.commit();
}

} // namespace nelbo
