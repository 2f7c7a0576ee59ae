/*
 * Builds the start-up splash window and the program's identity. ProgramVersionInfo picks the
 * company and product text by application name, and takes the version from the application or the
 * build. frmSplash lays its labels out in twips, drawing a logo and a name picture that files in
 * the program folder may replace. ShowSplash shows one window at once and keeps it in a guarded
 * pointer, cleared when a key closes and deletes the window, so UnloadSplash deletes it only while
 * it still exists. ProgramIcon reuses the drawn logo.
 */
#include "shell/splash.h"

#include "platform/win/files.h"
#include "platform/win/paths.h"
#include "platform/win/runtime.h"
#include "shell/windowlist.h"

#include <QApplication>
#include <QDir>
#include <QFont>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>
#include <QVersionNumber>

namespace nelbo {

namespace {

// The colour of the name picture, the version and platform text and the rule.
const QColor DarkBlue(0, 0, 128);
// Window sizes and positions in twips, converted with twipsToPixels. CensusWidth is the narrower
// width Load gives one title, RuleY is the height of the rule line, and Margin is the gap the
// right-aligned labels and the rule keep from the window's edges.
constexpr int DesignWidth = 8745;
constexpr int CensusWidth = 7500;
constexpr int DesignHeight = 4065;
constexpr int RuleY = 3540;
constexpr int Margin = 300;

QPointer<frmSplash>& shownSplash()
{
    // A QPointer, so it reads null once the window has been deleted on close.
    static QPointer<frmSplash> splash;
    return splash;
}

QLabel* makeLabel(QWidget* parent, const char* name, int left, int top, int width, int height)
{
    auto* label = new QLabel(parent);
    label->setObjectName(QString::fromLatin1(name));
    // Positions and sizes are given in twips and placed in pixels.
    label->setGeometry(twipsToPixels(left), twipsToPixels(top), twipsToPixels(width), twipsToPixels(height));
    return label;
}

void setLabelFont(QLabel* label, double points, bool bold, const QColor& colour = {})
{
    QFont font(QStringLiteral("Arial"));
    font.setPointSizeF(points);
    font.setBold(bold);
    label->setFont(font);
    // The default colour is invalid, so a label given none keeps its palette's text colour.
    if (colour.isValid()) {
        QPalette palette = label->palette();
        palette.setColor(QPalette::WindowText, colour);
        label->setPalette(palette);
    }
}

// The designed logo: a stack of figures over a ledger, the census's emblem.
QPixmap designedLogo(const QSize& size)
{
    QPixmap pixmap(size);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    // A 4-pixel inset leaves room for the 2-pixel outline. At 64 pixels the card is 56 wide and
    // bars are 8 wide, starting 8, 18.4, 28.8 and 39.2 pixels into it; the last ends at 47.2,
    // inside the card.
    const QRectF card = QRectF(pixmap.rect()).adjusted(4, 4, -4, -4);
    QLinearGradient fill(card.topLeft(), card.bottomRight());
    fill.setColorAt(0, QColor(20, 50, 130));
    fill.setColorAt(1, QColor(5, 20, 70));
    p.setPen(QPen(QColor(200, 210, 235), 2));
    p.setBrush(fill);
    p.drawRoundedRect(card, 10, 10);
    const double base = card.bottom() - card.height() * 0.18;
    const double barWidth = card.width() / 7;
    const double heights[] = {0.25, 0.42, 0.33, 0.58};
    for (int i = 0; i < 4; ++i) {
        const double h = card.height() * heights[i];
        QRectF bar(card.left() + barWidth * (1 + 1.3 * i), base - h, barWidth, h);
        QLinearGradient barFill(bar.topLeft(), bar.bottomLeft());
        barFill.setColorAt(0, QColor(255, 214, 90));
        barFill.setColorAt(1, QColor(215, 150, 30));
        p.setPen(Qt::NoPen);
        p.setBrush(barFill);
        p.drawRect(bar);
    }
    p.setPen(QPen(QColor(230, 235, 250), 3));
    p.drawLine(QPointF(card.left() + barWidth * 0.6, base), QPointF(card.right() - barWidth * 0.6, base));
    return pixmap;
}

// The designed name picture, shown when the program folder has no "splashlogo.gif".
QPixmap designedName(const QSize& size, const QString& title)
{
    QPixmap pixmap(size);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::TextAntialiasing);
    QFont font(QStringLiteral("Arial"));
    // The text is half the picture's height, centred both ways.
    font.setPixelSize(size.height() / 2);
    font.setBold(true);
    font.setItalic(true);
    p.setFont(font);
    p.setPen(DarkBlue);
    p.drawText(pixmap.rect(), Qt::AlignCenter, title);
    return pixmap;
}

// A picture of the program folder; a missing or unreadable file changes nothing.
void loadPicture(QLabel* label, const QString& path)
{
    if (!FileExists(path))
        return;
    const QPixmap picture(path);
    if (picture.isNull())
        return;
    label->setPixmap(picture);
    // The label grows to the picture plus its frame on both sides, so a boxed label's frame stays
    // outside the image.
    label->resize(picture.size() + QSize(label->frameWidth() * 2, label->frameWidth() * 2));
}

} // namespace

