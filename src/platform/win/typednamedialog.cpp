#include "platform/win/typednamedialog.h"

#include "platform/win/dialogs.h"

#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QTimer>

namespace nelbo {

TypedNameFileDialog::TypedNameFileDialog(QWidget* parent, const QString& title, const QString& folder)
    : QFileDialog(parent, title, folder)
{
}

// The dialog makes its widgets when it is first shown (none for a desktop's own dialog).
void TypedNameFileDialog::setVisible(bool visible)
{
    QFileDialog::setVisible(visible);
    if (m_edit || !visible)
        return;
    m_edit = findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    if (!m_edit)
        return;
    // A key's edit comes first; what the dialog does with the text follows in the same turn.
    connect(m_edit, &QLineEdit::textEdited, this, [this](const QString& text) {
        m_typed = text;
        m_cursor = m_edit->cursorPosition();
        if (!m_typing) {
            m_typing = true;
            QTimer::singleShot(0, this, [this] { m_typing = false; });
        }
    });
    connect(m_edit, &QLineEdit::textChanged, this, &TypedNameFileDialog::keepTypedText);
}

// While a key is handled, the dialog selects the files the text names in its list and, when
// it thinks the name field has no focus (keys that arrive before the window system has
// made the dialog active), writes their names over the text: the typed text is put back.
void TypedNameFileDialog::keepTypedText(const QString& text)
{
    if (!m_typing || text == m_typed)
        return;
    m_edit->setText(m_typed);
    m_edit->setCursorPosition(m_cursor);
}

QString TypedNameFileDialog::chosenPath() const
{
    if (!m_chosen.isEmpty() || result() != QDialog::Accepted || selectedFiles().isEmpty())
        return m_chosen;
    return selectedFiles().first(); // a dialog of the desktop's own, which reads names itself
}

QString TypedNameFileDialog::typedPath(const QString& typed) const
{
    QString path = typed;
    if (path == QLatin1String("~") || path.startsWith(QLatin1String("~/"))) {
        if (!QFileInfo::exists(directory().filePath(path)))
            path = QDir::homePath() + path.mid(1);
    }
    if (QFileInfo(path).isRelative())
        path = directory().filePath(path);
    path = QDir::cleanPath(path);
    const QFileInfo info(path);
    if (!defaultSuffix().isEmpty() && !info.isDir() && !info.fileName().contains(QLatin1Char('.')))
        path += QLatin1Char('.') + defaultSuffix();
    return path;
}

void TypedNameFileDialog::accept()
{
    const QString typed = m_edit ? m_edit->text() : QString();
    if (typed.isEmpty() || acceptMode() != QFileDialog::AcceptSave) {
        QFileDialog::accept();
        return;
    }
    const QString path = typedPath(typed);
    const QFileInfo info(path);
    if (info.isDir()) {
        setDirectory(path);
        m_edit->clear();
        return;
    }
    if (info.exists() && !testOption(QFileDialog::DontConfirmOverwrite) &&
        MsgBox(QStringLiteral("%1 already exists. Replace it?").arg(info.fileName()),
               vbYesNo + vbExclamation + vbDefaultButton2, windowTitle()) != vbYes)
        return;
    m_chosen = path;
    QDialog::accept();
}

} // namespace nelbo
