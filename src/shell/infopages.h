#pragma once
// The information and help pages that the main window's commands show in the shared
// document window, looked up by index name in the help database's page table.

#include <QString>

namespace nelbo {

// Sets the document window's canvas, title and file (the page of `idxname` below
// ProgramPath, or the not-found page written for `topic`), then shows it modeless.
void ShowInfoPage(const QString& canvas, const QString& title, const QString& idxname, const QString& topic);

} // namespace nelbo
