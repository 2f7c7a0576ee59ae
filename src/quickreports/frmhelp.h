#pragma once
// The reference-documents browser frmHelp: one shared child window of the main window (no
// Tag, caption EditionTitle) that lists the folders and documents under a root folder in a
// tree and shows the chosen document beside it.
//
// Writing RootDir (ShowReferenceDocuments) loads the window when it is closed, rebuilds the
// tree from the new root and shows the window. A root folder that does not exist is named
// in a message box, and the window closes.

#include <QList>
#include <QString>
#include <QWidget>

class QSplitter;
class QToolBar;

namespace nelbo {

class FetchBuffer;
class SSTree;
class TreeNode;
class WebBrowser;
struct RefDocNode;

class frmHelp : public QWidget {
    Q_OBJECT
public:
    explicit frmHelp(QWidget* parent = nullptr);

    QString RootDir() const { return m_rootDir; }
    // Stores the folder and rebuilds the tree from it (ChangeRootNode).
    void setRootDir(const QString& newRootDir);
    // The root folder was missing when the window loaded: it closes at its next activation.
    bool Cancelled() const { return m_cancelled; }

    void ChangeRootNode();
    void SetupDispPanes();
    // Adds one batch of nodes under the buffer's parent; a node whose Key is taken is passed over.
    void LoadTree(FetchBuffer& buffer, const QList<RefDocNode>& nodes);

    // Events of the window and its controls.
    void Activate();
    void ssHelp_TreeFetch(FetchBuffer& buffer);
    void ssHelp_NodeClick(TreeNode* node);
    void tbHelp_ButtonClick(const QString& key);

    // Controls.
    QToolBar* tbHelp = nullptr;
    QSplitter* sssHelp = nullptr;
    SSTree* ssHelp = nullptr;
    WebBrowser* wbHelp = nullptr;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void buildControls();
    void Load();
    void showBlankPage();
    void showMissingFolder();
    void closeWindow();
    void setTreePaneWidth(int width);

    QString m_rootDir;
    bool m_cancelled = false;
    bool m_loaded = false;
    bool m_closing = false;
};

// The open browser; none while it is closed.
frmHelp* HelpWindow();

// frmHelp.RootDir = rootDir: loads the browser when it is closed, and shows the folder.
void ShowReferenceDocuments(const QString& rootDir);

} // namespace nelbo
