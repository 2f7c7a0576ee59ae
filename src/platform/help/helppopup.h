#pragma once
// The pop-up of context help: a small frameless window at the pointer that shows one topic's
// page and closes on a click outside it or on Esc.

#include <QFrame>

namespace nelbo {

class WebBrowser;

class HelpPopup : public QFrame {
    Q_OBJECT
public:
    explicit HelpPopup(QWidget* parent = nullptr);

    // Shows the page at the pointer, sized to its text.
    void showPage(const QString& address);

    WebBrowser* page() const { return m_page; }

private:
    WebBrowser* m_page = nullptr;
};

} // namespace nelbo
