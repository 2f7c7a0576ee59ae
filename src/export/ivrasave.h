#pragma once
// The export object: saves a grid window's table into an Access database (MDB: a Jet 4 file
// that Access and mdbtools read) or, through the foreign-format library, into a DBF, WK1 or
// WB1 file, with the record-layout file beside it when asked.
//
// Use: make one object per save, set DataStyles, DataFormat, MainGrid, Action, filename,
// WYSIWYG, RecordLayout and NumberOfRows, call Save once, read Cancel and Failed. Cancel set
// after Save means the save was aborted (Stop, or a failure already reported to the user, when
// Failed is set too) and nothing was written: files already at the target and layout paths
// are as they were.
//
// What is saved (the Format preference on): every column shown in any pane, in display order,
// each value column followed by its flag and each created column by what it shows in place
// of a number; names made valid and distinct. A table larger than a DBF, WK1 or WB1 file
// holds is refused before any work.
//
// Events: the grid copy raises FileStart, FileProgress with each row's index from 0 (then, while
// a DBF file is completed, with the count of its records from time to time), and FileEnd, and
// processes pending window events as it goes; the recordset copy into an MDB raises
// FileProgress with the count of records copied and FileEnd; the library export of the
// recordset into a DBF, WK1 or WB1 file raises FileProgress with the records written, from
// time to time. Each stops at the next row when a handler (a Stop key) sets Cancel, and the
// copies then raise FileCancel before FileEnd.
//
// The caller must keep the object alive until Save returns; a grid destroyed during the save
// (its window closed meanwhile) aborts it.

#include "export/recordlayout.h"
#include "platform/jet/connection.h"
#include "platform/jet/recordset.h"
#include "platform/win/vberror.h"
#include "platform/win/writeprogress.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <memory>
#include <optional>
#include <vector>

namespace nelbo {

class Column;
class GridRowSink;
class StagedJetTable;
class TDBGrid;
class VbError;

enum ExportDataFormat : int {
    DataFormatMDB = 2,
    DataFormatDBF = 4,
    DataFormatWK1 = 5,
    DataFormatWB1 = 6,
};

enum ExportDataStyle : int {
    DataStyleGrid = 1,      // what the grid shows
    DataStyleRecordset = 2, // the grid's recordset unchanged
    DataStyleFormatted = 3, // what the grid shows (the Format preference on)
};

class ivrasave : public QObject {
    Q_OBJECT
public:
    explicit ivrasave(QObject* parent = nullptr);
    ~ivrasave() override;

    qint32 NumberOfRows = 0;            // the last grid row copied (rows 0 to NumberOfRows)
    qint32 DataFormat = 0;              // ExportDataFormat
    qint32 DataStyles = 0;              // ExportDataStyle
    QString filename;                   // the target file
    qint32 Action = 0;                  // the windows set 2: copy, then write the target
    jet::RecordsetPtr rsGrid;           // the grid's data source, taken by Save
    QPointer<TDBGrid> MainGrid;         // the grid saved
    bool WYSIWYG = false;               // the windows set false
    bool Cancel = false;                // the stop request; set after Save: aborted
    bool Failed = false;                // set after Save: aborted by a failure already shown
    qint16 MaxVisibleFields = 0;        // most columns the grid copy takes; 0: no limit
    qint16 VirtualTextFieldWidth = 255; // size of the grid copy's text columns (240 for WK1)
    bool RecordLayout = false;          // write the record-layout file

    void Save();

    // Starts the record-layout file for a target path. A failure leaves no file open and is
    // told once the saved file is written (the save goes on without its layout).
    void OpenRecLayout(const QString& path);
    // Writes a new database at path with one table of the source's fields (names in upper
    // case and distinct, same types and sizes) and every record of the source, raising
    // FileProgress after each record and FileEnd after the last. A failure is reported with
    // ShowError and sets Cancel; so does a Cancel set during the copy. Either way the file at
    // path is untouched.
    void NewADOJetTable(const jet::RecordsetPtr& source, const QString& path);

    // One column of the grid copy's table.
    struct CopyColumn {
        enum Source {
            GridText,   // a grid column's text
            GridNumber, // the number a value or created column shows; Null when it shows none
            FlagField,  // the flag of the value column before it, from the row's flag field
            ShownFlag,  // what the created column before it shows in place of a number (a flag, N)
        };
        Source source = GridText;
        int gridIndex = -1;     // the grid column read (FlagField: its value column)
        QString field;          // FlagField: the recordset field
        int fieldIndex = -1;    // FlagField: its index in the recordset
        QString name;           // the table column's name
        QString nameEnding;     // kept whole at the end of its name (ShownFlag: " flag")
        int type = jet::adVarWChar;
        long size = 0;          // a text column's size
        QString layoutType;     // the type column of its layout line
        QString layoutSize;     // the size its layout line gives (none for a number)
    };

signals:
    void FileStart();
    void FileProgress(qint32 curr_row);
    void FileEnd();
    void FileCancel();

private:
    // A line of the record layout, written once the saved file is complete.
    struct LayoutLine {
        QString name;
        QString type; // the type column, filled
        QString size;
    };

    void validateTarget() const;
    // Refuses, before any work, a table larger than the target format holds.
    void checkCapacity(qint64 rows, int columns) const;
    // Processes pending window events; a grid gone meanwhile sets Cancel.
    void yield();
    // Reports a failure and marks the save aborted.
    void abort(const VbError& error);
    // Marks the save aborted when the target was not written: by a failure (already shown)
    // unless Stop was heard.
    void markUnwritten();
    // The layout lines of a recordset's fields: the names given, type name, defined size.
    void fieldLines(const jet::Recordset& recordset, const QStringList& names);
    // A recordset's field names as the saved table's columns: upper case, valid, distinct.
    static QStringList fieldNames(const jet::Recordset& recordset);
    // Writes the layout lines and puts the file in place, once the saved file is written; a
    // layout that could not be started or written is said once, in a notice: the saved file stays.
    void writeLayout();
    // The library export of the copy, with FileProgress and Stop; false when it did not finish.
    bool writeLibraryFile();
    std::int32_t libraryFormat() const;
    // The library export's progress: FileProgress, window events, and Stop heard.
    WriteProgress libraryProgress();
    // For a write after the rows are copied (an MDB's Jet file): window events, and Stop heard.
    WriteProgress answering();
    void FillADOTable(const jet::RecordsetPtr& source, StagedJetTable& target);
    // What the grid shows, written into the target (an MDB's table is staged, then committed
    // by the caller); false when it was not written.
    bool SaveGridCopy();
    void PickGridColumns();
    void addFlagColumns(const Column& column, int gridIndex, std::vector<bool>& taken);
    // Each chosen column's type and size in the saved table.
    void typeGridColumns();
    bool copyIntoTable();
    bool copyIntoLibraryFile();
    bool CopyGridRows(GridRowSink& sink);
    // Text columns whose texts outgrew their size (the longest text of each column given)
    // take that size, or become long text (memo) columns past the longest a text column holds.
    void widenTexts(const std::vector<long>& longest);

    QString m_tableName;
    RecordLayoutFile m_layout;
    std::optional<VbError> m_layoutFailure; // why the layout could not be started
    std::vector<LayoutLine> m_layoutLines;
    std::unique_ptr<StagedJetTable> m_jetTable; // the grid copy's MDB table
    jet::RecordsetPtr m_copy;                   // the recordset's rows to export
    qint64 m_reportedPercent = -1;              // of the grid copy's rows
    std::vector<CopyColumn> m_columns;        // the grid copy's chosen columns
};

} // namespace nelbo
