#include "platform/help/helppopup.h"

#include "platform/browser/pagetext.h"
#include "platform/browser/webbrowser.h"

#include <QCursor>
#include <QGuiApplication>
#include <QScreen>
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

    QPoint at = QCursor::pos() + QPoint(8, 8);
    if (const QScreen* screen = QGuiApplication::screenAt(QCursor::pos())) {
        const QRect area = screen->availableGeometry();
        at.setX(std::clamp(at.x(), area.left(), std::max(area.left(), area.right() - width())));
        at.setY(std::clamp(at.y(), area.top(), std::max(area.top(), area.bottom() - height())));
    }
    move(at);
    show();
    raise();
}

} // namespace nelbo