QIcon ProgramIcon()
{
    // Drawn large and scaled down, so that the logo's frame stays thin at small sizes.
    return QIcon(designedLogo(QSize(64, 64)));
}

VersionInfo ProgramVersionInfo()
{
    VersionInfo info;
    info.title = QCoreApplication::applicationName();
    // The title is compared without regard to case and selects which pair of company and product
    // texts is used.
    if (info.title.toUpper() == QLatin1String("VKD2002")) {
        info.companyName = QStringLiteral("Kestrum \u2022 U.S. Baldorn");
        info.productName = QStringLiteral("2002 Pellivane");
    } else {
        info.companyName = QStringLiteral("US Zentrabel");
        info.productName = QStringLiteral("2002 Tollaby");
    }
    // The build's own version unless the application names another.
    const QString given = QCoreApplication::applicationVersion();
    // Missing parts read as zero: "2.1" gives 2, 1 and 0.
    const QVersionNumber version = QVersionNumber::fromString(given.isEmpty() ? QStringLiteral(NELBO_VERSION) : given);
    info.major = version.majorVersion();
    info.minor = version.minorVersion();
    info.revision = version.microVersion();
    return info;
}

QString VersionText(const VersionInfo& info)
{
    // With 2, 1 and 0 this gives "Version 2.1.0".
    return QStringLiteral("Version %1.%2.%3").arg(info.major).arg(info.minor).arg(info.revision);
}

frmSplash::frmSplash(const VersionInfo& info, const QString& programFolder)
    : QWidget(nullptr, Qt::SplashScreen | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("frmSplash"));
    // Deleted when closed, which is what clears the pointer ShowSplash keeps.
    setAttribute(Qt::WA_DeleteOnClose);
    RegisterLoadedWindow(this, QString());
    resize(twipsToPixels(DesignWidth), twipsToPixels(DesignHeight));

    imgLogo = makeLabel(this, "imgLogo", 240, 600, 1812, 2388);
    imgLogo->setScaledContents(true);
    // Drawn at the label's own size; setScaledContents still stretches it should the label's size
    // change.
    imgLogo->setPixmap(designedLogo(imgLogo->size()));
    AppNameLogo = makeLabel(this, "AppNameLogo", 2160, 600, 4125, 1500);
    AppNameLogo->setPixmap(designedName(AppNameLogo->size(), info.title));
    imgLogo2 = makeLabel(this, "imgLogo2", 6480, 840, 1995, 1995);
    imgLogo2->setFrameShape(QFrame::Box);
    lblCompanyProduct = makeLabel(this, "lblCompanyProduct", 2160, 1980, 4065, 855);
    lblCompanyProduct->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    lblCompanyProduct->setWordWrap(true);
    setLabelFont(lblCompanyProduct, 18, true);
    lblProductName = makeLabel(this, "lblProductName", 3000, 2760, 2430, 765);
    setLabelFont(lblProductName, 32.25, true);
    // Load fills the product name but it stays hidden; the title shows through the name picture
    // unless a file replaces it.
    lblProductName->hide();
    lblVersion = makeLabel(this, "lblVersion", 6420, 3240, 2010, 270);
    lblVersion->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    setLabelFont(lblVersion, 12, false, DarkBlue);
    lblCompany = makeLabel(this, "lblCompany", 360, 3600, 5475, 255);
    lblCompany->setWordWrap(true);
    setLabelFont(lblCompany, 8.25, false, Qt::white);
    lblPlatform = makeLabel(this, "lblPlatform", 5940, 3600, 2460, 240);
    lblPlatform->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    setLabelFont(lblPlatform, 9.75, false, DarkBlue);
    lblCompany2 = makeLabel(this, "lblCompany2", 360, 3780, 5475, 255);
    lblCompany2->setWordWrap(true);
    setLabelFont(lblCompany2, 8.25, false, Qt::white);
    lblCompany2->setText(QStringLiteral("US Zentrabel"));

    // Load runs before centring, since it may narrow the window.
    Load(info, programFolder);
    if (const QScreen* screen = QApplication::primaryScreen())
        move(screen->geometry().center() - rect().center());
}

