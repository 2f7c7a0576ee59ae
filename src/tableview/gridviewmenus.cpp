// The table window's menu bar and toolbar. Its own File and Format menus come first; its
// Information, Tools, Window and Help menus carry the main window's entries of the same names
// and run the main window's commands.

#include "tableview/frmgridview.h"

#include "shell/mainform.h"
#include "shell/mainmenus.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QSet>
#include <QStyle>
#include <QEvent>
#include <QKeyEvent>
#include <QToolBar>

namespace nelbo {

namespace {

MenuDef entry(const char* name, const char* parent, const char* caption, const char* shortcut = "", bool visible = true)
{
    return {QLatin1String(name), QLatin1String(parent), QString::fromUtf8(caption), QLatin1String(shortcut), false, visible,
            false};
}

MenuDef menu(const char* name, const char* parent, const char* caption)
{
    return {QLatin1String(name), QLatin1String(parent), QString::fromUtf8(caption), {}, true, true, false};
}

QList<MenuDef> ownMenus()
{
    return {
        menu("mnuFile", "", "&File"),
        entry("mnuFileOpen", "mnuFile", "&Open...", "Ctrl+O"),
        entry("mnuFileClose", "mnuFile", "&Close"),
        entry("mnuFileBar1", "mnuFile", "-"),
        entry("mnuFileSaveAs", "mnuFile", "Save &As...", "Ctrl+S"),
        entry("mnuFileProperties", "mnuFile", "&Preferences..."),
        entry("mnuFileBar3", "mnuFile", "-"),
        entry("mnuFilePageSetup", "mnuFile", "Print Set&up..."),
        entry("mnuFilePrintPreview", "mnuFile", "Print Pre&view..."),
        entry("mnuFilePrint", "mnuFile", "&Print...", "Ctrl+P"),
        entry("mnuFileBar4", "mnuFile", "-"),
        entry("mnuFileExit", "mnuFile", "E&xit"),
        menu("mnuFormat", "", "Fo&rmat"),
        entry("mnuFTitle", "mnuFormat", "Customize &Title"),
        entry("mnuFSelectCol", "mnuFormat", "Co&lumns..."),
        entry("mnuFCCol", "mnuFormat", "&Create Column..."),
        entry("mnuFSort", "mnuFormat", "&Sort..."),
        menu("mnuFGoto", "mnuFormat", "Goto"),
        entry("mnuFGFirst", "mnuFGoto", "&First Record"),
        entry("mnuFGRec", "mnuFGoto", "&Record n..."),
        entry("mnuFGLast", "mnuFGoto", "&Last Record"),
        entry("mnuFCompare", "mnuFormat", "Compare &Geographic levels"),
        // Shown by the title's unlock word.
        entry("mnuFInvert", "mnuFormat", "Invert row and columns", "", false),
    };
}

// The main window's menus that a table window carries too, with every entry below them.
QList<MenuDef> sharedMenus()
{
    const QSet<QString> tops{QStringLiteral("mnuInfo"), QStringLiteral("mnuTools"), QStringLiteral("mnuWindow"),
                             QStringLiteral("mnuHelp")};
    QSet<QString> taken = tops;
    QList<MenuDef> shared;
    for (const MenuDef& def : MainMenuTable()) {
        if (taken.contains(def.name) || taken.contains(def.parent)) {
            taken.insert(def.name);
            shared << def;
        }
    }
    return shared;
}

} // namespace

void frmGridView::buildMenus()
{
    BuildMenus(menuBar, ownMenus() + sharedMenus());
    SetChildMenuBar(this, menuBar);
    // The shared entries run the main window's commands of the same name.
    for (const MenuDef& def : sharedMenus()) {
        if (def.submenu || def.caption == QLatin1String("-"))
            continue;
        if (QAction* action = findChild<QAction*>(def.name)) {
            const QString name = def.name;
            connect(action, &QAction::triggered, this, [name] {
                if (!MainFormLoaded())
                    return;
                if (QAction* own = MainForm().menuEntry(name))
                    own->trigger();
            });
        }
    }
}

void frmGridView::buildToolbar()
{
    struct Button {
        const char* key;
        const char* tip;
        QStyle::StandardPixmap icon;
    };
    const Button buttons[] = {
        {"Open", "Open New File", QStyle::SP_DialogOpenButton},
        {"Save", "Save current grid", QStyle::SP_DialogSaveButton},
        {"Print", "Print current gird", QStyle::SP_FileDialogDetailedView},
        {"Sort", "Sort current grid", QStyle::SP_ArrowDown},
        {"GridSep", "Expand/Collapse filter pane", QStyle::SP_ArrowLeft},
        {"Expand", "Expand", QStyle::SP_ArrowRight},
        {"Footnote", "Toggle Footnotes Description Window", QStyle::SP_FileDialogInfoView},
        {"Compare", "Compare Geographic Level", QStyle::SP_FileDialogContentsView},
        {"Stop", "Abort saving", QStyle::SP_BrowserStop},
    };
    for (const Button& b : buttons) {
        QAction* action = tbGridView->addAction(style()->standardIcon(b.icon), QLatin1String(b.key));
        action->setObjectName(QStringLiteral("tb") + QLatin1String(b.key));
        action->setToolTip(QString::fromUtf8(b.tip));
        if (QWidget* button = tbGridView->widgetForAction(action))
            button->installEventFilter(this);
    }
    toolButton(QStringLiteral("GridSep"))->setCheckable(true);
    toolButton(QStringLiteral("Expand"))->setCheckable(true);
    toolButton(QStringLiteral("Footnote"))->setCheckable(true);
    toolButton(QStringLiteral("Stop"))->setVisible(false);
    tbGridView->setToolButtonStyle(Qt::ToolButtonIconOnly);
}

bool frmGridView::eventFilter(QObject* watched, QEvent* event)
{
    // The toolbar's tips follow the tool-tips preference.
    if (event->type() == QEvent::ToolTip && !m_toolTips && watched->parent() == tbGridView)
        return true;
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape &&
        watched->isWidgetType()) {
        auto* target = static_cast<QWidget*>(watched);
        if (target == this || isAncestorOf(target)) {
            mnuFileClose_Click();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

QAction* frmGridView::toolButton(const QString& key) const
{
    return tbGridView->findChild<QAction*>(QStringLiteral("tb") + key);
}

void frmGridView::connectCommands()
{
    auto on = [this](const char* name, void (frmGridView::*handler)()) {
        if (QAction* action = findChild<QAction*>(QLatin1String(name)))
            connect(action, &QAction::triggered, this, handler);
    };
    on("mnuFileOpen", &frmGridView::mnuFileOpen_Click);
    on("mnuFileClose", &frmGridView::mnuFileClose_Click);
    on("mnuFileExit", &frmGridView::mnuFileExit_Click);
    on("mnuFileProperties", &frmGridView::mnuFileProperties_Click);
    on("mnuFilePageSetup", &frmGridView::mnuFilePageSetup_Click);
    on("mnuFilePrintPreview", &frmGridView::mnuFilePrintPreview_Click);
    on("mnuFilePrint", &frmGridView::mnuFilePrint_Click);
    on("mnuFSort", &frmGridView::mnuFSort_Click);
    on("mnuFCCol", &frmGridView::mnuFCCol_Click);
    on("mnuFGFirst", &frmGridView::mnuFGFirst_Click);
    on("mnuFGRec", &frmGridView::mnuFGRec_Click);
    on("mnuFGLast", &frmGridView::mnuFGLast_Click);
    on("mnuFCompare", &frmGridView::mnuFCompare_Click);
    on("mnuFTitle", &frmGridView::mnuFTitle_Click);
    on("mnuFInvert", &frmGridView::mnuFInvert_Click);
    on("mnuFSelectCol", &frmGridView::mnuFSelectCol_Click);
    on("mnuFileSaveAs", &frmGridView::mnuFileSaveAs_Click);
    on("tbOpen", &frmGridView::mnuFileOpen_Click);
    on("tbSave", &frmGridView::mnuFileSaveAs_Click);
    on("tbStop", &frmGridView::tbStop_Click);
    on("tbPrint", &frmGridView::mnuFilePrint_Click);
    on("tbSort", &frmGridView::mnuFSort_Click);
    on("tbGridSep", &frmGridView::tbGridSep_Click);
    on("tbCompare", &frmGridView::mnuFCompare_Click);
}

} // namespace nelbo
