#pragma once
// The Windows "ANSI" code page (1252) that the program's text files are written in:
// Latin-1 plus the printable characters Windows puts at 0x80-0x9F (€ ‘ ’ “ ” • – — ™ ...).

#include <QByteArray>
#include <QString>

namespace nelbo {

QString fromAnsi(const QByteArray& bytes);
// Characters the code page lacks become "?".
QByteArray toAnsi(const QString& text);
// Appends the text in the code page and gives true; gives false, having appended nothing, when
// a character of it is not in the code page.
bool appendAnsi(QStringView text, QByteArray& out);
// Whether every character of the text is in the code page.
bool fitsAnsi(QStringView text);

// UTF-8 when the bytes are valid UTF-8 (a byte-order mark is dropped), ANSI otherwise.
QString decodeText(const QByteArray& bytes);

} // namespace nelbo
