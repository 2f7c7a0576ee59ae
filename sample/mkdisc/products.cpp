/*
 * Reads the products source into Product records and the materials and units sources into
 * code/title pairs. It also picks the unit code of a product's quantity from its NAICS code, and
 * of a material's quantity from a fixed table.
 */
#include "products.h"

#include "sourcetext.h"

#include <QMap>

namespace nelbo::mkdisc {

QList<Product> loadProducts()
{
    QList<Product> products;
    // Each record has eight fields, in this order: code, parent, plevel, blflag, fldname, a flag
    // list, naics and title.
    for (const Record& record : readSource(QStringLiteral("prodserv.txt"), 8)) {
        Product product;
        product.code = record.at(0);
        product.parent = record.at(1);
        product.plevel = record.at(2);
        product.blflag = record.at(3);
        product.fldname = record.at(4);
        // IA and PV only set the two booleans. Every other flag is taken as a sector code, and a
        // repeated flag is appended again.
        for (const QString& flag : splitList(record.at(5))) {
            if (flag == QLatin1String("IA"))
                product.islandAreas = true;
            else if (flag == QLatin1String("PV"))
                product.vehicles = true;
            else
                product.sectors.append(flag);
        }
        product.naics = record.at(6);
        product.title = record.at(7);
        products.append(product);
    }
    return products;
}

// Shared by the materials and units sources, whose records have just two fields, code then title.
static QList<CodeTitle> loadCodeTitles(const QString& source)
{
    QList<CodeTitle> list;
    for (const Record& record : readSource(source, 2))
        list.append({record.at(0), record.at(1)});
    return list;
}

QList<CodeTitle> loadMaterials()
{
    return loadCodeTitles(QStringLiteral("matfuel.txt"));
}

QList<CodeTitle> loadUnits()
{
    return loadCodeTitles(QStringLiteral("units.txt"));
}

QString productUnit(const Product& product)
{
    // Only the first four characters count. For example, naics 324110 gives 3241 and so BBL,
    // 336111 falls through to the 33 prefix and gives EA, and an empty code gives LB.
    const QString industry = product.naics.left(4);
    if (industry == QLatin1String("2111") || industry == QLatin1String("3241"))
        return QStringLiteral("BBL");
    if (industry == QLatin1String("2122"))
        return QStringLiteral("TOZ");
    if (industry == QLatin1String("2123") || industry == QLatin1String("3112"))
        return QStringLiteral("ST");
    if (industry == QLatin1String("3121"))
        return QStringLiteral("GAL");
    if (industry.startsWith(QLatin1String("33")))
        return QStringLiteral("EA");
    return QStringLiteral("LB");
}

QString materialUnit(const QString& material)
{
    // Built once on first call. A material not in the table gets QMap::value's default, an empty
    // string.
    static const QMap<QString, QString> units = {
        {QStringLiteral("311005"), QStringLiteral("ST")},  {QStringLiteral("311010"), QStringLiteral("ST")},
        {QStringLiteral("311090"), QStringLiteral("ST")},  {QStringLiteral("312005"), QStringLiteral("LB")},
        {QStringLiteral("312010"), QStringLiteral("LB")},  {QStringLiteral("324001"), QStringLiteral("BBL")},
        {QStringLiteral("324002"), QStringLiteral("BBL")}, {QStringLiteral("331005"), QStringLiteral("ST")},
        {QStringLiteral("336010"), QStringLiteral("EA")},  {QStringLiteral("980001"), QStringLiteral("GAL")},
        {QStringLiteral("980002"), QStringLiteral("ST")},  {QStringLiteral("980003"), QStringLiteral("MCF")},
        {QStringLiteral("980004"), QStringLiteral("KWH")}};
    return units.value(material);
}

} // namespace nelbo::mkdisc
