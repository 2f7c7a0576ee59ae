#include "refdata/georecs.h"

#include "platform/win/errnums.h"
#include "refdata/ddnames.h"
#include "refdata/dictionaries.h"
#include "refdata/dictquery.h"

#include "platform/jet/rowblock.h"

#include <cmath>
#include <functional>

namespace nelbo {

namespace {

const QString FallbackKey = QStringLiteral("0");

GeoRecClass titledRecord(const QString& geoId, const QString& title)
{
    GeoRecClass record;
    record.GeoID = geoId;
    record.ID_Title1 = title;
    record.ID_Title2 = title;
    record.ID_Title3 = title;
    return record;
}

[[noreturn]] void noObject()
{
    throw VbError(err::ObjectNotSet, QStringLiteral("Object variable or With block variable not set"));
}

} // namespace

GeoRecClass* GeoRecRef::operator->() const
{
    if (!m_record)
        noObject();
    return m_record.get();
}

void GeoRecCols::Add(GeoRecClass record)
{
    const QString key = record.GeoID;
    m_records.Add(std::make_shared<GeoRecClass>(std::move(record)), key);
}

GeoRecRef GeoRecCols::fallback() const
{
    if (m_records.Contains(FallbackKey))
        return GeoRecRef(m_records.Item(FallbackKey));
    return {};
}

GeoRecRef GeoRecCols::Item(const QString& key) const
{
    if (m_records.Contains(key))
        return GeoRecRef(m_records.Item(key));
    return fallback();
}

GeoRecRef GeoRecCols::Item(int position) const
{
    if (position >= 1 && position <= m_records.Count())
        return GeoRecRef(m_records.Item(position));
    return fallback();
}

QLocale PopulationLocale()
{
    QLocale locale;
    locale.setNumberOptions(locale.numberOptions() & ~QLocale::OmitGroupSeparator);
    return locale;
}

QString FormatPopulation(const QVariant& value)
{
    return FormatPopulation(value, PopulationLocale());
}

QString FormatPopulation(const QVariant& value, const QLocale& grouping)
{
    if (value.isNull())
        return {};
    const double number = std::round(value.toDouble());
    if (number == 0)
        return {};
    return grouping.toString(static_cast<qlonglong>(number));
}

namespace {

// A text of a row of a block, as Recordset::text gives it (Null gives "").
QString blockText(const jet::RowBlock& block, qsizetype row, int field, QByteArray& scratch)
{
    scratch.resize(0);
    block.appendText(row, field, scratch);
    return QString::fromUtf8(scratch);
}

// A field of the query, which must be there (3265 otherwise, as field(name) raises).
int requiredField(const jet::Recordset& rs, const QString& name)
{
    rs.field(name);
    return rs.fieldIndex(name);
}

// The rows of a query, read a block at a time.
void forEachRow(const jet::Recordset& rs, const std::function<void(const jet::RowBlock&, qsizetype)>& take)
{
    constexpr qsizetype BlockRows = 1024;
    jet::RowBlock block;
    for (qsizetype first = 0; first < rs.RecordCount(); first += block.rows()) {
        rs.readBlock(first, BlockRows, block);
        if (block.rows() == 0)
            break;
        for (qsizetype r = 0; r < block.rows(); ++r)
            take(block, r);
    }
}

// The GEO_ID and the three titles of a geography query, which both loaders read.
class TitleColumns {
public:
    explicit TitleColumns(const jet::Recordset& rs)
        : m_geoId(requiredField(rs, QStringLiteral("Geo_ID"))), m_title1(requiredField(rs, QStringLiteral("TITLE1"))),
          m_title2(requiredField(rs, QStringLiteral("Title2"))), m_title3(requiredField(rs, QStringLiteral("Title3")))
    {
    }
    // The record of a row with its key and titles.
    GeoRecClass record(const jet::RowBlock& block, qsizetype row, QByteArray& scratch) const
    {
        GeoRecClass r;
        r.GeoID = blockText(block, row, m_geoId, scratch);
        r.ID_Title1 = blockText(block, row, m_title1, scratch);
        r.ID_Title2 = blockText(block, row, m_title2, scratch);
        r.ID_Title3 = blockText(block, row, m_title3, scratch);
        return r;
    }

private:
    int m_geoId, m_title1, m_title2, m_title3;
};

} // namespace

void LoadGeoRecs()
{
    GeoRecs.Add(titledRecord(QStringLiteral("04000IA"), QStringLiteral("Island Areas")));
    GeoRecs.Add(titledRecord(FallbackKey, QStringLiteral("No title")));

    auto rs = OpenDictionaryQuery(DbGEOREF,
                                  QStringLiteral("SELECT GEO_ID, TITLE1, TITLE2, TITLE3, TEXTDEF, MAPDEF, POP2002, "
                                                 "POP1997 from ") +
                                      TblGEOREF + QStringLiteral(" order by GEO_ID"));
    if (rs->RecordCount() > 0) {
        GeoRecs.Reserve(GeoRecs.Count() + int(rs->RecordCount()));
        const QLocale grouping = PopulationLocale();
        const TitleColumns titles(*rs);
        const int textDef = requiredField(*rs, QStringLiteral("TextDef"));
        const int mapDef = requiredField(*rs, QStringLiteral("MapDef"));
        const int pop2002 = requiredField(*rs, QStringLiteral("Pop2002"));
        const int pop1997 = requiredField(*rs, QStringLiteral("Pop1997"));
        QByteArray scratch;
        forEachRow(*rs, [&](const jet::RowBlock& block, qsizetype row) {
            GeoRecClass record = titles.record(block, row, scratch);
            record.ID_TextDef = blockText(block, row, textDef, scratch);
            record.ID_MapDef = blockText(block, row, mapDef, scratch);
            record.ID_Pop2002 = FormatPopulation(block.value(row, pop2002), grouping);
            record.ID_Pop1997 = FormatPopulation(block.value(row, pop1997), grouping);
            GeoRecs.Add(std::move(record));
        });
    }
    rs->Close();
}

void LoadZipGeoRecs()
{
    if (!ZipGeoRecs)
        noObject();
    ZipGeoRecs->Add(titledRecord(FallbackKey, QStringLiteral("No title")));
    auto rs = OpenDictionaryQuery(DbZIPREF,
                                  QStringLiteral("SELECT GEO_ID, TITLE1, TITLE2, TITLE3 from ") + TblZIPREF +
                                      QStringLiteral(" order by GEO_ID"));
    if (rs->RecordCount() > 0) {
        ZipGeoRecs->Reserve(ZipGeoRecs->Count() + int(rs->RecordCount()));
        const TitleColumns titles(*rs);
        QByteArray scratch;
        forEachRow(*rs, [&](const jet::RowBlock& block, qsizetype row) { ZipGeoRecs->Add(titles.record(block, row, scratch)); });
    }
    rs->Close();
}

} // namespace nelbo
