#include "platform/win/dialogs.h"

#include "platform/win/dialogresponder.h"
#include "platform/win/errnums.h"
#include "platform/win/focusreturn.h"
#include "platform/win/runtime.h"
#include "platform/win/typednamedialog.h"
#include "platform/win/vberror.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontDialog>
#include <QFontMetrics>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPageSetupDialog>
#include <QPrintDialog>
#include <QPushButton>
#include <QPointer>
#include <QRegularExpression>
#include <QVBoxLayout>

namespace nelbo {
namespace {

QWidget* dialogParent()
{
    if (QWidget* modal = QApplication::activeModalWidget())
        return modal;
    return QApplication::activeWindow();
}

// What runs for the code of one turn of events (EventTurn): before its own boxes, as its
// dialogs are accepted.
template <class Owner>
struct TurnWatch {
    const Owner* owner;
    EventTurn turn;
    std::function<void()> run;
};

template <class Owner>
QList<TurnWatch<Owner>>& turnWatches()
{
    static QList<TurnWatch<Owner>> all;
    return all;
}

template <class Owner>
void runTurnWatches()
{
    // A copy: what runs may end a watch.
    const QList<TurnWatch<Owner>> all = turnWatches<Owner>();
    for (const TurnWatch<Owner>& watch : all)
        if (watch.turn.isCurrent())
            watch.run();
}

// The program's windows on the screen, dialogs, menus and tips aside.
QList<QPointer<QWidget>> shownWindows()
{
    QList<QPointer<QWidget>> shown;
    for (QWidget* window : QApplication::topLevelWidgets())
        if (window->windowType() == Qt::Window && window->isVisible())
            shown.append(window);
    return shown;
}

// Shows a dialog by `show` over the window the user works in, which has the keyboard again once
// the dialog has closed (focusreturn.h); or a window that the user opened from the dialog (the
// help window), which stays in front.
template <class Show>
auto overWindow(Show show)
{
    QPointer<QWidget> window = dialogParent();
    const QList<QPointer<QWidget>> before = shownWindows();
    KeepKeysAcrossDialogs();
    auto shown = show();
    for (const QPointer<QWidget>& opened : shownWindows())
        if (opened && !before.contains(opened))
            window = opened;
    ReturnFocusTo(window);
    return shown;
}

void dialogAccepted()
{
    runTurnWatches<WhenDialogAccepted>();
}

// Shows `dialog` over the window the user works in; the work that it asks for is under way the
// moment the user accepts it, before a key that follows at once is read.
int execOverWindow(QDialog& dialog)
{
    const QMetaObject::Connection accepted = QObject::connect(&dialog, &QDialog::accepted, &dialog, dialogAccepted);
    const int result = overWindow([&dialog] { return dialog.exec(); });
    QObject::disconnect(accepted);
    return result;
}

// Whether the answer to a message box of that style goes on with what it asks about; a notice
// with one button asks nothing.
bool goesOn(int style, int vbButton)
{
    return msgBoxButtons(style).size() > 1 &&
           (vbButton == vbOK || vbButton == vbYes || vbButton == vbRetry || vbButton == vbIgnore);
}

// A scripted answer: accepted as a person's would be.
void scriptAccepted(bool accepted)
{
    if (accepted)
        dialogAccepted();
}

QString shownTitle(const QString& title)
{
    return title.isEmpty() ? QCoreApplication::applicationName() : title;
}

std::optional<DialogReply> scripted(const DialogRequest& request)
{
    return DialogResponder::instance().respond(request);
}

QMessageBox::StandardButton standardButton(int vbButton)
{
    switch (vbButton) {
    case vbCancel: return QMessageBox::Cancel;
    case vbAbort: return QMessageBox::Abort;
    case vbRetry: return QMessageBox::Retry;
    case vbIgnore: return QMessageBox::Ignore;
    case vbYes: return QMessageBox::Yes;
    case vbNo: return QMessageBox::No;
    default: return QMessageBox::Ok;
    }
}

QMessageBox::Icon messageIcon(int style)
{
    switch (style & 0x70) {
    case vbCritical: return QMessageBox::Critical;
    case vbQuestion: return QMessageBox::Question;
    case vbExclamation: return QMessageBox::Warning;
    case vbInformation: return QMessageBox::Information;
    default: return QMessageBox::NoIcon;
    }
}

// The width a window's title bar takes beside its title: its icon and buttons, and margins.
constexpr int TitleBarChrome = 160;

// The most characters a message box shows without a place to break the line.
constexpr int LongestUnbroken = 30;

// The text as a message box shows it: a run of characters without a blank that is longer than
// a line holds (a long file name) gets places to break the line (zero-width spaces) after each
// "/" or "\" and at least every LongestUnbroken characters, so that it wraps inside the box
// rather than widening it past the screen. Other text stays as it is.
QString breakableText(const QString& text)
{
    constexpr QChar breakHere(u'\u200B');
    QString shown;
    shown.reserve(text.size() + text.size() / LongestUnbroken);
    for (qsizetype start = 0; start < text.size();) {
        qsizetype end = start;
        while (end < text.size() && !text[end].isSpace())
            ++end;
        if (end - start <= LongestUnbroken) {
            shown += QStringView(text).sliced(start, end - start);
        } else {
            int unbroken = 0;
            for (qsizetype i = start; i < end; ++i) {
                shown += text[i];
                ++unbroken;
                const bool breaks = text[i] == u'/' || text[i] == u'\\' || unbroken >= LongestUnbroken;
                // Never between the two halves of a character, nor at the run's end.
                if (breaks && !text[i].isHighSurrogate() && i + 1 < end) {
                    shown += breakHere;
                    unbroken = 0;
                }
            }
        }
        // The blanks after the run, as they are.
        for (start = end; start < text.size() && text[start].isSpace(); ++start)
            shown += text[start];
    }
    return shown;
}

// A message box's button chosen by its letter is pressed at once, not a moment later as the
// toolkit shows it pressed: a key that follows at once (an Esc meant for the work the answer
// starts) finds the box answered.
class AnswerAtOnce : public QObject {
public:
    explicit AnswerAtOnce(QMessageBox& box) : m_box(box) { box.installEventFilter(this); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched != &m_box || event->type() != QEvent::KeyPress)
            return false;
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->modifiers() & (Qt::AltModifier | Qt::ControlModifier | Qt::MetaModifier))
            return false;
        for (QAbstractButton* button : m_box.buttons())
            if (!button->shortcut().isEmpty() && button->shortcut()[0].key() == key->key()) {
                button->click();
                return true;
            }
        return false;
    }

private:
    QMessageBox& m_box;
};

