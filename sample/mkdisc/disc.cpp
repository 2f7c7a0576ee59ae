/*
 * Builds a whole sample disc in one folder and counts what it writes in the returned summary.
 * makeDisc clears the entries it owns, writes the dictionary and report databases into Auxil and
 * one data file per catalogue entry into Data, then the help folder, templates and pictures, and
 * finally the marker file. clearDisc removes only the names that discEntries lists.
 */
#include "disc.h"

#include "bulktable.h"
#include "datafiles.h"
#include "dictionaries.h"
#include "discdb.h"
#include "failure.h"
#include "files.h"
#include "helpset.h"
#include "pages.h"
#include "pictures.h"
#include "reportdbs.h"
#include "sources.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace nelbo::mkdisc {

namespace {

const QString markerFile = QStringLiteral("Nelbo02.txt");

// Real folders are removed with their contents. Files and symbolic links, including links to
// folders or to nothing, are removed as single entries, so a link's target is untouched. Missing
// entries are skipped, and any failed removal stops the run through fail.
void clearDisc(const QDir& root)
{
    for (const QString& entry : discEntries()) {
        const QString path = root.filePath(entry);
        const QFileInfo info(path);
        if (info.isDir() && !info.isSymLink()) {
            if (!QDir(path).removeRecursively())
                fail(QStringLiteral("cannot clear %1").arg(path));
        } else if (info.exists() || info.isSymLink()) {
            if (!QFile::remove(path))
                fail(QStringLiteral("cannot remove %1").arg(path));
        }
    }
}

} // namespace

QStringList discEntries()
{
    return {markerFile, QStringLiteral("Auxil"), QStringLiteral("Data"), QStringLiteral("Help"), QStringLiteral("splashlogo.gif"),
            QStringLiteral("qmx_logo.gif")};
}

DiscSummary makeDisc(const DiscOptions& options)
{
    const QDir root(options.folder);
    if (!QDir().mkpath(root.absolutePath()))
        fail(QStringLiteral("cannot make the folder %1").arg(options.folder));
    clearDisc(root);
    setJetDatabases(options.jet);
    const QString auxil = root.filePath(QStringLiteral("Auxil"));
    const QString data = root.filePath(QStringLiteral("Data"));
    const QString help = root.filePath(QStringLiteral("Help"));
    QDir().mkpath(auxil);
    QDir().mkpath(data);

    DiscSources sources(options.fullSize);
    if (options.bulkRows > 0)
        sources.catalogue.add(bulkEntry(options.bulkRows));
    const HelpSet helpSet(sources);

    DiscSummary summary;
    // The zip-code edition reads the first edition's shared dictionaries (geography, NAICS and
    // the other references, and the unsuffixed files that start-up links): its disc carries them.
    QList<Edition> dictionaryEditions = options.editions;
    // Example: the editions {Zip} become {First, Zip}, so the first edition's dictionaries are
    // written too. The report databases below still get only the requested editions.
    if (dictionaryEditions.contains(Edition::Zip) && !dictionaryEditions.contains(Edition::First))
        dictionaryEditions.prepend(Edition::First);
    for (const Edition edition : dictionaryEditions)
        summary.databases += int(writeDictionaries(sources, helpSet, edition, auxil).size());
    summary.databases += int(writeReportDatabases(sources, options.editions, auxil).size());

    QSet<QString> written;
    // An entry listed under more than one edition maps to the same path and is written only once.
    // Entries not on this disc are skipped. Entries with the bulk flag get options.bulkRows rows.
    for (const Edition edition : options.editions) {
        for (const CatalogueEntry* entry : sources.catalogue.entries(edition)) {
            const QString path = dataFilePath(data, *entry);
            if (!entry->onThisDisc() || written.contains(path))
                continue;
            written.insert(path);
            summary.dataRows += entry->has(QStringLiteral("bulk")) ? writeBulkTable(sources, *entry, path, options.bulkRows)
                                                                   : writeDataFile(sources, *entry, path);
            ++summary.dataFiles;
        }
    }

    summary.otherFiles += int(writeHelpFolder(sources, helpSet, help).size());
    summary.otherFiles += int(writeTemplates(auxil).size());
    summary.otherFiles += int(writePictures(auxil, root.absolutePath()).size());
    // The marker: only its presence counts.
    writeText(root.filePath(markerFile), QStringLiteral("Nelbo02 sample data disc\n"));
    ++summary.otherFiles;
    return summary;
}

} // namespace nelbo::mkdisc
