#pragma once
// The main window's status bar: panels addressed by key ("pnlStatus", the status line;
// "pnlProgress", the progress bar; "pnlRecs", a table window's record count).

#include <QStatusBar>
#include <QString>

class QLabel;

namespace nelbo {

class StatusBar : public QStatusBar {
    Q_OBJECT
public:
    explicit StatusBar(QWidget* parent = nullptr);

    // The panel with that key (its object name); nullptr when there is none.
    QLabel* Panel(const QString& key) const;
    // Adds a panel; width 0 lets it take the room that is left.
    QLabel* AddPanel(const QString& key, int width);
};

} // namespace nelbo
