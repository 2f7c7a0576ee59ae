#pragma once
// Products and services (DD_PRODSERV) and the reference lists that only the dictionaries and the
// product files use: materials and fuels, units of measure.

#include <QList>
#include <QString>
#include <QStringList>

namespace nelbo::mkdisc {

struct Product {
    QString code, parent, plevel, blflag, fldname, naics, title;
    QStringList sectors; // two-digit sectors that publish it
    bool islandAreas = false, vehicles = false;
};

struct CodeTitle {
    QString code, title;
};

QList<Product> loadProducts();
QList<CodeTitle> loadMaterials();
QList<CodeTitle> loadUnits();

// The unit of measure of a product's quantity (by the product's industry).
QString productUnit(const Product& product);
// The unit of measure of a material's quantity; empty for materials reported by cost alone.
QString materialUnit(const QString& material);

} // namespace nelbo::mkdisc
