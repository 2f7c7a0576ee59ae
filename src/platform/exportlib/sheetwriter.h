#pragma once
// Writes a table as a worksheet: the variable names in the first row, each record in a row
// below, numbers as number cells and text as labels, empty values as no cell. The file is
// streamed beside the target and replaces it only at the close.

#include "platform/exportlib/sheetformat.h"
#include "platform/exportlib/tablewriter.h"
#include "platform/win/targetfile.h"

#include <memory>
#include <optional>

namespace nelbo::oex {

class SheetWriter final : public TableWriter {
public:
    explicit SheetWriter(const SheetFormat& format);
    ~SheetWriter() override;

    Failure open(const QString& path, const std::vector<Variable>& variables) override;
    Failure write(const std::vector<Value>& record) override;
    Failure close(const CarryOn& carryOn) override;
    void discard() override;
    QString notice() const override;

private:
    // The label record, or nothing when the format cannot hold the text (`failure` then says why).
    std::optional<QByteArray> label(int column, int row, const QString& text, Failure& failure);
    Failure put(const QByteArray& bytes);

    const SheetFormat& m_format;
    std::unique_ptr<TargetFile> m_file;
    std::vector<Variable> m_variables;
    int m_rows = 0; // rows written, the names' row included
    CutTexts m_cut;
};

} // namespace nelbo::oex
