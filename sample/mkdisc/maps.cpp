/*
 * Draws each area's reference map as a one-page landscape PDF and makes its bytes repeatable.
 * drawMap paints a title, an outline shaped by a generator seeded from the area's GEO_ID, the
 * names of the areas that labelsOf finds inside it laid out on a grid, and a note with the GEO_ID
 * and the 2002 population. withFixedStamps then overwrites the creation dates and the document id
 * that Qt writes, so the same area gives the same bytes on every run.
 */
#include "maps.h"

#include "random.h"

#include <QBuffer>
#include <QLocale>
#include <QPageSize>
#include <QPainter>
#include <QPainterPath>
#include <QPdfWriter>
#include <QRegularExpression>
#include <cmath>

namespace nelbo::mkdisc {

namespace {

// The areas a map names inside its outline: a state's counties, a metropolitan area's counties,
// the nation's states.
QStringList labelsOf(const Area& area, const Geography& geography)
{
    QStringList labels;
    for (const Area& other : geography.areas()) {
        // Areas marked synthetic are left off every map.
        if (other.synthetic)
            continue;
        // Membership depends on the map's geotype: 01 takes every 02 area whose st is at most 56,
        // 02 takes the 03 areas of the same st, 08 the 03 areas of the same msa, and 07 those of
        // the same csa; any other geotype gets no labels.
        const bool member = (area.geotype == QLatin1String("01") && other.geotype == QLatin1String("02") && other.st.toInt() <= 56)
            || (area.geotype == QLatin1String("02") && other.geotype == QLatin1String("03") && other.st == area.st)
            || (area.geotype == QLatin1String("08") && other.geotype == QLatin1String("03") && other.msa == area.msa)
            || (area.geotype == QLatin1String("07") && other.geotype == QLatin1String("03") && other.csa == area.csa);
        if (member)
            labels.append(area.geotype == QLatin1String("01") ? geography.stateAbbreviation(other.st) : other.title3);
    }
    return labels;
}

// Qt stamps each PDF with the time it was made and a random document id; the disc must not
// change between runs, so both are replaced by fixed texts of the same length (the file's
// cross-reference offsets stay right).
QByteArray withFixedStamps(QByteArray pdf)
{
    static const QRegularExpression date(QStringLiteral("\\(D:([0-9]{14})"));
    // Latin-1 turns each byte into one character and back again, so binary streams survive the
    // round trip and string positions equal byte offsets.
    QString latin = QString::fromLatin1(pdf);
    QRegularExpressionMatchIterator dates = date.globalMatch(latin);
    while (dates.hasNext()) {
        const QRegularExpressionMatch match = dates.next();
        // Each replacement has exactly the length of the text it replaces, so the positions of
        // later matches still point at the right text.
        latin.replace(match.capturedStart(1), match.capturedLength(1), QStringLiteral("20030101000000"));
    }
    static const QRegularExpression id(QStringLiteral("/ID \\[<([0-9a-fA-F]+)> <([0-9a-fA-F]+)>\\]"));
    QRegularExpressionMatchIterator ids = id.globalMatch(latin);
    while (ids.hasNext()) {
        const QRegularExpressionMatch match = ids.next();
        // Both ids of the pair become zeros of their own length, so 32 hex digits become 32 zeros.
        for (int group = 1; group <= 2; ++group)
            latin.replace(match.capturedStart(group), match.capturedLength(group), QString(match.capturedLength(group), QLatin1Char('0')));
    }
    return latin.toLatin1();
}

} // namespace

QByteArray drawMap(const Area& area, const Geography& geography)
{
    QByteArray bytes;
    {
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        QPdfWriter pdf(&buffer);
        pdf.setCreator(QStringLiteral("Nelbo02 reference maps"));
        pdf.setTitle(area.title1);
        pdf.setPageSize(QPageSize(QPageSize::Letter));
        pdf.setPageOrientation(QPageLayout::Landscape);
        // At 72 dots per inch, one painter unit is one PDF point, so the pixel sizes of the fonts
        // below act as point sizes.
        pdf.setResolution(72);
        QPainter p(&pdf);
        p.setRenderHint(QPainter::Antialiasing);
        const QRect page = p.viewport();

        QFont title(QStringLiteral("DejaVu Sans"));
        title.setPixelSize(20);
        title.setBold(true);
        p.setFont(title);
        p.drawText(QRect(30, 20, page.width() - 60, 30), Qt::AlignLeft | Qt::AlignVCenter, area.title1);

        // An outline of the area: a closed shape drawn from its GEO_ID, the same on every run.
        Random random(QStringLiteral("map ") + area.geoId);
        const QPointF centre(page.width() * 0.45, page.height() * 0.55);
        // The radius is a third of the shorter side of the page; x is stretched by 1.3 below, so
        // the outline comes out wider than it is tall.
        const double radius = std::min(page.width(), page.height()) * 0.33;
        QPainterPath outline;
        const int corners = 9 + random.below(8);
        for (int i = 0; i < corners; ++i) {
            const double angle = 2 * M_PI * i / corners;
            // Each corner sits at an even angle step but at a random multiple of the radius, drawn
            // with the bounds 0.7 and 1.05, which makes the outline irregular.
            const double r = radius * random.between(0.7, 1.05);
            const QPointF point(centre.x() + r * std::cos(angle) * 1.3, centre.y() + r * std::sin(angle));
            if (i == 0)
                outline.moveTo(point);
            else
                outline.lineTo(point);
        }
        outline.closeSubpath();
        p.setPen(QPen(QColor(0x1f, 0x3a, 0x68), 2));
        p.setBrush(QColor(0xe8, 0xef, 0xf7));
        p.drawPath(outline);

        QFont label(QStringLiteral("DejaVu Sans"));
        label.setPixelSize(9);
        p.setFont(label);
        const QStringList labels = labelsOf(area, geography);
        // Labels fill a roughly square grid: 10 labels give ceil(sqrt(10)) = 4 columns and three
        // rows. With no labels, max keeps the divisions below away from zero, and the loop draws
        // nothing.
        const int columns = std::max(1, int(std::ceil(std::sqrt(double(labels.size())))));
        for (int i = 0; i < labels.size(); ++i) {
            // Cells split 2 × radius across and 1.4 × radius down, starting 0.7 × radius above the
            // centre; each label is centred in a 90 by 16 box at its cell's middle, so label 5 of
            // 10 sits in column 1, row 1.
            const double x = centre.x() - radius + (i % columns + 0.5) * (2 * radius / columns);
            const double y = centre.y() - radius * 0.7 + (i / columns + 0.5) * (1.4 * radius / columns);
            p.drawText(QRectF(x - 45, y - 8, 90, 16), Qt::AlignCenter, labels.at(i));
        }

        QFont small(QStringLiteral("DejaVu Sans"));
        small.setPixelSize(10);
        p.setFont(small);
        // A population of 0 or less prints "none"; any other value gets English digit grouping, so
        // 1234567 shows as "1,234,567".
        const QString population = area.pop2002 > 0 ? QLocale(QLocale::English).toString(area.pop2002) : QStringLiteral("none");
        p.drawText(QRect(page.width() - 230, page.height() - 90, 200, 60), Qt::AlignLeft | Qt::TextWordWrap,
                   QStringLiteral("GEO_ID %1\nPopulation 2002: %2\nReference map, not to scale").arg(area.geoId, population));
        p.end();
    }
    return withFixedStamps(bytes);
}

} // namespace nelbo::mkdisc
