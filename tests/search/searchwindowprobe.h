#pragma once
// The first edition's search window on the sample disc: the disc's reference data loaded from
// a copy of its Auxil folder, the main window made without start-up, and the window shown
// through its accessor. Pickers are answered by scripts that set their controls.

#include "../trees/samplereference.h"

#include "platform/grid/tdbgrid.h"
#include "platform/tree/sstree.h"
#include "platform/win/dialogresponder.h"
#include "refdata/datalocation.h"
#include "search/frmdataset02.h"
#include "search/frmflditems.h"
#include "search/frmgeographysearch.h"
#include "search/frmindprod.h"
#include "search/searchwindow.h"
#include "shell/mainform.h"
#include "shell/searchstate.h"

#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QRadioButton>

#include <sqlite3.h>

namespace nelbo::test {

// Loads the disc's reference data and sets the search members that start-up sets; false
// without a disc.
inline bool loadSampleSearchData(const TempFolder& folder)
{
    if (!loadSampleReferenceData(folder, Edition::First))
        return false;
    DataPath = sampleDisc() + QStringLiteral("/Data/");
    HtmlPath = sampleDisc() + QStringLiteral("/Help/Html/");
    frmDataSet02State.ProgCode = QStringLiteral("'TL'");
    frmDataSet02State.NaicsFldName = QStringLiteral("NAICS2002");
    frmDataSet02State.FieldName = QStringLiteral("NAICS2002");
    return true;
}

// Closes the search window when it is open, then shows it anew (its Load runs).
inline frmDataSet02& freshSearchWindow()
{
    if (frmDataSet02* open = DataSet02Window()) {
        QWidget* frame = open->parentWidget();
        frame->close();
        delete frame;
    }
    ShowDataSet02();
    return *DataSet02Window();
}

// Answers the next modal dialog with a script run on the dialog of type D.
template <typename D>
void answerPicker(const std::function<void(D&)>& script)
{
    DialogResponder::instance().answer(DialogKind::Modal, [script](const DialogRequest& request) {
        auto* dialog = qobject_cast<D*>(request.dialog);
        if (!dialog)
            throw std::runtime_error("another dialog was shown");
        script(*dialog);
        DialogReply cancelled;
        cancelled.accepted = false; // closes a dialog that the script left open
        return cancelled;
    });
}

// Answers the next geography picker: the first area of `category` that the keyword finds.
inline void pickArea(const QString& keyword, const QString& category)
{
    answerPicker<frmGeographySearch>([keyword, category](frmGeographySearch& picker) {
        picker.txtKeyWord->setText(keyword);
        picker.cmdGo_Click();
        TreeNode* group = picker.SSGeoSearch->Nodes()->Item(category);
        group->setExpanded(true);
        emit picker.SSGeoSearch->NodeClick(group->Child(0));
        picker.cmdOk_Click();
    });
}

// Answers the next industry picker: the first NAICS 2002 code that begins with `digits`.
inline void pickIndustryCode(const QString& digits)
{
    answerPicker<frmIndProd>([digits](frmIndProd& picker) {
        picker.optSearch[1]->setChecked(true);
        picker.txtProdInd->setText(digits);
        picker.cmdGo_Click();
        picker.TDBGrid2_RowClick(picker.TDBGrid2->RowTop(0) + 2);
        picker.cmdOk_Click();
    });
}

// Answers the next field picker: the first field whose name begins with `start`.
inline void pickField(const QString& start)
{
    answerPicker<frmFldItems>([start](frmFldItems& picker) {
        picker.txtKeyWords->setText(start);
        picker.cmdGo_Click();
        emit picker.TDBgrdFldItems->Click();
        picker.cmdOk_Click();
    });
}

// The short names of the files the file list shows (its nodes with an availability picture).
inline QStringList listedFiles(const frmDataSet02& window)
{
    QStringList keys;
    const SSTreeModel* nodes = window.ssFileNames->Nodes();
    for (int i = 1; i <= nodes->Count(); ++i)
        if (nodes->Item(i)->Image() != 0)
            keys << nodes->Item(i)->Key();
    return keys;
}

// The first column of a query run by SQLite itself on a dictionary of the disc, apart from the
// program's own data layer.
inline QStringList discQuery(const QString& stem, const QString& sql)
{
    const QByteArray path = QFile::encodeName(sqliteTwin(sampleDisc() + QStringLiteral("/Auxil/") + stem + QStringLiteral(".mdb")));
    sqlite3* db = nullptr;
    QStringList values;
    if (sqlite3_open_v2(path.constData(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db, sql.toUtf8().constData(), -1, &st, nullptr) == SQLITE_OK) {
            while (sqlite3_step(st) == SQLITE_ROW)
                values << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
        } else {
            values << QStringLiteral("error: ") + QString::fromUtf8(sqlite3_errmsg(db));
        }
        sqlite3_finalize(st);
    }
    sqlite3_close_v2(db);
    return values;
}

// The keys of a tree's nodes in the order they were added.
inline QStringList nodeKeys(const SSTree& tree)
{
    QStringList keys;
    for (int i = 1; i <= tree.Nodes()->Count(); ++i)
        keys << tree.Nodes()->Item(i)->Key();
    return keys;
}

} // namespace nelbo::test
