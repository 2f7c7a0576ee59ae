#pragma once
// The text sources of the disc (sample/data/*.txt, compiled into the tool): one record per line,
// fields separated by "|", lines starting with "#" and blank lines skipped.

#include <QList>
#include <QString>
#include <QStringList>

namespace nelbo::mkdisc {

class Record {
public:
    explicit Record(QStringList fields) : m_fields(std::move(fields)) {}
    // The field at index i, empty when the line is shorter.
    QString at(int i) const { return i < m_fields.size() ? m_fields.at(i) : QString(); }
    int size() const { return int(m_fields.size()); }

private:
    QStringList m_fields;
};

// Reads one source; a missing source or a line with fewer than minFields fields is a fatal error
// that names the file and line, since the disc would be wrong without it.
QList<Record> readSource(const QString& name, int minFields);

// Splits a list written with blanks or commas ("us st n2", "31,IA").
QStringList splitList(const QString& text);

} // namespace nelbo::mkdisc
