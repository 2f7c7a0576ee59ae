/*
 * Builds the column chooser, whose list is filled from and written back to the shared
 * frmSelColState, so the caller prepares the lists before construction and reads them after the
 * dialog closes. Entries move through MoveCol, driven either by presses on the four-zone move
 * label (pixel heights converted to twips and mapped by MoveZone) or by the four zone buttons
 * beside it. Locking appends LockedSuffix to an entry's text and moves the entry to the top. OK
 * collects the ticked and locked texts, Cancel and Esc store only the list, and the window's close
 * button clears every state list.
 */
#include "tableview/columnchooser.h"

#include "platform/win/dialogs.h"
#include "platform/win/mousepointer.h"
#include "platform/win/runtime.h"
#include "shell/helpservices.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGridLayout>
#include <QLabel>
#include <QListWidget>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QPolygonF>
#include <QPushButton>
#include <QVBoxLayout>

namespace nelbo {

namespace {

// Used both for the label's fixed height and as MoveZone's h, so press positions map to the zones
// that are drawn.
constexpr int MoveButtonTwips = 1275;

// Locked entries are recognised only by the text suffix.
bool isLocked(const QString& text)
{
    return text.endsWith(LockedSuffix);
}

// The picture of the move button: in each of its four zones an arrow, with a bar above the
// first (to the top) and below the last (to the bottom), so the button says what its zones do.
QPixmap moveButtonPicture(const QSize& size, const QColor& ink)
{
    QPixmap picture(size);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(ink);
    // Each of the four arrows gets a quarter of the picture's height.
    const double zone = size.height() / 4.0;
    constexpr double bar = 3;
    // An arrow with its bar fills at most 70% of its zone, so it stays clear of the button's edges.
    const double half = std::min({size.width() * 0.3, zone * 0.3, (zone * 0.7 - bar) / 2.4});
    const double centre = size.width() / 2.0;
    for (int i = 0; i < 4; ++i) {
        // The first two arrows point up (negative tip offset), the last two down.
        const double towards = i < 2 ? -1 : 1; // up or down
        const double tip = towards * half;
        const bool barred = i == 0 || i == 3;
        // An arrow with a bar sits back from its bar so that the two are centred together.
        const double middle = zone * (i + 0.5) - (barred ? towards * (0.2 * half + bar / 4) : 0);
        // The tip vertex is at middle+tip; the base corners are at middle-tip, half to either side
        // of centre.
        painter.drawPolygon(QPolygonF{QPointF(centre, middle + tip), QPointF(centre - half, middle - tip),
                                      QPointF(centre + half, middle - tip)});
        if (barred)
            painter.drawRect(QRectF(centre - half, middle + tip * 1.4 - bar / 2, 2 * half, bar));
    }
    return picture;
}

} // namespace

// Zone bounds are rounded half-even. For h=1275, q is 319 and m is 638 (637.5 rounds to even).
// That gives FIRST below 319, UP from 320 to 638, DOWN from 639 to 957, and LAST above 958;
// heights in the strips between these ranges give empty.
QString MoveZone(double h, double y)
{
    const double q = static_cast<double>(roundHalfEven(h / 4));
    const double m = static_cast<double>(roundHalfEven(h / 2));
    if (y < q)
        return QStringLiteral("FIRST");
    if (y >= q + 1 && y <= m)
        return QStringLiteral("UP");
    if (y >= m + 1 && y <= 3 * q)
        return QStringLiteral("DOWN");
    if (y > 3 * q + 1)
        return QStringLiteral("LAST");
    return {};
}

frmSelCol::frmSelCol(QWidget* parent) : TableDialog(parent)
{
    setObjectName(QStringLiteral("frmSelCol"));
    setWindowTitle(QStringLiteral("Column"));
    auto* layout = new QGridLayout(this);
    auto* instruction = new QLabel(
        QStringLiteral("Select a field, then use the up and down buttons to place it in the order you wish to have them "
                       "displayed on the screen"),
        this);
    instruction->setWordWrap(true);
    layout->addWidget(instruction, 0, 0, 1, 3);
    lstColList = new QListWidget(this);
    lstColList->setObjectName(QStringLiteral("lstColList"));
    lstColList->setMinimumSize(260, 260);
    layout->addWidget(lstColList, 1, 0, 6, 1);

    layout->addWidget(new QLabel(QStringLiteral("Reorder Column"), this), 1, 1, 1, 2);
    cmdMove = new QLabel(this);
    cmdMove->setObjectName(QStringLiteral("cmdMove"));
    cmdMove->setFrameShape(QFrame::Panel);
    cmdMove->setFrameShadow(QFrame::Raised);
    cmdMove->setFixedSize(twipsToPixels(400), twipsToPixels(MoveButtonTwips));
    cmdMove->setAlignment(Qt::AlignCenter);
    // Drawn after the fixed size is set, so the picture fits inside the frame; the ink follows the
    // palette's button text colour.
    cmdMove->setPixmap(moveButtonPicture(cmdMove->contentsRect().size(), palette().color(QPalette::ButtonText)));
    // Mouse tracking lets moves without a pressed button reach the filter, which updates the
    // tooltip.
    cmdMove->setMouseTracking(true);
    cmdMove->installEventFilter(this);
    layout->addWidget(cmdMove, 2, 1, 1, 1, Qt::AlignTop);
    // Beside each zone a button that does what the zone does, for the keyboard.
    auto* zones = new QVBoxLayout;
    zones->setSpacing(0);
    zones->setContentsMargins(0, 0, 0, 0);
    for (const char* zone : {"FIRST", "UP", "DOWN", "LAST"}) {
        const QString name = QLatin1String(zone);
        auto* button = new QPushButton(QLatin1Char('&') + name.left(1) + name.mid(1).toLower(), this);
        button->setObjectName(QStringLiteral("cmd") + name.left(1) + name.mid(1).toLower());
        // With auto-default off, Enter keeps triggering OK rather than a zone button.
        button->setAutoDefault(false);
        // A quarter of the label's height, so each button lines up with its zone.
        button->setFixedHeight(cmdMove->height() / 4);
        connect(button, &QPushButton::clicked, this, [this, name] { MoveCol(name); });
        zones->addWidget(button);
        cmdZones << button;
    }
    layout->addLayout(zones, 2, 2, Qt::AlignTop);

    cmdSelect = new QPushButton(QStringLiteral("Sel/UnSel Columns"), this);
    cmdSelect->setObjectName(QStringLiteral("cmdSelect"));
    cmdLockCol = new QPushButton(QStringLiteral("Lock/Unlock Columns"), this);
    cmdLockCol->setObjectName(QStringLiteral("cmdLockCol"));
    cmdOK = new QPushButton(QStringLiteral("OK"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdOK->setDefault(true);
    cmdCancel = new QPushButton(QStringLiteral("Cancel"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    cmdHelp = new QPushButton(QStringLiteral("&Help"), this);
    cmdHelp->setObjectName(QStringLiteral("cmdHelp"));
    layout->addWidget(cmdSelect, 3, 1, 1, 2);
    layout->addWidget(cmdLockCol, 4, 1, 1, 2);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdOK);
    buttons->addWidget(cmdCancel);
    buttons->addWidget(cmdHelp);
    layout->addLayout(buttons, 7, 0, 1, 3);

    connect(cmdSelect, &QPushButton::clicked, this, &frmSelCol::selectAll);
    connect(cmdLockCol, &QPushButton::clicked, this, &frmSelCol::lock);
    connect(cmdOK, &QPushButton::clicked, this, &frmSelCol::ok);
    connect(cmdCancel, &QPushButton::clicked, this, [this] {
        // Cancel stores the list's order and ticks for the next showing, but leaves lsttmp and
        // lstLocked as they are.
        frmSelColState.Cancelled = true;
        ColSelFlag = false;
        storeList();
        done(QDialog::Rejected);
    });
    connect(cmdHelp, &QPushButton::clicked, this, [] { ShowContextHelp(GetHelpMapID(QStringLiteral("Columns_Help"))); });
    setHelpIds(QStringLiteral("COLUMNS"));
    // The zone buttons share the move label's What's This help.
    for (QPushButton* zone : cmdZones)
        setWhatsThisHelpID(zone, WhatsThisHelpID(cmdMove));
    // The list is filled during construction, so frmSelColState must be ready before the dialog is
    // made.
    show_();
}

void frmSelCol::show_()
{
    // Items are appended to the widget as it stands; each dialog starts with an empty list.
    for (const ColumnEntry& entry : frmSelColState.lstColList) {
        auto* item = new QListWidgetItem(entry.text, lstColList);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(entry.ticked ? Qt::Checked : Qt::Unchecked);
    }
    CheckforLockedCols();
    if (lstColList->count() > 0)
        lstColList->setCurrentRow(0);
    // Set here so that every way of closing except OK reads as cancelled.
    frmSelColState.Cancelled = true;
}

// Each matching item is ticked, suffixed and moved to row 0, so the locked entries end up on top
// in reverse of their listed order. No item is skipped, because a move to the top shifts only the
// rows above the scan position.
void frmSelCol::CheckforLockedCols()
{
    if (frmSelColState.lstLocked.isEmpty())
        return;
    for (int i = 0; i < lstColList->count(); ++i) {
        QListWidgetItem* item = lstColList->item(i);
        if (!frmSelColState.lstLocked.contains(item->text()))
            continue;
        lstColList->setCurrentRow(i);
        item->setCheckState(Qt::Checked);
        item->setText(item->text() + LockedSuffix);
        MoveCol(QStringLiteral("FIRST"), true);
    }
}

// The second parameter is ignored. Nothing moves without a current row, or when the item is
// already at the edge it moves towards. After takeItem the default target is the new count, which
// places LAST at the end. For example, with 5 rows, DOWN from row 2 inserts at row 3. The current
// row follows the item.
void frmSelCol::MoveCol(const QString& MoveDir, bool)
{
    const int p = lstColList->currentRow();
    const bool down = MoveDir == QLatin1String("DOWN") || MoveDir == QLatin1String("LAST");
    if (p < 0 || (down ? p == lstColList->count() - 1 : p == 0))
        return;
    QListWidgetItem* item = lstColList->takeItem(p);
    int to = lstColList->count();
    if (MoveDir == QLatin1String("UP"))
        to = p - 1;
    else if (MoveDir == QLatin1String("DOWN"))
        to = p + 1;
    else if (MoveDir == QLatin1String("FIRST"))
        to = 0;
    lstColList->insertItem(to, item);
    lstColList->setCurrentRow(to);
}

void frmSelCol::cmdMove_MouseDown(double yTwips)
{
    const QString zone = MoveZone(MoveButtonTwips, yTwips);
    // Presses on the strips between zones do nothing.
    if (!zone.isEmpty())
        MoveCol(zone, false);
}

bool frmSelCol::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == cmdMove) {
        if (event->type() == QEvent::MouseButtonPress) {
            // The press is consumed, so the label sees nothing of it; the y position is truncated
            // to whole pixels before conversion.
            cmdMove_MouseDown(pixelsToTwips(static_cast<int>(static_cast<QMouseEvent*>(event)->position().y())));
            return true;
        }
        if (event->type() == QEvent::MouseMove) {
            const QString zone = MoveZone(MoveButtonTwips,
                                          pixelsToTwips(static_cast<int>(static_cast<QMouseEvent*>(event)->position().y())));
            // On a strip the previous tooltip stays.
            if (!zone.isEmpty())
                cmdMove->setToolTip(zone.left(1) + zone.mid(1).toLower());
        }
    }
    return TableDialog::eventFilter(watched, event);
}

void frmSelCol::lock()
{
    QListWidgetItem* item = lstColList->currentItem();
    if (!item)
        return;
    // Unlocking strips only the suffix; the tick and position stay.
    if (isLocked(item->text())) {
        item->setText(item->text().chopped(LockedSuffix.size()));
        return;
    }
    item->setCheckState(Qt::Checked);
    item->setText(item->text() + LockedSuffix);
    MoveCol(QStringLiteral("FIRST"), true);
}

void frmSelCol::selectAll()
{
    SelColState& s = frmSelColState;
    for (int i = 0; i < lstColList->count(); ++i)
        lstColList->item(i)->setCheckState(s.allUnticked ? Qt::Checked : Qt::Unchecked);
    s.allUnticked = !s.allUnticked;
}

void frmSelCol::ok()
{
    const MousePointerGuard hourglass;
    SelColState& s = frmSelColState;
    // Appends without clearing, so lstLocked keeps the captions the caller put there; locked texts
    // enter lsttmp with their suffix.
    for (int i = 0; i < lstColList->count(); ++i) {
        const QListWidgetItem* item = lstColList->item(i);
        if (item->checkState() == Qt::Checked)
            s.lsttmp << item->text();
        if (isLocked(item->text()))
            s.lstLocked << item->text();
    }
    s.Cancelled = false;
    ColSelFlag = true;
    storeList();
    done(QDialog::Accepted);
}

void frmSelCol::storeList()
{
    QList<ColumnEntry> entries;
    // Texts are stored with any locked suffix, so the next showing keeps the marks.
    for (int i = 0; i < lstColList->count(); ++i)
        entries.append({lstColList->item(i)->text(), lstColList->item(i)->checkState() == Qt::Checked});
    frmSelColState.lstColList = entries;
}

void frmSelCol::reject()
{
    // Esc acts as Cancel.
    cmdCancel->click();
}

void frmSelCol::closeEvent(QCloseEvent* event)
{
    // The close button unloads the chooser: its lists are gone.
    SelColState& s = frmSelColState;
    // ColSelFlag is left as it was.
    s.Cancelled = true;
    s.lstColList.clear();
    s.lsttmp.clear();
    s.lstLocked.clear();
    event->accept();
    done(QDialog::Rejected);
}

void ShowColumnChooser()
{
    // The dialog lives on the stack and is destroyed when showModal returns; its results remain in
    // frmSelColState.
    frmSelCol dialog(QApplication::activeWindow());
    showModal(dialog);
}

} // namespace nelbo