int realMsgBox(const DialogRequest& request)
{
    QMessageBox box(dialogParent());
    box.setWindowTitle(request.title);
    box.setTextFormat(Qt::PlainText);
    box.setText(breakableText(request.prompt));
    box.setIcon(messageIcon(request.style));
    const QList<int> buttons = msgBoxButtons(request.style);
    QList<QAbstractButton*> made;
    for (int b : buttons)
        made.append(box.addButton(standardButton(b)));
    const int defaultIndex = (request.style & 0xF00) / vbDefaultButton2;
    box.setDefaultButton(qobject_cast<QPushButton*>(made.value(defaultIndex, made.first())));
    const int escape = msgBoxEscapeButton(request.style);
    if (escape != 0)
        box.setEscapeButton(made.at(buttons.indexOf(escape)));
    // A short message still shows its whole title: room for the title, the window's icon and
    // its title-bar buttons (a message box keeps no minimum width of its own, but its layout
    // keeps a spacer's).
    if (auto* grid = qobject_cast<QGridLayout*>(box.layout())) {
        QFont titleFont = box.font();
        titleFont.setBold(true);
        const int titleWidth = QFontMetrics(titleFont).horizontalAdvance(request.title) + TitleBarChrome;
        grid->addItem(new QSpacerItem(titleWidth, 0, QSizePolicy::Minimum, QSizePolicy::Expanding), grid->rowCount(), 0,
                      1, grid->columnCount());
    }
    const AnswerAtOnce atOnce(box);
    const QMetaObject::Connection accepted =
        QObject::connect(&box, &QMessageBox::buttonClicked, &box, [&](QAbstractButton* clicked) {
            if (made.contains(clicked) && goesOn(request.style, buttons.at(made.indexOf(clicked))))
                dialogAccepted();
        });
    overWindow([&box] { return box.exec(); });
    QObject::disconnect(accepted);
    const int clicked = made.indexOf(box.clickedButton());
    return clicked >= 0 ? buttons.at(clicked) : (escape != 0 ? escape : buttons.first());
}

