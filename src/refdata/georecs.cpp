#include "refdata/georecs.h"

#include "platform/win/errnums.h"
#include "refdata/ddnames.h"
#include "refdata/dictionaries.h"
#include "refdata/dictquery.h"

#include <QLocale>
#include <cmath>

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

void GeoRecCols::Add(const GeoRecClass& record)
{
    m_records.Add(std::make_shared<GeoRecClass>(record), record.GeoID);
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

QString FormatPopulation(const QVariant& value)
{
    if (value.isNull())
        return {};
    const double number = std::round(value.toDouble());
    if (number == 0)
        return {};
    QLocale locale;
    locale.setNumberOptions(locale.numberOptions() & ~QLocale::OmitGroupSeparator);
    return locale.toString(static_cast<qlonglong>(number));
}

namespace {

// The GEO_ID and the three titles of a geography query, which both loaders read.
class TitleColumns {
public:
    explicit TitleColumns(const jet::Recordset& rs)
        : m_geoId(rs.field(QStringLiteral("Geo_ID"))), m_title1(rs.field(QStringLiteral("TITLE1"))),
          m_title2(rs.field(QStringLiteral("Title2"))), m_title3(rs.field(QStringLiteral("Title3")))
    {
    }
    // The record of the current row with its key and titles (Null gives "").
    GeoRecClass record() const
    {
        GeoRecClass r;
        r.GeoID = m_geoId.text();
        r.ID_Title1 = m_title1.text();
        r.ID_Title2 = m_title2.text();
        r.ID_Title3 = m_title3.text();
        return r;
    }

private:
    jet::Field m_geoId, m_title1, m_title2, m_title3;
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
        const TitleColumns titles(*rs);
        const jet::Field textDef = rs->field(QStringLiteral("TextDef"));
        const jet::Field mapDef = rs->field(QStringLiteral("MapDef"));
        const jet::Field pop2002 = rs->field(QStringLiteral("Pop2002"));
        const jet::Field pop1997 = rs->field(QStringLiteral("Pop1997"));
        for (; !rs->EOF(); rs->MoveNext()) {
            GeoRecClass record = titles.record();
            record.ID_TextDef = textDef.text();
            record.ID_MapDef = mapDef.text();
            record.ID_Pop2002 = FormatPopulation(pop2002.Value());
            record.ID_Pop1997 = FormatPopulation(pop1997.Value());
            GeoRecs.Add(record);
        }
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
        const TitleColumns titles(*rs);
        for (; !rs->EOF(); rs->MoveNext())
            ZipGeoRecs->Add(titles.record());
    }
    rs->Close();
}

} // namespace nelbo
