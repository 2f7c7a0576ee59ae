#pragma once
// The table window: one table of a published data file. A new window is made for every
// table opened; it carries the Tag "GRID".

#include "tableview/gridviewmembers.h"
#include "tableview/gridviewstate.h"

#include <QWidget>

namespace nelbo {

class frmGridView : public QWidget, public GridViewMembers {
    Q_OBJECT
public:
    explicit frmGridView(QWidget* parent = nullptr);

    // The state shared by the window's procedures.
    GridViewState& state() { return m_state; }
    const GridViewState& state() const { return m_state; }

private:
    GridViewState m_state;
};

} // namespace nelbo
