#pragma once
// What the export environment hands to the writer of one output format: the variables once,
// then each record's values, then the close.

#include <QByteArrayView>
#include <QString>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace nelbo::oex {

struct Variable {
    QString name;
    std::int16_t type = 0;
    int width = 0;
    int decimals = 0;
    bool numeric() const;
};

// One value of a record: Null, a number, or text in UTF-8 (each writer puts it in its format's
// code page).
struct Value {
    enum Kind { Null, Number, Text } kind = Null;
    double number = 0;
    std::string text;

    // Takes the value a text in UTF-8 gives the variable; the text's room is kept for the next.
    void assign(QByteArrayView utf8, const Variable& variable);
};

// A failed step: its status (negative) and message.
struct Failure {
    std::int32_t status = 0;
    QString message;
    explicit operator bool() const { return status != 0; }
};

// Asked with the records written out so far (from 1) whether to go on.
using CarryOn = std::function<bool(qint64 written)>;

class TableWriter {
public:
    virtual ~TableWriter() = default;
    // Opens the output; the target is not touched until close succeeds.
    virtual Failure open(const QString& path, const std::vector<Variable>& variables) = 0;
    virtual Failure write(const std::vector<Value>& record) = 0;
    // Completes the output and puts it in place of the target. A writer that writes its
    // records out only now asks `carryOn` after each one; its false gives the output up.
    virtual Failure close(const CarryOn& carryOn) = 0;
    // Gives up the output; the target stays as it was. Also done on destruction.
    virtual void discard() = 0;
    // After a close: what the output could not hold as given; empty when nothing.
    virtual QString notice() const = 0;
};

// The texts a writer cut to its format's length, for its notice.
class CutTexts {
public:
    // A text of a variable in a record (from 1) was cut.
    void add(const QString& variable, int record);
    // "3 texts were cut to the 240 characters a WK1 label holds; the first: NAME, record 2."
    QString notice(int length, const QString& unit, const QString& holder) const;

private:
    int m_count = 0;
    QString m_firstVariable;
    int m_firstRecord = 0;
};

// The writer of a format code, or null for a code the library does not write.
std::unique_ptr<TableWriter> makeTableWriter(std::int32_t format);

// Checks that path may receive the output: a file name whose folder exists and that is not a
// read-only file or a folder.
Failure checkTarget(const QString& path);

} // namespace nelbo::oex
