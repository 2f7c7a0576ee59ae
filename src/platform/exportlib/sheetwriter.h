#pragma once
// Writes a table as a worksheet: the variable names in the first row, each record in a row
// below, numbers as number cells and text as labels, empty values as no cell. The file is
// streamed into a QSaveFile and replaces the target only at the close.

#include "platform/exportlib/sheetformat.h"
#include "platform/exportlib/tablewriter.h"

#include <QSaveFile>
#include <memory>

namespace nelbo::oex {

class SheetWriter final : public TableWriter {
public:
    explicit SheetWriter(const SheetFormat& format);
    ~SheetWriter() override;

    Failure open(const QString& path, const std::vector<Variable>& variables) override;
    Failure write(const std::vector<Value>& record) override;
    Failure close() override;
    void discard() override;

private:
    QByteArray label(int column, int row, const QString& text) const;
    Failure put(const QByteArray& bytes);
    Failure writeError() const;

    const SheetFormat& m_format;
    std::unique_ptr<QSaveFile> m_file;
    std::vector<Variable> m_variables;
    int m_rows = 0; // rows written, the names' row included
};

} // namespace nelbo::oex
