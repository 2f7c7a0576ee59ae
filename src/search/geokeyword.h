#pragma once
// The keyword search of the geographic area picker: per kind of area, the areas of the
// geography dictionary whose full title contains the keyword, in a load-on-demand result tree
// (the root "Geography", six category nodes, the areas under a category when it is expanded).

#include "platform/jet/recordset.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace nelbo {

class FetchBuffer;
class TreeNode;

struct GeoKeywordCategory {
    QString tag;        // the level code "2" to "7"
    QStringList types;  // its GEOTYPE values
};

// The six categories in their order: States, Counties, Consolidated Cities, Places,
// Metropolitan Areas and Components, Regions (Construction Only).
const QList<GeoKeywordCategory>& GeoKeywordCategories();

// The count query and the list query of a category's areas whose TITLE1 contains keyword
// (used as typed, blanks included, matched literally).
QString GeoKeywordCountSQL(const QString& keyword, const GeoKeywordCategory& category);
QString GeoKeywordListSQL(const QString& keyword, const GeoKeywordCategory& category);

// The result tree's loaders over one recordset.
class GeoKeywordLoader {
public:
    void setKeyword(const QString& keyword) { m_keyword = keyword; }
    // Counts the areas of a category (for the result tree's expand marks).
    long Count(const GeoKeywordCategory& category) const;
    // Opens the list of a category node; for any other node drops the open list. Gives the
    // count label's text for a category ("12 records found in States"), else an empty text.
    QString Prepare(const TreeNode* ParentNode);
    void Fetch(FetchBuffer& FetchBuffer);

private:
    QString m_keyword;
    jet::RecordsetPtr m_rs;
};

} // namespace nelbo