void frmSplash::Load(const VersionInfo& info, QString programFolder)
{
    // An empty folder means the running program's own folder; the picture file names are appended
    // straight to what WithSlash returns.
    if (programFolder.isEmpty())
        programFolder = QCoreApplication::applicationDirPath();
    programFolder = WithSlash(programFolder);
    loadPicture(AppNameLogo, programFolder + QStringLiteral("splashlogo.gif"));
    loadPicture(imgLogo2, programFolder + QStringLiteral("qmx_logo.gif"));
    lblVersion->setText(VersionText(info));
    // adjustSize lets resizeEvent right-align the label from its real text width.
    lblVersion->adjustSize();
    lblProductName->setText(info.title);
    lblProductName->adjustSize();
    lblCompany->setText(info.companyName);
    lblCompanyProduct->setText(info.productName);
    lblPlatform->setText(PlatformRequirements);
    // For this title the second logo and second company line are hidden, and the window narrows to
    // CensusWidth.
    if (info.title.toUpper() == QLatin1String("NELBO02")) {
        imgLogo2->hide();
        lblCompany2->hide();
        resize(twipsToPixels(CensusWidth), height());
    }
    lblPlatform->adjustSize();
}

void frmSplash::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    const int margin = twipsToPixels(Margin);
    // Both right-aligned labels end Margin twips from the right edge and keep their heights. The
    // rule spans the window less that margin on each side, at RuleY.
    lblVersion->move(width() - lblVersion->width() - margin, lblVersion->y());
    lblPlatform->move(width() - lblPlatform->width() - margin, lblPlatform->y());
    m_line1 = QLine(margin, twipsToPixels(RuleY), width() - margin, twipsToPixels(RuleY));
}

void frmSplash::paintEvent(QPaintEvent* event)
{
    QPainter p(this);
    // The background: a light field above the rule, a band below it that is dark under the
    // white company lines and light under the dark-blue platform text.
    const int rule = m_line1.y1();
    QLinearGradient field(0, 0, 0, rule);
    field.setColorAt(0, QColor(250, 251, 255));
    field.setColorAt(1, QColor(214, 224, 244));
    p.fillRect(QRect(0, 0, width(), rule), field);
    QLinearGradient band(0, 0, width(), 0);
    band.setColorAt(0, QColor(10, 30, 90));
    band.setColorAt(0.45, QColor(30, 60, 140));
    band.setColorAt(0.7, QColor(214, 224, 244));
    band.setColorAt(1, QColor(240, 244, 252));
    p.fillRect(QRect(0, rule, width(), height() - rule), band);
    p.setPen(QPen(DarkBlue, 1));
    p.drawLine(m_line1);
    // The fixed dialog frame.
    p.setPen(QPen(QColor(90, 100, 120), 1));
    p.setBrush(Qt::NoBrush);
    // The rectangle is cut by one pixel so its right and bottom lines fall inside the window.
    p.drawRect(rect().adjusted(0, 0, -1, -1));
    // The background is painted first; the child labels draw over it.
    QWidget::paintEvent(event);
}

void frmSplash::keyPressEvent(QKeyEvent* event)
{
    // Any key closes the splash, and the window is then deleted.
    event->accept();
    close();
}

frmSplash* ShowSplash()
{
    auto* splash = new frmSplash;
    shownSplash() = splash;
    splash->show();
    // Painting and events run at once so the splash shows before the caller continues, even when
    // the caller does not return to the event loop soon.
    splash->repaint();
    QCoreApplication::processEvents();
    return splash;
}

void UnloadSplash()
{
    // Deleting a null pointer does nothing, so a splash already closed by a key is left alone.
    delete shownSplash().data();
}

} // namespace nelbo
