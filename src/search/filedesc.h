#pragma once
// What the search window's file buttons and description pane compute without widgets: the
// path of a chosen data file and the page that describes a file or program node.

#include <QString>

namespace nelbo {

// DataPath, the folder tag (blanks before it removed), "/", the short name (trimmed) and
// ".mdb"; doubled slashes become one, so a tag with or without a closing slash gives the
// same path. The data's backslashes are read as slashes.
QString DataFilePath(const QString& dataPath, const QString& tag, const QString& key);

// The short name of the file keyed key (a short name, or "folder\short name").
QString FileKeyShortName(const QString& key);

// The catalogue's description pointer (filddesc) of a file; the not-found page
// (NotFoundPagePath) when the catalogue has no row for it.
QString CatalogueDescPointer(const QString& shortName);

// The page that describes the node keyed key (a short name, or "folder\short name", or a
// program-tree key): found through the catalogue's filddesc and the help database's page
// table, else the general page "ish", else a not-found page that names what is missing.
// Empty for an empty key. Database errors reach the caller.
QString FileDescriptionPage(const QString& key);

} // namespace nelbo
