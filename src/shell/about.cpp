/*
 * Builds the About box by hand at twip positions, and in Load fills its texts from the edition,
 * the version and the command line. It also runs a small hidden gesture. A double click on the
 * office line toggles an armed flag. While armed, a left click on the icon swaps the visibility of
 * the credits line and the version line, which share one place, and starts a ten-second timer. The
 * timer's single tick swaps them back and stops it. The label events reach the dialog through its
 * event filter, and ShowAbout makes a fresh box for each showing.
 */
#include "shell/about.h"

#include "platform/win/dialogs.h"
#include "platform/win/files.h"
#include "platform/win/runtime.h"
#include "refdata/datalocation.h"
#include "shell/editions.h"
#include "shell/mainform.h"
#include "shell/splash.h"
#include "shell/windowlist.h"

#include <QCoreApplication>
#include <QEvent>
#include <QFileInfo>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QStyle>
#include <QTimer>

namespace nelbo {

namespace {

const QString Office = QStringLiteral("U.S. Zentrabel");
constexpr int CreditsMs = 10000;

QLabel* makeLabel(QWidget* parent, const char* name, const QRect& place, const QString& text)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setGeometry(place);
    return label;
}

void setPointSize(QLabel* label, double points)
{
    QFont font(QStringLiteral("MS Sans Serif"));
    font.setPointSizeF(points);
    label->setFont(font);
}

} // namespace

bool AboutIsSecondEdition(const QString& title, const QString& exeName, const QString& commandLine)
{
    // Names are compared after upper-casing, so "vkd2002" matches as well.
    const auto secondName = [](const QString& name) {
        const QString upper = name.toUpper();
        return upper == QLatin1String("ZURAZERA") || upper == QLatin1String("VKD2002");
    };
    // The joined command line must be exactly "VKD" in any case, so "VKD" followed by any further
    // argument does not match.
    return secondName(title) || secondName(exeName) || commandLine.toUpper() == QLatin1String("VKD");
}

