#pragma once
// The one table of an MDB save, written row by row into a Jet 4 file built beside the target
// under a scratch name (targetfile.h) and put in the target's place only when the save has
// succeeded; given up, it leaves the target as it was and no scratch.

#include "platform/jet/catalog.h"
#include "platform/jet/jetwriter.h"
#include "platform/win/targetfile.h"
#include "platform/win/writeprogress.h"

#include <memory>

namespace nelbo {

class StagedJetTable {
public:
    // Refuses a read-only target unless replaceReadOnly is set. Throws the VbErrors of
    // TargetFile when the target's folder cannot take the file, and the writer's for a table
    // Jet cannot hold.
    StagedJetTable(const QString& target, bool replaceReadOnly, const QString& table,
                   const QList<jet::ColumnDef>& columns);
    StagedJetTable(const StagedJetTable&) = delete;
    StagedJetTable& operator=(const StagedJetTable&) = delete;

    // Appends a row, one value per column (jetwriter.h).
    void addRow(const QVariant* values) { m_writer->addRow(m_table, values); }
    // The same row given value by value (jetwriter.h).
    jet::RowEncoder& startRow() { return m_writer->startRow(m_table); }
    void addStartedRow() { m_writer->addStartedRow(m_table); }
    // Rows encoded on other threads, for a table without long text columns (jetwriter.h).
    const jet::JetTable& layout() { return m_writer->layout(m_table); }
    void addEncodedRow(QByteArrayView row) { m_writer->addEncodedRow(m_table, row); }
    // The characters a text column states, once its texts are known (jetwriter.h).
    void setTextSize(int column, int chars) { m_writer->setTextSize(m_table, column, chars); }
    // Completes the file and puts it in the target's place in one step; `progress` may stop it
    // (UserInterrupt) while the disk is waited for. Throws VbError 75 when it cannot be written.
    // Either way the target stays as it was.
    void commit(const WriteProgress& progress = {});

private:
    TargetFile m_file;
    std::unique_ptr<jet::JetWriter> m_writer;
    int m_table = 0;
};

// The column a Jet file gives a table column of the layer's type and size: as a column of
// the layer's own database declares it and reads it back.
jet::ColumnDef JetColumnOf(const QString& name, int type, long size);

} // namespace nelbo
