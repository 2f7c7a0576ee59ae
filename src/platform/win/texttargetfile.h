#pragma once
// A text file saved in the Windows ANSI code page (1252) as long as its text fits, and in
// UTF-8 with a byte-order mark as soon as a character does not: the text already written is
// then converted once, so nothing becomes "?". Written through a TargetFile, so the target is
// replaced whole or not at all.

#include "platform/win/targetfile.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QStringView>

#include <memory>

namespace nelbo {

class TextTargetFile {
public:
    explicit TextTargetFile(const QString& target);

    void write(QStringView text);
    // The same for text in UTF-8, which goes to the file as it is while it is plain ASCII.
    void writeUtf8(QByteArrayView text);
    void commit();

private:
    void flushPending();
    void turnToUtf8();

    std::unique_ptr<TargetFile> m_file;
    QByteArray m_pending;
    bool m_utf8 = false;
};

} // namespace nelbo
