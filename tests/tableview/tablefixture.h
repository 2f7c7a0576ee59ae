#pragma once
// The sample disc's reference data loaded once per test program, and its data files opened
// in table windows as the program opens them.

#include "../trees/samplereference.h"
#include "testsupport.h"

#include "platform/grid/tdbgrid.h"
#include "platform/win/dialogresponder.h"
#include "refdata/datafile.h"
#include "search/searchselection.h"
#include "shell/searchstate.h"
#include "tableview/displayprefs.h"
#include "tableview/frmgridview.h"
#include "tableview/headcols.h"

#include <QDirIterator>
#include <QPointer>

namespace nelbo::test {

// The path of a data file of the sample disc; empty when there is none.
inline QString sampleDataFile(const QString& fileName)
{
    QDirIterator it(sampleDisc() + QStringLiteral("/Data"), {fileName + QStringLiteral(".mdb")}, QDir::Files,
                    QDirIterator::Subdirectories);
    return it.hasNext() ? it.next() : QString();
}

// Resets what a table window reads when it opens: no search selection, the stored
// preferences (their defaults), an empty registry of columns.
inline void resetOpeningState()
{
    frmDataSet02Selection = DataSet02Selection();
    frmDataSet02State.NaicsFldName = QStringLiteral("NAICS2002");
    frmDataSet02State.FieldName = QStringLiteral("NAICS2002");
    GetFlags(frmPreferencesState);
    ResetHeadColList();
}

// Opens a file of the disc (a second-edition family member by its name: AA0200A1) in a new
// table window, as the main window's File Open does.
inline QPointer<frmGridView> openSampleWindow(const QString& path)
{
    CurrentFile = path;
    return QPointer<frmGridView>(OpenTableWindow());
}

// The captions of the grid's columns, "-" before a hidden one.
inline QStringList columnCaptions(const TDBGrid& grid)
{
    QStringList captions;
    for (int i = 0; i < grid.Columns().Count(); ++i) {
        const Column& c = grid.Columns().Item(i);
        captions << (c.Visible() ? QString() : QStringLiteral("-")) + c.Caption();
    }
    return captions;
}

// Closes a window and lets it go.
inline void closeWindow(QPointer<frmGridView>& window)
{
    if (window) {
        window->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

} // namespace nelbo::test
