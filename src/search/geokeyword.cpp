/*
 * Builds keyword queries on the geography reference table and feeds the keyword result tree. Each
 * category pairs the tag of a level 2 tree node with the GEOTYPE values it covers. Count runs the
 * count query for one category. Prepare opens the list query for a category node and keeps the
 * rows in m_rs, and Fetch then walks those rows to add child nodes. Prepare must run before Fetch
 * for the same parent; when Prepare kept no rows, Fetch adds nothing.
 */
#include "search/geokeyword.h"

#include "platform/tree/fetchbuffer.h"
#include "refdata/ddnames.h"
#include "refdata/dictionaries.h"
#include "search/likepattern.h"
#include "trees/geonaics.h"

namespace nelbo {

namespace {

// The keyword is passed through LikeLiteral and wrapped in % so it matches anywhere in TITLE1; the
// types are quoted and joined by commas. For a keyword that LikeLiteral leaves as york and
// category "6", the result is " where TITLE1 like '%york%' and GEOTYPE in ('07','08','09','10')".
QString condition(const QString& keyword, const GeoKeywordCategory& category)
{
    QStringList types;
    for (const QString& type : category.types)
        types << QLatin1Char('\'') + type + QLatin1Char('\'');
    return QLatin1String(" where TITLE1 like '%") + LikeLiteral(keyword) + QLatin1String("%' and GEOTYPE in (") +
           types.join(QLatin1Char(',')) + QLatin1Char(')');
}

// Only a level 2 node whose tag is in the category list yields a category; any other node, or
// null, yields nullptr.
const GeoKeywordCategory* categoryOf(const TreeNode* node)
{
    if (!node || node->Level() != 2)
        return nullptr;
    for (const GeoKeywordCategory& category : GeoKeywordCategories()) {
        if (category.tag == node->Tag())
            return &category;
    }
    return nullptr;
}

} // namespace

const QList<GeoKeywordCategory>& GeoKeywordCategories()
{
    // Built once and shared by all callers; the tags run from "2" to "7".
    static const QList<GeoKeywordCategory> categories = {
        {QStringLiteral("2"), {QStringLiteral("02")}},
        {QStringLiteral("3"), {QStringLiteral("03")}},
        {QStringLiteral("4"), {QStringLiteral("04")}},
        {QStringLiteral("5"), {QStringLiteral("05")}},
        {QStringLiteral("6"), {QStringLiteral("07"), QStringLiteral("08"), QStringLiteral("09"), QStringLiteral("10")}},
        {QStringLiteral("7"), {QStringLiteral("12")}}};
    return categories;
}

QString GeoKeywordCountSQL(const QString& keyword, const GeoKeywordCategory& category)
{
    return QLatin1String("select count(*) from ") + TblGEOREF + condition(keyword, category);
}

QString GeoKeywordListSQL(const QString& keyword, const GeoKeywordCategory& category)
{
    return QLatin1String("select GEO_ID, TITLE1 from ") + TblGEOREF + condition(keyword, category) +
           QLatin1String(" order by TITLE1");
}

// An empty result counts as 0.
long GeoKeywordLoader::Count(const GeoKeywordCategory& category) const
{
    auto rs = jet::Recordset::create();
    rs->Open(GeoKeywordCountSQL(m_keyword, category), DbGEOREF, jet::adOpenStatic, jet::adLockReadOnly);
    const long count = rs->EOF() ? 0 : rs->value(0).toLongLong();
    rs->Close();
    return count;
}

// m_rs is reset first, so expanding a node that is not a category leaves Fetch with nothing to
// add. The label reads like "12 records found in <caption>". The rows are kept only when the
// result is not empty.
QString GeoKeywordLoader::Prepare(const TreeNode* ParentNode)
{
    m_rs.reset();
    const GeoKeywordCategory* category = categoryOf(ParentNode);
    if (!category)
        return {};
    auto rs = jet::Recordset::create();
    rs->Open(GeoKeywordListSQL(m_keyword, *category), DbGEOREF, jet::adOpenStatic, jet::adLockReadOnly);
    const QString label = QString::number(rs->RecordCount()) + QLatin1String(" records found in ") + ParentNode->Text();
    if (!(rs->EOF() && rs->BOF()))
        m_rs = rs;
    return label;
}

// The first call for a parent, which has no last node yet, moves to the first row, or to the last
// row when fetching backwards; later calls continue from the current row. Each call adds at most
// the buffer's count plus five nodes. Children of categories "2" and "5" stay expandable; all
// others become leaves.
void GeoKeywordLoader::Fetch(FetchBuffer& FetchBuffer)
{
    if (!m_rs)
        return;
    if (!FetchBuffer.LastNode()) {
        if (FetchBuffer.Backwards())
            m_rs->MoveLast();
        else
            m_rs->MoveFirst();
    }
    const QString parentTag = FetchBuffer.Parent() ? FetchBuffer.Parent()->Tag() : QString();
    const bool leaves = parentTag != QLatin1String("2") && parentTag != QLatin1String("5");
    for (int i = 0; i < FetchBuffer.Count() + 5 && !m_rs->BOF() && !m_rs->EOF(); ++i) {
        const QString geoId = m_rs->text(QStringLiteral("GEO_ID"));
        TreeNode* node = FetchBuffer.Add(QString(), m_rs->text(QStringLiteral("TITLE1")), 1, 2, geoId);
        node->setTag(geoId);
        if (leaves)
            node->setChildState(ChildStateNone);
        if (FetchBuffer.Backwards())
            m_rs->MovePrevious();
        else
            m_rs->MoveNext();
    }
}

} // namespace nelbo