frmAbout::frmAbout(QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint
                         | Qt::MSWindowsFixedSizeDialogHint)
{
    setObjectName(QStringLiteral("frmAbout"));
    RegisterLoadedWindow(this, QString());
    // The size is fixed at 5265 by 3120 twips, converted to pixels, and the children are placed at
    // twip rectangles inside it.
    setFixedSize(twipsToPixels(5265), twipsToPixels(3120));

    lblTitle = makeLabel(this, "lblTitle", twipsRect(450, 240, 4665, 480), QStringLiteral("Application Title"));
    setPointSize(lblTitle, 18);
    lblDescription = makeLabel(this, "lblDescription", twipsRect(480, 780, 4665, 1290), QString());
    setPointSize(lblDescription, 9.75);
    lblDescription->setWordWrap(true);
    lblDescription->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    lblVersion = makeLabel(this, "lblVersion", twipsRect(480, 2160, 4605, 225), QStringLiteral("Version"));
    lblVersion->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // The credits line sits on the version line's row and starts hidden, so the gesture shows one
    // in place of the other.
    lblNothing = makeLabel(this, "lblNothing", twipsRect(480, 2160, 3855, 255),
                           QStringLiteral("Made with care for every data user"));
    lblNothing->setAlignment(Qt::AlignCenter);
    lblNothing->setFrameShape(QFrame::Box);
    lblNothing->setAutoFillBackground(true);
    QPalette yellow = lblNothing->palette();
    yellow.setColor(QPalette::Window, QColor(255, 255, 0));
    yellow.setColor(QPalette::WindowText, Qt::black);
    lblNothing->setPalette(yellow);
    lblNothing->hide();

    picIcon = makeLabel(this, "picIcon", twipsRect(240, 2520, 540, 540), QString());
    picIcon->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxInformation).pixmap(twipsToPixels(480)));
    // The labels' events are watched by this dialog, because the click and double-click handlers
    // are reached only through eventFilter.
    picIcon->installEventFilter(this);
    lblDisclaimer = makeLabel(this, "lblDisclaimer", twipsRect(915, 2745, 2730, 300), Office);
    lblDisclaimer->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    lblDisclaimer->installEventFilter(this);

    cmdOK = new QPushButton(QStringLiteral("&OK"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdOK->setGeometry(twipsRect(3720, 2580, 1260, 405));
    cmdOK->setDefault(true); // Enter; Esc closes the dialog as Cancel would
    connect(cmdOK, &QPushButton::clicked, this, &QDialog::accept);

    Timer1 = new QTimer(this);
    Timer1->setInterval(CreditsMs);
    connect(Timer1, &QTimer::timeout, this, &frmAbout::Timer1_Timer);

    Load();
}

void frmAbout::Load()
{
    // A missing icon keeps the design-time one.
    const QString icon = AuxilFile(QStringLiteral("about.ico"));
    if (FileExists(icon)) {
        const QPixmap picture(icon);
        if (!picture.isNull()) {
            picIcon->setPixmap(picture);
            picIcon->resize(picture.size()); // sized to its picture
        }
    }
    // Each box starts unarmed, so the gesture must be armed again every time the box is opened.
    m_armed = false;
    setWindowTitle(QStringLiteral("About ") + EditionName);
    lblVersion->setText(VersionText(ProgramVersionInfo()));
    lblTitle->setText(EditionTitle);
    lblDescription->setText(QStringLiteral("Nelbo02 is the NAICS-based CD version of the Zentrabel's 2002 Tollaby."));
    const QStringList args = QCoreApplication::arguments();
    // The title is the application name, the executable name is the base name of the first
    // argument without its extension, and the command line is the remaining arguments joined by
    // single blanks.
    if (AboutIsSecondEdition(QCoreApplication::applicationName(), QFileInfo(args.value(0)).completeBaseName(),
                             args.mid(1).join(QLatin1Char(' ')))) {
        lblDescription->setText(QStringLiteral("2002 Pellivane CD-Rom"));
        // The second edition puts a prefix in front of the office text and replaces the
        // description.
        lblDisclaimer->setText(QStringLiteral("KRM-BLDRN ") + Office);
    }
}

void frmAbout::lblDisclaimer_DblClick()
{
    // A second double click disarms the gesture again.
    m_armed = !m_armed;
}

void frmAbout::picIcon_Click()
{
    if (!m_armed)
        return;
    // Each armed click swaps both labels, and the timer's tick swaps them once more.
    lblNothing->setVisible(!lblNothing->isVisible());
    lblVersion->setVisible(!lblVersion->isVisible());
    if (!Timer1->isActive()) // switching on a running timer does not restart it
        Timer1->start();
}

void frmAbout::Timer1_Timer()
{
    lblNothing->setVisible(!lblNothing->isVisible());
    lblVersion->setVisible(!lblVersion->isVisible());
    // Stopping in the handler makes the ten-second timer fire only once per start.
    Timer1->stop();
}

bool frmAbout::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == lblDisclaimer && event->type() == QEvent::MouseButtonDblClick)
        lblDisclaimer_DblClick();
    else if (watched == picIcon && event->type() == QEvent::MouseButtonRelease
             && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton)
        picIcon_Click();
    // The events are passed on, so the labels still receive them as usual.
    return QDialog::eventFilter(watched, event);
}

void frmAbout::paintEvent(QPaintEvent* event)
{
    // The base painting runs first, so the separator lines are drawn over the dialog's background.
    QDialog::paintEvent(event);
    // The etched separator: a grey line with a white one just below it.
    QPainter p(this);
    p.setPen(QPen(QColor(128, 128, 128), 1));
    p.drawLine(twipsToPixels(90), twipsToPixels(2445), twipsToPixels(5160), twipsToPixels(2445));
    p.setPen(QPen(Qt::white, 2));
    p.drawLine(twipsToPixels(120), twipsToPixels(2460), twipsToPixels(5175), twipsToPixels(2460));
}

void ShowAbout()
{
    // The main window becomes the owner only once it has loaded, and the box is destroyed when
    // showModal returns.
    frmAbout box(MainFormLoaded() ? &MainForm() : nullptr);
    showModal(box);
}

} // namespace nelbo
