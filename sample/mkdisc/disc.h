#pragma once
// Making the whole disc in a folder.

#include "catalogue.h"

#include <QList>
#include <QString>

namespace nelbo::mkdisc {

struct DiscOptions {
    QString folder;
    QList<Edition> editions{Edition::First, Edition::Second, Edition::Zip};
    qint64 bulkRows = 0; // 0: no large table
    bool fullSize = false;
    bool jet = false; // databases as Jet 4 files rather than SQLite files
};

struct DiscSummary {
    int databases = 0;
    int dataFiles = 0;
    qint64 dataRows = 0;
    int otherFiles = 0;
};

// The folders and files of the disc, relative to its root (what makeDisc replaces).
QStringList discEntries();

// Replaces the disc's folders and files in options.folder and makes them anew; what else the
// folder holds (the program itself) stays.
DiscSummary makeDisc(const DiscOptions& options);

} // namespace nelbo::mkdisc
