#pragma once
// Jet text as UTF-8: Jet 4 stores it as UTF-16, or "compressed" (after FF FE) in runs that a
// zero byte switches between one byte a character and two; Jet 3 in code page 1252 (whose five
// unassigned bytes stand for the control characters of the same number). A memo's bytes come
// a page at a time, so the decoder keeps its place between pieces.

#include <QtGlobal>
#include <string>

namespace nelbo::jet {

class JetTextDecoder {
public:
    explicit JetTextDecoder(bool jet4) : m_jet4(jet4) {}

    // Appends the UTF-8 of the next piece of the text's bytes.
    void feed(const unsigned char* bytes, qsizetype size, std::string& out);
    // Ends the text: half a character left over is dropped, half a surrogate pair is U+FFFD.
    void finish(std::string& out);

private:
    void unit(char16_t unit, std::string& out);
    qsizetype asciiRun(const unsigned char* p, qsizetype size) const;
    void appendAscii(const unsigned char* p, qsizetype count, std::string& out) const;

    bool m_jet4;
    int m_prefixSize = 0; // of the first two bytes, which tell whether the text is compressed
    unsigned char m_prefix[2] = {};
    bool m_compressed = false;
    bool m_oneByte = true; // in a compressed text's run of one byte a character
    int m_pending = -1;    // the first byte of a two-byte character whose second is to come
    char16_t m_high = 0;   // a high surrogate whose low half is to come
};

// A whole stored text as UTF-8, in place of what `out` held.
void storedText(bool jet4, const unsigned char* bytes, qsizetype size, std::string& out);

} // namespace nelbo::jet
