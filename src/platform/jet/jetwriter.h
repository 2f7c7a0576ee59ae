#pragma once
// Writes a new Jet 4 database (.mdb) that Jet readers open: tables with the layer's column
// types, their rows (long values on pages of their own), and links to tables of other files.
// No indexes. The file is built beside the target under a scratch name and takes the target's
// place only when commit() ends, so a failed write leaves whatever was there.

#include "platform/jet/catalog.h"
#include "platform/jet/links.h"

#include <QDateTime>
#include <QString>
#include <QVariant>
#include <memory>

namespace nelbo {
class TargetFile;
}

namespace nelbo::jet {

class RowEncoder;
struct JetTable;

class JetWriter {
public:
    // Throws VbError 75 when the target's folder cannot be written.
    explicit JetWriter(const QString& target);
    // Writes into the caller's file, which the caller puts in its target's place
    // (TargetFile::commit) once commit() has completed it.
    explicit JetWriter(TargetFile& file);
    ~JetWriter();
    JetWriter(const JetWriter&) = delete;
    JetWriter& operator=(const JetWriter&) = delete;

    // The time the catalogue and header give as the database's creation (now by default);
    // a fixed time makes two writes of the same data byte for byte the same.
    void setCreated(const QDateTime& created);

    // Adds a table; gives its number for addRow. Throws VbError 3010 for a name already used,
    // and those of layoutTable (jettable.h) for columns a Jet table cannot have.
    int addTable(const QString& name, const QList<ColumnDef>& columns);
    // Appends a row: `values` holds one value per column of the table (a null QVariant is Null).
    // Throws the VbErrors of RowEncoder::encode (jetrow.h) naming the column.
    void addRow(int table, const QVariant* values);
    void addRow(int table, const QVariantList& values);
    // The same for a row given value by value: the encoder's row started, to be given its
    // values (jetrow.h), then appended by addStartedRow.
    RowEncoder& startRow(int table);
    void addStartedRow(int table);
    // For rows encoded elsewhere (on other threads): the table's layout to make each thread's
    // RowEncoder of, and a row that encoder finished, appended. Only for a table without long
    // value (memo or OLE) columns, whose rows need nothing of the writer.
    const JetTable& layout(int table);
    void addEncodedRow(int table, QByteArrayView row);
    // Sets the characters (1 to 255) a text column's definition states, before commit: for a
    // table whose texts' lengths are known only once its rows are written, with its text
    // columns added at 255. The texts written must fit. Throws VbError 5 for another column.
    void setTextSize(int table, int column, int chars);

    // Records a link named link.name to the table link.sourceTable of the file link.source.
    void addLink(const Link& link);

    // Writes the catalogue and puts the file in the target's place (the caller's file: only
    // completes it). Throws VbError 75.
    void commit();

private:
    void start();

    struct Impl;
    std::unique_ptr<Impl> d;
};

} // namespace nelbo::jet
