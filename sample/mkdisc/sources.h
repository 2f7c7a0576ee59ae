/*
 * Gathers all the data the disc is built from into one object that its constructor loads. fullSize
 * selects the larger geography and NAICS sources and pads the catalogue. Copying is disabled.
 */
#pragma once
// Everything the disc is made from, read once from the text sources.

#include "catalogue.h"
#include "fielddict.h"
#include "figures.h"
#include "geography.h"
#include "naics.h"
#include "products.h"

namespace nelbo::mkdisc {

struct DiscSources {
    explicit DiscSources(bool fullSize);
    DiscSources(const DiscSources&) = delete;
    DiscSources& operator=(const DiscSources&) = delete;

    Geography geography;
    NaicsVintage naics2002, naics1997, naics2003;
    FieldDictionary firstFields, secondFields;
    Catalogue catalogue;
    QList<Product> products;
    QList<CodeTitle> materials, units;
    Figures figures;
};

// Members are initialised in declaration order: naics2003 and figures use naics2002, and catalogue
// uses both field dictionaries. Each must stay declared after the members it uses.
inline DiscSources::DiscSources(bool fullSize)
    : geography(fullSize), naics2002(loadNaics2002(fullSize)), naics1997(loadNaics1997(fullSize)),
      naics2003(loadNaics2003(naics2002)), firstFields(1), secondFields(2), catalogue(firstFields, secondFields),
      products(loadProducts()), materials(loadMaterials()), units(loadUnits()), figures(naics2002)
{
    if (fullSize)
        catalogue.padToFullSize();
}

} // namespace nelbo::mkdisc