QString realInputBox(const DialogRequest& request, const std::function<void()>& help)
{
    QDialog dialog(dialogParent());
    dialog.setWindowTitle(request.title);
    dialog.setMinimumWidth(360);
    auto* layout = new QVBoxLayout(&dialog);
    auto* label = new QLabel(request.prompt, &dialog);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    auto* edit = new QLineEdit(request.initial, &dialog);
    edit->selectAll();
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    if (help) {
        // Its own access key: the standard button has none here, and Alt+H would type into the box.
        buttons->addButton(QStringLiteral("&Help"), QDialogButtonBox::HelpRole);
        QObject::connect(buttons, &QDialogButtonBox::helpRequested, &dialog, help);
    }
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    layout->addWidget(label);
    layout->addWidget(edit);
    layout->addWidget(buttons);
    return execOverWindow(dialog) == QDialog::Accepted ? edit->text() : QString();
}

QString joinPath(const QString& folder, const QString& name)
{
    if (folder.isEmpty())
        return name;
    if (name.isEmpty())
        return folder;
    return folder.endsWith(QLatin1Char('/')) ? folder + name : folder + QLatin1Char('/') + name;
}

// The name with the extension: an extension it has is replaced.
QString withExtension(const QString& name, const QString& extension)
{
    if (name.isEmpty() || extension.isEmpty())
        return name;
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    return (dot > 0 ? name.left(dot) : name) + QLatin1Char('.') + extension;
}

QString fileDialog(DialogKind kind, const FileDialogOptions& options)
{
    const bool saving = kind == DialogKind::SaveFile;
    const bool typed = saving && options.typeExtension;
    DialogRequest request;
    request.kind = kind;
    request.title = options.title.isEmpty() ? (saving ? QStringLiteral("Save As") : QStringLiteral("Open"))
                                            : options.title;
    request.prompt = options.filter;
    const QString offered = typed ? withExtension(options.fileName, filterExtension(options.filter, options.filterIndex))
                                  : options.fileName;
    request.initial = joinPath(options.initDir, offered);

    QString path;
    if (const auto reply = scripted(request)) {
        if (reply->accepted)
            path = reply->text;
        scriptAccepted(!path.isEmpty());
        // As the dialog does: a name typed without extension takes the shown type's.
        if (typed && !path.isEmpty() && !QFileInfo(path).fileName().contains(QLatin1Char('.')))
            path = withExtension(path, filterExtension(options.filter, options.filterIndex));
    } else {
        TypedNameFileDialog dialog(dialogParent(), request.title, options.initDir);
        dialog.setAcceptMode(saving ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
        dialog.setFileMode(saving ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
        const QStringList filters = toQtNameFilters(options.filter).split(QStringLiteral(";;"), Qt::SkipEmptyParts);
        if (!filters.isEmpty()) {
            dialog.setNameFilters(filters);
            dialog.selectNameFilter(filters.value(options.filterIndex - 1, filters.first()));
        }
        dialog.setOption(QFileDialog::DontConfirmOverwrite, !options.overwritePrompt);
        if (typed) {
            dialog.setDefaultSuffix(filterExtension(options.filter, options.filterIndex));
            QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog, [&](const QString& chosen) {
                const QString extension = filterExtension(options.filter, int(filters.indexOf(chosen)) + 1);
                dialog.setDefaultSuffix(extension);
                const QStringList names = dialog.selectedFiles();
                if (!names.isEmpty() && !QFileInfo(names.first()).fileName().isEmpty())
                    dialog.selectFile(withExtension(QFileInfo(names.first()).fileName(), extension));
            });
        }
        if (!offered.isEmpty())
            dialog.selectFile(offered);
        if (execOverWindow(dialog) == QDialog::Accepted)
            path = dialog.chosenPath();
    }
    if (path.isEmpty() && options.cancelError)
        throw VbError(err::DialogCancelled, QStringLiteral("Cancel was selected."), QStringLiteral("CommonDialog"));
    return path;
}

} // namespace

