#pragma once
// The second edition's reference data for the chooser's tests: the sample disc's, loaded as
// start-up loads it from a private copy of its Auxil folder, or a small catalogue of the
// edition written for one test.

#include "../refdata/dictfixture.h"
#include "testsupport.h"

#include "refdata/datalocation.h"
#include "search/datasetvkdstate.h"

#include <QDir>

namespace nelbo::test {

// Loads the sample disc's second edition from a copy of its Auxil folder in `folder`; false
// when the disc has not been made.
inline bool loadSecondEdition(const TempFolder& folder)
{
    if (sampleDisc().isEmpty())
        return false;
    CloseDictionaries();
    setEdition(Edition::Second, copyFolderFiles(sampleDisc() + QStringLiteral("/Auxil"), folder.file(QStringLiteral("Auxil"))));
    loadReferenceData();
    HtmlPath = sampleDisc() + QStringLiteral("/Help/Html/");
    TempPath = QDir::tempPath() + QLatin1Char('/');
    frmDataSetVKDState = DataSetVKDState();
    return true;
}

// One catalogue row of the edition.
struct VkdFile {
    const char* cshrtname;
    const char* program;
    const char* sector;
    const char* series;
    const char* progress;
    const char* dbdir;
    QVariant longname;
    const char* filddesc = "";
};

// Writes the edition's catalogue (and an empty page table) into folder/Auxil and opens them as
// DbCDAFFFILE and DbHelpFile; the programmes AA and BB and the series A and H have names.
inline void installVkdCatalogue(const TempFolder& folder, const QList<VkdFile>& files)
{
    CloseDictionaries();
    const QString auxil = folder.file(QStringLiteral("Auxil/"));
    setEdition(Edition::Second, auxil);
    auto t = [](const char* n) { return textColumn(QLatin1String(n)); };
    QList<QVariantList> rows;
    for (const VkdFile& f : files)
        rows << QVariantList{f.cshrtname, f.program, f.sector, f.series, f.progress, f.dbdir, QStringLiteral("1"),
                             f.longname, f.filddesc};
    writeTable(auxil + QStringLiteral("DD_CDAFFFILEVKD.mdb"), QStringLiteral("DD_CDAFFFILEVKD"),
               {t("cshrtname"), t("program"), t("sector"), t("series"), t("progress"), t("dbdir"), t("cdnum"),
                t("longname"), t("filddesc")},
               rows);
    writeTable(auxil + QStringLiteral("HelpFileVKD.mdb"), QStringLiteral("HTMLFileVKD"),
               {t("idxname"), t("dirname"), t("filename")}, {});
    DbCDAFFFILE = openDataFile(auxil + QStringLiteral("DD_CDAFFFILEVKD.mdb"));
    DbHelpFile = openDataFile(auxil + QStringLiteral("HelpFileVKD.mdb"));
    ProgramHash = Lookup();
    ProgramHash.Add(QStringLiteral("Pellivane Geographic Tables"), QStringLiteral("AA"));
    ProgramHash.Add(QStringLiteral("Pellivane Hazardous Materials"), QStringLiteral("BB"));
    ProgramHash.Add(QStringLiteral("Tollaby"), QStringLiteral("TL"));
    PubSerHash = Lookup();
    PubSerHash.Add(QStringLiteral("Area Series"), QStringLiteral("A"));
    PubSerHash.Add(QStringLiteral("Hazardous Materials Series"), QStringLiteral("H"));
    SectorHash = Lookup();
    SectorHash.Add(QStringLiteral("All Sectors"), QStringLiteral("00"));
    SectorHash.Add(QStringLiteral("Manufacturing"), QStringLiteral("31"));
    TempPath = QDir::tempPath() + QLatin1Char('/');
    HtmlPath = folder.file(QStringLiteral("Html/"));
    frmDataSetVKDState = DataSetVKDState();
}

} // namespace nelbo::test
