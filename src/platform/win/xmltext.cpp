/*
 * Filters text down to the characters XML 1.0 allows. Surrogate pairs are kept whole and any
 * unpaired half is dropped.
 */
#include "platform/win/xmltext.h"

namespace nelbo {

QString xmlAllowed(QStringView text)
{
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        // A high surrogate is kept only together with the low surrogate right after it, and both
        // are consumed at once. Alone, or as the last unit, it is dropped.
        if (QChar::isHighSurrogate(c)) {
            if (i + 1 < text.size() && QChar::isLowSurrogate(text[i + 1].unicode())) {
                out += text[i];
                out += text[++i];
            }
            continue;
        }
        // A low surrogate that reaches this test had no high surrogate before it.
        const bool allowed = c == u'\t' || c == u'\n' || c == u'\r' || (c >= 0x20 && !QChar::isLowSurrogate(c) &&
                                                                          c != 0xFFFE && c != 0xFFFF);
        if (allowed)
            out += QChar(c);
    }
    return out;
}

} // namespace nelbo
