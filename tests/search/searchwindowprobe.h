#pragma once
// The first edition's search window on the sample disc: the disc's reference data loaded from
// a copy of its Auxil folder, the main window made without start-up, and the window shown
// through its accessor. Pickers are answered by scripts that set their controls.

#include "../trees/samplereference.h"

#include "platform/tree/sstree.h"
#include "platform/win/dialogresponder.h"
#include "refdata/datalocation.h"
#include "search/frmdataset02.h"
#include "search/searchwindow.h"
#include "shell/mainform.h"

#include <QLabel>
#include <QMdiSubWindow>

namespace nelbo::test {

// Loads the disc's reference data; false without a disc.
inline bool loadSampleSearchData(const TempFolder& folder)
{
    if (!loadSampleReferenceData(folder, Edition::First))
        return false;
    DataPath = sampleDisc() + QStringLiteral("/Data/");
    HtmlPath = sampleDisc() + QStringLiteral("/Help/Html/");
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

// The keys of a tree's nodes in the order they were added.
inline QStringList nodeKeys(const SSTree& tree)
{
    QStringList keys;
    for (int i = 1; i <= tree.Nodes()->Count(); ++i)
        keys << tree.Nodes()->Item(i)->Key();
    return keys;
}

} // namespace nelbo::test
