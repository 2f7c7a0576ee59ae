#pragma once
// A file dialog whose file name is what the user typed: the file list's selection, which
// follows the typed text, never rewrites it while keys are still coming, and a save takes
// the typed name whole, a `"` in it included (the plain dialog reads `"` as a list of names,
// and would take a selected file over the typed name).

#include <QFileDialog>

class QLineEdit;

namespace nelbo {

class TypedNameFileDialog : public QFileDialog {
    Q_OBJECT
public:
    TypedNameFileDialog(QWidget* parent, const QString& title, const QString& folder);

    // After exec: the path accepted (empty on Cancel).
    QString chosenPath() const;

    void accept() override;
    void setVisible(bool visible) override;

private:
    // The typed text as a path: from the shown folder unless absolute, "~" as the home
    // folder, and the default type's extension when the name has none.
    QString typedPath(const QString& typed) const;
    void keepTypedText(const QString& text);

    QLineEdit* m_edit = nullptr; // the name field, once made
    QString m_typed;      // the text as the user's last key left it
    int m_cursor = 0;     // and the cursor
    bool m_typing = false; // a key's edit is being handled
    QString m_chosen;
};

} // namespace nelbo
