#pragma once
// The pages of the second edition's chooser: the description page of a node (found through
// the catalogue's description name and the help database's page table) and the prepared
// file-list page of each tab.

#include <QString>

namespace nelbo {

// The page name of a description: the last path part of the catalogue's filddesc without its
// extension, or the short name when filddesc is empty.
QString VkdDescPageName(const QString& filddesc, const QString& shortName);

// The path of a node's description page, for its Key (a file's short name, or a programme
// code of the hidden tree; the part after a first "\" counts). A short name the catalogue
// lacks (a node that names no file) gives the blank page; a page the help database lacks the
// not-found page "Can't find file description for: " and the page name. Empty for an empty
// key: nothing is to be shown.
QString VkdFileDescPath(const QString& key);

// The prepared page of a tab's file list: "geographic1", "hazmat1", "exports"; "" for any
// other tab.
QString VkdTabPage(int tab);

// The index name of the chooser's help page.
inline const QString VkdHelpPage = QStringLiteral("VKD2002_program_help");

} // namespace nelbo