BeforeOwnBoxes::BeforeOwnBoxes(std::function<void()> before)
{
    turnWatches<BeforeOwnBoxes>().append({this, EventTurn(), std::move(before)});
}

BeforeOwnBoxes::~BeforeOwnBoxes()
{
    turnWatches<BeforeOwnBoxes>().removeIf([this](const auto& watch) { return watch.owner == this; });
}

WhenDialogAccepted::WhenDialogAccepted(std::function<void()> accepted)
{
    turnWatches<WhenDialogAccepted>().append({this, EventTurn(), std::move(accepted)});
}

WhenDialogAccepted::~WhenDialogAccepted()
{
    turnWatches<WhenDialogAccepted>().removeIf([this](const auto& watch) { return watch.owner == this; });
}

int MsgBox(const QString& prompt, int style, const QString& title)
{
    runTurnWatches<BeforeOwnBoxes>();
    DialogRequest request;
    request.kind = DialogKind::Message;
    request.title = shownTitle(title);
    request.prompt = prompt;
    request.style = style;
    if (const auto reply = scripted(request)) {
        scriptAccepted(goesOn(style, reply->button));
        return reply->button;
    }
    return realMsgBox(request);
}

QString InputBox(const QString& prompt, const QString& title, const QString& defaultText,
                 const std::function<void()>& help)
{
    DialogRequest request;
    request.kind = DialogKind::Input;
    request.title = shownTitle(title);
    request.prompt = prompt;
    request.initial = defaultText;
    request.help = help;
    if (const auto reply = scripted(request)) {
        scriptAccepted(reply->accepted);
        return reply->accepted ? reply->text : QString();
    }
    return realInputBox(request, help);
}

QString BrowseForFolder(const QString& prompt, const QString& startFolder)
{
    DialogRequest request;
    request.kind = DialogKind::Folder;
    request.title = prompt;
    request.prompt = prompt;
    request.initial = startFolder;
    if (const auto reply = scripted(request)) {
        scriptAccepted(reply->accepted);
        return reply->accepted ? reply->text : QString();
    }
    QFileDialog dialog(dialogParent(), prompt, startFolder);
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly);
    return execOverWindow(dialog) == QDialog::Accepted ? dialog.selectedFiles().value(0) : QString();
}

QString GetOpenFileName(const FileDialogOptions& options)
{
    return fileDialog(DialogKind::OpenFile, options);
}

QString GetSaveFileName(const FileDialogOptions& options)
{
    return fileDialog(DialogKind::SaveFile, options);
}

QString filterExtension(const QString& filter, int filterIndex)
{
    const QStringList parts = filter.split(QLatin1Char('|'));
    const qsizetype at = 2 * qsizetype(filterIndex - 1) + 1;
    if (filterIndex < 1 || at >= parts.size())
        return {};
    const QString pattern = parts.at(at).section(QLatin1Char(';'), 0, 0).trimmed();
    if (!pattern.startsWith(QLatin1String("*.")) || pattern == QLatin1String("*.*"))
        return {};
    return pattern.mid(2);
}

