/*
 * Shows a help page in a pop-up frame that holds a browser. showPage navigates the browser, sizes
 * the frame to the height of the page's text, and places it beside a control or near the pointer,
 * kept on the screen.
 */
#include "platform/help/helppopup.h"

#include "platform/browser/pagetext.h"
#include "platform/browser/webbrowser.h"
#include "platform/win/screenplace.h"

#include <QCursor>
#include <QTextDocument>
#include <QVBoxLayout>

#include <algorithm>

namespace nelbo {

namespace {

constexpr int kWidth = 380;
constexpr int kMinHeight = 80;
constexpr int kMaxHeight = 420;
// A control taller than this (a list, a page) has the pop-up over its corner, not below it.
constexpr int kBelowHeight = 60;

int heightForText(const QString& path)
{
    QTextDocument document;
    document.setHtml(readPageFile(path));
    document.setTextWidth(kWidth - 24);
    // The page is laid out 24 px narrower than the pop-up, and 24 px is added back, clamped to
    // 80..420. For example, text 500 px high gives 420.
    return std::clamp(static_cast<int>(document.size().height()) + 24, kMinHeight, kMaxHeight);
}

} // namespace

HelpPopup::HelpPopup(QWidget* parent)
    : QFrame(parent, Qt::Popup)
    , m_page(new WebBrowser(this))
{
    setFrameStyle(QFrame::Box | QFrame::Plain);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(1, 1, 1, 1);
    layout->addWidget(m_page);
}

void HelpPopup::showPage(const QString& address, const QWidget* control)
{
    m_page->Navigate(address);
    resize(kWidth, heightForText(m_page->LocationPath()));

    QPoint at = QCursor::pos() + QPoint(8, 8);
    if (control) {
        const QRect place(control->mapToGlobal(QPoint(0, 0)), control->size());
        // A control at most 60 px tall gets the pop-up 2 px below its bottom-left corner; a taller
        // one gets it 8 px inside its top-left corner. With no control, it opens 8 px below and
        // right of the pointer.
        at = place.topLeft() + (place.height() <= kBelowHeight ? QPoint(0, place.height() + 2) : QPoint(8, 8));
    }
    setGeometry(keepOnScreen(QRect(at, size())));
    show();
    raise();
}

} // namespace nelbo
