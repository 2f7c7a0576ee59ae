// The grid's own exports: delimited text and HTML, streamed into a scratch file that takes the
// target's place only when complete, so that a failed or stopped save leaves the old file.

#include "platform/grid/gridoutput.h"
#include "platform/grid/tdbgrid.h"
#include "platform/win/errnums.h"
#include "platform/win/texttargetfile.h"
#include "platform/win/vberror.h"
#include "platform/win/xmltext.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

namespace nelbo {

namespace {

constexpr qsizetype ChunkChars = 1 << 15;

[[noreturn]] void stopped()
{
    throw VbError(err::UserInterrupt, QStringLiteral("The save was stopped."));
}

// A value of a delimited line. Quoted values have their quotes doubled. Unquoted, a value
// that holds the delimiter, a quote or a line break is quoted all the same, as readers of
// delimited text expect, so that it stays one value.
QString delimitedValue(const QString& text, const QString& delim, const QString& prefix, const QString& suffix)
{
    const QChar quote(u'"');
    const bool quoted = prefix.contains(quote) || suffix.contains(quote);
    const bool needsQuotes = !quoted && (text.contains(quote) || text.contains(u'\n') || text.contains(u'\r') ||
                                         (!delim.isEmpty() && text.contains(delim)));
    if (!quoted && !needsQuotes)
        return prefix + text + suffix;
    QString doubled = text;
    doubled.replace(quote, QStringLiteral("\"\""));
    return quoted ? prefix + doubled + suffix : quote + doubled + quote;
}

QString delimitedLine(const GridOutput& out, const std::function<QString(int column)>& textOf, const QString& delim,
                      const QString& prefix, const QString& suffix)
{
    QString line;
    bool first = true;
    for (int c : out.columns()) {
        if (!first)
            line += delim;
        first = false;
        line += delimitedValue(textOf(c), delim, prefix, suffix);
    }
    return line + QStringLiteral("\r\n");
}

QString htmlText(const QString& text)
{
    return xmlAllowed(text).remove(QLatin1Char('\r')).toHtmlEscaped().replace(QLatin1Char('\n'), QStringLiteral("<br>"));
}

// Writes the rows' lines through `put`, reporting progress and stopping when told to.
template <typename Put>
void writeRows(const GridOutput& out, const WriteProgress& progress, const std::function<QString(qsizetype)>& lineOf,
               Put put)
{
    ProgressTicker ticker(progress, out.rowCount());
    for (qsizetype i = 0; i < out.rowCount(); ++i) {
        if (!ticker.step(i))
            stopped();
        put(lineOf(i));
    }
    if (!ticker.finish())
        stopped();
}

// Text written through `put` goes to the file a chunk at a time.
class ChunkedText {
public:
    explicit ChunkedText(TextTargetFile& file) : m_file(file) {}
    void operator()(const QString& text)
    {
        m_pending += text;
        if (m_pending.size() >= ChunkChars)
            flush();
    }
    void flush()
    {
        m_file.write(m_pending);
        m_pending.clear();
    }

private:
    TextTargetFile& m_file;
    QString m_pending;
};

} // namespace

void TDBGrid::ExportToDelimitedFile(const QString& path, int rowSelector, const QString& delim, const QString& prefix,
                                    const QString& suffix, const WriteProgress& progress)
{
    const GridOutput out(*this, rowSelector);
    TextTargetFile file(path);
    ChunkedText put(file);
    put(delimitedLine(out, [&](int c) { return out.caption(c); }, delim, prefix, suffix));
    writeRows(out, progress, [&](qsizetype i) {
        return delimitedLine(out, [&](int c) { return out.text(i, c); }, delim, prefix, suffix);
    }, [&](const QString& line) { put(line); });
    put.flush();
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
    QString pending = before + QStringLiteral("<table border=\"1\" cellspacing=\"0\" cellpadding=\"2\">\n");
    if (!m_caption.isEmpty())
        pending += QStringLiteral("<caption>%1</caption>\n").arg(htmlText(m_caption));
    QString heading = QStringLiteral("<tr>");
    for (int c : out.columns())
        heading += QStringLiteral("<th>%1</th>").arg(htmlText(out.heading(c)));
    pending += heading + QStringLiteral("</tr>\n");
    const auto put = [&](const QString& text) {
        pending += text;
        if (pending.size() >= ChunkChars) {
            file.write(pending.toUtf8());
            pending.clear();
        }
    };
    writeRows(out, progress, [&](qsizetype i) {
        QString line = QStringLiteral("<tr>");
        for (int c : out.columns())
            line += (out.alignedRight(i, c) ? QStringLiteral("<td align=\"right\">") : QStringLiteral("<td>")) +
                    htmlText(out.text(i, c)) + QStringLiteral("</td>");
        return line + QStringLiteral("</tr>\n");
    }, put);
    put(QStringLiteral("</table>\n") + after);
    file.write(pending.toUtf8());
    file.commit();
}

} // namespace nelbo
