#pragma once
// How a report object looks and how a value becomes its text. Report sizes are points
// (1/72 inch); the helpers convert twips and inches.

#include <QColor>
#include <QFont>
#include <QString>
#include <QVariant>

namespace nelbo::report {

constexpr double twips(double value) { return value / 20.0; }
constexpr double inches(double value) { return value * 72.0; }

enum class Align { Left, Center, Right };
enum class VAlign { Top, Middle, Bottom };

struct Style {
    double size = 9; // points
    bool bold = false;
    bool italic = false;
    Align align = Align::Left;
    VAlign valign = VAlign::Top;
    QColor color = Qt::black;
    QColor background; // invalid: none
    QString family;    // empty: the design's font

    Style& withSize(double points) { size = points; return *this; }
    Style& withBold(bool on = true) { bold = on; return *this; }
    Style& withItalic(bool on = true) { italic = on; return *this; }
    Style& withAlign(Align a) { align = a; return *this; }
    Style& withVAlign(VAlign a) { valign = a; return *this; }
    Style& withColor(const QColor& c) { color = c; return *this; }
};

// The font of a style; a family left empty takes `designFamily`. Hinting is off so that text
// measures alike on the screen, the printer and PDF.
QFont styleFont(const Style& style, const QString& designFamily);

struct Format {
    int decimals = 0;           // numbers
    bool thousands = true;      // "1,234"
    QString prefix, suffix;     // around a number: "$", "%"
    QString dateFormat = QStringLiteral("M/d/yyyy");
    QString trueText = QStringLiteral("Yes"), falseText = QStringLiteral("No");

    static Format number(int decimals = 0) { Format f; f.decimals = decimals; return f; }
};

// The text of a value: Null is empty, numbers by the format, dates by its date format,
// yes/no by its words, anything else as text.
QString formatValue(const QVariant& value, const Format& format);

} // namespace nelbo::report
