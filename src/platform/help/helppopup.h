#pragma once
// The pop-up of context help: a small frameless window beside the control it is about (at the
// pointer when it is about none) that shows one topic's page and closes on a click outside it
// or on Esc.

#include <QFrame>

namespace nelbo {

class WebBrowser;

class HelpPopup : public QFrame {
    Q_OBJECT
public:
    explicit HelpPopup(QWidget* parent = nullptr);

    // Shows the page beside the control (below a small one, over the corner of a large one),
    // or at the pointer without one; sized to its text.
    void showPage(const QString& address, const QWidget* control = nullptr);

    WebBrowser* page() const { return m_page; }

private:
    WebBrowser* m_page = nullptr;
};

} // namespace nelbo
