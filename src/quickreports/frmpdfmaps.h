#pragma once
// The reference-maps window frmPDFMaps: one shared child window of the main window (Tag
// "Maps", caption "Reference Maps") with the census geography tree on the left and, on the
// right, the chosen area's map page above its geographic-notes page.
//
// Callers set the public properties, then show the window:
//
//     PDFMaps().DispMap = geoId;    // the main window passes "maps", the overview page
//     PDFMaps().CurrentMap = geoId; // a table window's right-click also sets these two
//     PDFMaps().Dirty = true;
//     ShowPDFMaps();
//
// Each activation gives the tree's root the tag DispMap; the pages of CurrentMap are
// reloaded when Dirty is set or when the window shows no map yet.

#include <QString>
#include <QWidget>

class QPushButton;
class QSplitter;
class QToolBar;

namespace nelbo {

class FetchBuffer;
class SSTree;
class TreeNode;
class WebBrowser;

// The window's public properties; they outlive the window.
struct PDFMapsState {
    QString DispMap;    // the tag the tree's root gets at activation: "maps" or a GEO_ID
    QString CurrentMap; // the GEO_ID (or "maps") whose pages are shown or to be shown
    bool Dirty = false; // reload the pages at the next activation
};
PDFMapsState& PDFMaps();

class frmPDFMaps : public QWidget {
    Q_OBJECT
public:
    explicit frmPDFMaps(QWidget* parent = nullptr);

    // Shows the map page and the notes page of an id ("maps" or empty: the overview page).
    void ChangeMap(const QString& id);

    // Events of the window and its controls.
    void Load();
    void Activate();
    void Deactivate();
    void cmdOK_Click();
    void cmdDetach_Click();
    void ssDispGeo_NodeClick(TreeNode* node);
    void ssDispGeo_DblClick();
    void tbFileDesc_ButtonClick(const QString& key);

    // Controls.
    QSplitter* sssPDFMap = nullptr;
    SSTree* ssDispGeo = nullptr;
    QWidget* sspnlButtons = nullptr;
    QWidget* sspnlButtonsTbl = nullptr;
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdDetach = nullptr;
    QSplitter* sssPages = nullptr; // the map pane above the notes splitter
    WebBrowser* wbPDFMaps = nullptr;
    QSplitter* sssFileDesc = nullptr;
    QToolBar* tbFileDesc = nullptr;
    WebBrowser* wbFileDesc = nullptr;

    // Whether the user has dragged a splitter bar, which ends the automatic pane sizing.
    bool splitterMoved() const { return m_splitterMoved; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void buildControls();
    QWidget* buildButtonPanel();
    QWidget* buildNotesPane();
    void sizePanes();

    bool m_splitterMoved = false;
    bool m_closing = false;
};

// The open window; none while it is closed.
frmPDFMaps* PDFMapsWindow();

// Shows the window (loading it first when it is closed) and brings it to the front.
void ShowPDFMaps();
// The main window's PDF Maps command: DispMap := dispMap, then show.
void ShowPdfMaps(const QString& dispMap);

} // namespace nelbo
