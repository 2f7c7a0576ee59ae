#pragma once
// The byte layout of a worksheet file: the records before and after the cells and the cell
// records. Records are a 16-bit type, a 16-bit body length and the body, little-endian.

#include <QByteArray>
#include <QString>
#include <QStringView>
#include <QtGlobal>

namespace nelbo::oex {

struct SheetFormat {
    QString name;    // "WK1"
    QString holder;  // what holds the rows, for messages: "A WK1 worksheet"
    int maxRows = 0; // the heading row included
    int maxColumns = 0;
    int maxLabel = 0; // characters of a label
    QString labelName; // what holds a text, for notes: "WK1 label"
    QString characters; // what a label holds, for refusals: "only the characters of ..."
    // Appends a label's text in the format's character set; false when it cannot hold it.
    bool (*encode)(QStringView text, QByteArray& out) = nullptr;
    // The records before the cells. Their length must not depend on rows: the writer puts
    // them first with one row and writes them again over the same bytes at the close.
    QByteArray (*head)(int columns, int rows) = nullptr;
    QByteArray (*tail)() = nullptr;
    QByteArray (*label)(int column, int row, const QByteArray& text) = nullptr;
    QByteArray (*number)(int column, int row, double value, int decimals) = nullptr;
};

// Lotus 1-2-3 release 2 (BOF revision 0x0406).
const SheetFormat& lotusWorksheet();
// Quattro Pro for Windows version 1 (BOF version 0x1001), one page.
const SheetFormat& quattroNotebook();

// One record of the given type and body.
QByteArray sheetRecord(quint16 type, const QByteArray& body);
// Little-endian pieces of a record body.
void appendUInt8(QByteArray& body, quint8 value);
void appendUInt16(QByteArray& body, quint16 value);
void appendDouble(QByteArray& body, double value);

} // namespace nelbo::oex