QString toQtNameFilters(const QString& filter)
{
    static const QRegularExpression trailingPatterns(QStringLiteral("\\s*\\([^()]*\\)\\s*$"));
    if (filter.trimmed().isEmpty())
        return {};
    const QStringList parts = filter.split(QLatin1Char('|'));
    QStringList result;
    for (qsizetype i = 0; i < parts.size(); i += 2) {
        QString description = parts.at(i).trimmed();
        description.remove(trailingPatterns);
        QStringList patterns;
        const QString given = i + 1 < parts.size() ? parts.at(i + 1) : QStringLiteral("*");
        for (QString pattern : given.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
            pattern = pattern.trimmed();
            if (pattern == QLatin1String("*.*"))
                pattern = QStringLiteral("*");
            for (const QString& variant : {pattern, pattern.toUpper(), pattern.toLower()})
                if (!variant.isEmpty() && !patterns.contains(variant))
                    patterns.append(variant);
        }
        if (description.isEmpty() && patterns.isEmpty())
            continue;
        result.append(QStringLiteral("%1 (%2)").arg(description, patterns.join(QLatin1Char(' '))));
    }
    return result.join(QStringLiteral(";;"));
}

bool ChooseFont(FontChoice& font)
{
    DialogRequest request;
    request.kind = DialogKind::Font;
    request.title = QStringLiteral("Font");
    request.prompt = font.name;
    request.font = font;
    if (const auto reply = scripted(request)) {
        if (reply->accepted)
            font = reply->font;
        scriptAccepted(reply->accepted);
        return reply->accepted;
    }
    QFont initial(font.name);
    if (font.size > 0)
        initial.setPointSizeF(font.size);
    initial.setBold(font.bold);
    initial.setItalic(font.italic);
    QFontDialog dialog(initial, dialogParent());
    if (execOverWindow(dialog) != QDialog::Accepted)
        return false;
    const QFont chosen = dialog.selectedFont();
    font = {chosen.family(), chosen.pointSizeF(), chosen.bold(), chosen.italic()};
    return true;
}

bool PrinterSetup(QPrinter& printer, const QString& title)
{
    DialogRequest request;
    request.kind = DialogKind::PrinterSetup;
    request.title = title;
    request.printer = &printer;
    if (const auto reply = scripted(request)) {
        scriptAccepted(reply->accepted);
        return reply->accepted;
    }
    QPrintDialog dialog(&printer, dialogParent());
    dialog.setWindowTitle(title);
    return execOverWindow(dialog) == QDialog::Accepted;
}

bool PageSetup(QPrinter& printer)
{
    DialogRequest request;
    request.kind = DialogKind::PageSetup;
    request.title = QStringLiteral("Page Setup");
    request.printer = &printer;
    if (const auto reply = scripted(request)) {
        scriptAccepted(reply->accepted);
        return reply->accepted;
    }
    QPageSetupDialog dialog(&printer, dialogParent());
    return execOverWindow(dialog) == QDialog::Accepted;
}

int showModal(QDialog& dialog)
{
    DialogResponder& responder = DialogResponder::instance();
    if (!responder.isActive())
        return execOverWindow(dialog);

    DialogRequest request;
    request.kind = DialogKind::Modal;
    request.title = dialog.windowTitle();
    request.prompt = QString::fromLatin1(dialog.metaObject()->className());
    request.dialog = &dialog;

    // Shown (offscreen in tests) so that the dialog runs its show-time set-up as it would for a person.
    bool closed = false;
    const auto connection = QObject::connect(&dialog, &QDialog::finished, [&closed] { closed = true; });
    const auto accepted = QObject::connect(&dialog, &QDialog::accepted, &dialog, dialogAccepted);
    dialog.setResult(QDialog::Rejected);
    dialog.show();
    std::optional<DialogReply> reply;
    try {
        reply = responder.respond(request);
    } catch (...) {
        QObject::disconnect(connection);
        QObject::disconnect(accepted);
        dialog.hide();
        throw;
    }
    QObject::disconnect(connection);
    // A script that pressed a button of its own has closed the dialog already.
    if (!closed) {
        if (reply->accepted)
            dialog.accept();
        else
            dialog.reject();
    }
    QObject::disconnect(accepted);
    return dialog.result();
}

} // namespace nelbo
