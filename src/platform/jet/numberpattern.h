#pragma once
// A number pattern such as "#,##0.00" or "000", read once and then applied to many values:
// a saved column formats every one of its cells with the same pattern.

#include <QByteArray>
#include <QString>

namespace nelbo::jet {

class NumberPattern {
public:
    explicit NumberPattern(const QString& pattern);

    QString format(double value) const;
    // The formatted value appended in UTF-8.
    void append(double value, QByteArray& out) const;
    // The same for a whole number, to its last digit.
    QString formatWhole(qint64 value) const;
    void appendWhole(qint64 value, QByteArray& out) const;
    // Whether a number shows as its digits alone (grouped, padded with zeros, with a point and
    // decimals), with no text of the pattern's own after them.
    bool showsDigitsAlone() const { return m_suffix.isEmpty(); }

private:
    // `digits` of the magnitude, with the pattern's decimals after a point when it has any.
    void appendDigits(bool negative, const char* digits, int size, QByteArray& out) const;

    bool m_point = false;   // the pattern has a decimal point
    int m_decimals = 0;     // digits after the point
    int m_required = 0;     // of those, the ones kept when zero
    int m_minWhole = 0;     // whole digits written even when zero
    bool m_grouped = false; // thousands separators
    QByteArray m_suffix;
};

} // namespace nelbo::jet
