// The grid's own exports: delimited text and HTML, each written whole through QSaveFile so
// that a failed save never leaves a half-written file in place of the old one.

#include "platform/grid/gridoutput.h"
#include "platform/grid/tdbgrid.h"
#include "platform/win/ansi.h"
#include "platform/win/errnums.h"
#include "platform/win/vberror.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>

#include <functional>

namespace nelbo {

namespace {

constexpr qsizetype ChunkBytes = 1 << 16;

[[noreturn]] void cannotWrite(const QString& path)
{
    if (!QFileInfo(path).absoluteDir().exists())
        throw VbError(err::PathNotFound, QStringLiteral("Path not found: %1").arg(path));
    throw VbError(err::PathFileAccessError, QStringLiteral("Path/File access error: %1").arg(path));
}

// Writes the file whole: `fill` writes through `put`, which keeps the text in chunks.
void writeWhole(const QString& path, const std::function<QByteArray(const QString&)>& encode,
                const std::function<void(const std::function<void(const QString&)>&)>& fill)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        cannotWrite(path);
    QString pending;
    bool ok = true;
    const auto flush = [&] {
        if (ok && !pending.isEmpty())
            ok = file.write(encode(pending)) >= 0;
        pending.clear();
    };
    fill([&](const QString& text) {
        pending += text;
        if (pending.size() >= ChunkBytes)
            flush();
    });
    flush();
    if (!ok || !file.commit())
        cannotWrite(path);
}

QString delimitedValue(QString text, const QString& delim, const QString& prefix, const QString& suffix)
{
    if (prefix.contains(QLatin1Char('"')) || suffix.contains(QLatin1Char('"'))) {
        text.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    } else {
        // Unquoted, a delimiter or line break inside a value would split the row.
        text.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
        if (!delim.isEmpty())
            text.replace(delim, QStringLiteral(" "));
    }
    return prefix + text + suffix;
}

QString htmlText(const QString& text)
{
    return QString(text).remove(QLatin1Char('\r')).toHtmlEscaped().replace(QLatin1Char('\n'), QStringLiteral("<br>"));
}

void htmlTable(const GridOutput& out, const QString& caption, const std::function<void(const QString&)>& put)
{
    put(QStringLiteral("<table border=\"1\" cellspacing=\"0\" cellpadding=\"2\">\n"));
    if (!caption.isEmpty())
        put(QStringLiteral("<caption>%1</caption>\n").arg(htmlText(caption)));
    QString line = QStringLiteral("<tr>");
    for (int c : out.columns())
        line += QStringLiteral("<th>%1</th>").arg(htmlText(out.heading(c)));
    put(line + QStringLiteral("</tr>\n"));
    for (qsizetype i = 0; i < out.rowCount(); ++i) {
        line = QStringLiteral("<tr>");
        for (int c : out.columns())
            line += (out.alignedRight(i, c) ? QStringLiteral("<td align=\"right\">") : QStringLiteral("<td>")) +
                    htmlText(out.text(i, c)) + QStringLiteral("</td>");
        put(line + QStringLiteral("</tr>\n"));
    }
    put(QStringLiteral("</table>\n"));
}

} // namespace

void TDBGrid::ExportToDelimitedFile(const QString& path, int rowSelector, const QString& delim, const QString& prefix,
                                    const QString& suffix, bool finalLineEnd)
{
    const GridOutput out(*this, rowSelector);
    writeWhole(path, [](const QString& text) { return toAnsi(text); },
               [&](const std::function<void(const QString&)>& put) {
                   for (qsizetype i = 0; i < out.rowCount(); ++i) {
                       QString line;
                       bool first = true;
                       for (int c : out.columns()) {
                           if (!first)
                               line += delim;
                           first = false;
                           line += delimitedValue(out.text(i, c), delim, prefix, suffix);
                       }
                       if (i + 1 < out.rowCount() || finalLineEnd)
                           line += QStringLiteral("\r\n");
                       put(line);
                   }
               });
}

void TDBGrid::ExportToFile(const QString& path, bool append, int rowSelector)
{
    const GridOutput out(*this, rowSelector);
    QString before;
    QString after = QStringLiteral("</body>\n</html>\n");
    if (append && QFileInfo::exists(path)) {
        QFile old(path);
        if (!old.open(QIODevice::ReadOnly))
            cannotWrite(path);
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
    writeWhole(path, [](const QString& text) { return text.toUtf8(); },
               [&](const std::function<void(const QString&)>& put) {
                   put(before);
                   htmlTable(out, m_caption, put);
                   put(after);
               });
}

} // namespace nelbo
