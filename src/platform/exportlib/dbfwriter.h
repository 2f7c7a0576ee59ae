#pragma once
// Writes a table as a dBase III file through shapelib. A DBF header fixes each field's
// type, width and the table's character set before the first record, and fields are sized to
// their values: so the records go to a spool file first (numbers as they are, texts in UTF-8)
// and the table is written at the close, into a file beside the target that then takes the
// target's place.

#include "platform/exportlib/bytespool.h"
#include "platform/exportlib/tablewriter.h"

#include <QStringList>
#include <memory>

namespace nelbo::oex {

class DbfWriter final : public TableWriter {
public:
    ~DbfWriter() override;

    Failure open(const QString& path, const std::vector<Variable>& variables) override;
    Failure write(const std::vector<Value>& record) override;
    Failure close(const CarryOn& carryOn) override;
    void discard() override;
    QString notice() const override;

    static constexpr int MaxFields = 255;
    static constexpr int MaxNumberWidth = 20;
    static constexpr int MaxDecimals = 15;
    static constexpr int MaxTextWidth = 254;

private:
    struct Field {
        QString name;
        char type = 'C';
        int width = 1;
        int decimals = 0;
    };
    // What the values of a variable need.
    struct Extent {
        int numbers = 0;
        int integerChars = 0;
        int decimals = 0;
        int ansiLength = 0; // bytes of the longest text in code page 1252
        int utf8Length = 0; // and in UTF-8
    };

    std::vector<Field> fields() const;
    Failure writeTable(const std::vector<Field>& fields, const CarryOn& carryOn);
    // The code page file beside the target: "UTF-8" for a table in UTF-8; for one in code page
    // 1252, "1252" in place of an earlier file that would say otherwise.
    Failure writeCodePageFile();
    Failure spoolError() const;

    QString m_target;
    QString m_pending; // the new table, beside the target
    std::vector<Variable> m_variables;
    QStringList m_names;
    std::vector<Extent> m_extents;
    bool m_utf8 = false; // a text does not fit code page 1252
    std::unique_ptr<ByteSpool> m_spool;
    QByteArray m_text; // a text read back from the spool, or made valid for it
    int m_records = 0;
    CutTexts m_cut;
};

} // namespace nelbo::oex
