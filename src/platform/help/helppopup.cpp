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

int heightForText(const QString& path)
{
    QTextDocument document;
    document.setHtml(readPageFile(path));
    document.setTextWidth(kWidth - 24);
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

void HelpPopup::showPage(const QString& address)
{
    m_page->Navigate(address);
    resize(kWidth, heightForText(m_page->LocationPath()));

    setGeometry(keepOnScreen(QRect(QCursor::pos() + QPoint(8, 8), size())));
    show();
    raise();
}

} // namespace nelbo
