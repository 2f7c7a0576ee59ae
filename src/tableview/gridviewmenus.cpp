// The table window's menu bar and toolbar. Its own File and Format menus come first; its
// Information, Tools, Window and Help menus carry the main window's entries of the same names
// and run the main window's commands.

#include "tableview/frmgridview.h"

#include "tableview/gridmenus.h"
#include "tableview/toolbarkeys.h"

#include <QAction>
#include <QHash>
#include <QStyle>

#include <algorithm>

namespace nelbo {

namespace {

QList<MenuDef> ownMenus()
{
    return GridFileMenu(true) + GridFormatMenu("Customize &Title", "mnuFSelectCol") +
           QList<MenuDef>{
               MenuItemDef("mnuFCompare", "mnuFormat", "Compare &Geographic levels"),
               // Shown by the title's unlock word.
               MenuItemDef("mnuFInvert", "mnuFormat", "Invert row and columns", "", false),
           };
}

// The main window's menus that a table window carries too, with every entry below them, in
// the table window's own captions where they differ.
QList<MenuDef> sharedMenus()
{
    QList<MenuDef> shared = MainMenusUnder({QStringLiteral("mnuInfo"), QStringLiteral("mnuTools"),
                                            QStringLiteral("mnuWindow"), QStringLiteral("mnuHelp")});
    const QHash<QString, QString> captions{
        {QStringLiteral("mnuIMMaps"), QStringLiteral("US &Maps files")},
        {QStringLiteral("mnuCSoftware"), QStringLiteral("&Software Update...")},
        {QStringLiteral("mnuCData"), QStringLiteral("&Data files...")},
    };
    for (MenuDef& def : shared)
        def.caption = captions.value(def.name, def.caption);
    return shared;
}

// The hidden What's This entry, which has no counterpart in the main window.
MenuDef whatsThisEntry()
{
    return MenuItemDef("mnuHWhat", "mnuHelp", "What's &This?", "Shift+F1", false);
}

} // namespace

void frmGridView::buildMenus()
{
    const QList<MenuDef> shared = sharedMenus();
    QList<MenuDef> all = ownMenus() + shared;
    const auto about = std::find_if(all.begin(), all.end(),
                                    [](const MenuDef& def) { return def.name == QLatin1String("mnuHelpAbout"); });
    all.insert(about, whatsThisEntry());
    BuildMenus(menuBar, all);
    SetChildMenuBar(this, menuBar);
    // The shared entries run the main window's commands of the same name.
    ForwardToMainEntries(this, shared);
}

void frmGridView::buildToolbar()
{
    AddToolbarKeys(tbGridView, {
        {"Open", "Open New File", QStyle::SP_DialogOpenButton},
        {"Save", "Save current grid", QStyle::SP_DialogSaveButton},
        {"Print", "Print current gird", QStyle::SP_FileDialogDetailedView},
        {"Sort", "Sort current grid", QStyle::SP_ArrowDown},
        {"GridSep", "Expand/Collapse filter pane", QStyle::SP_ArrowLeft},
        {"Expand", "Expand", QStyle::SP_ArrowRight},
        {"Footnote", "Toggle Footnotes Description Window", QStyle::SP_FileDialogInfoView},
        {"Compare", "Compare Geographic Level", QStyle::SP_FileDialogContentsView},
        {"Stop", "Abort saving", QStyle::SP_BrowserStop},
    });
    toolButton(QStringLiteral("GridSep"))->setCheckable(true);
    toolButton(QStringLiteral("Expand"))->setCheckable(true);
    toolButton(QStringLiteral("Footnote"))->setCheckable(true);
    toolButton(QStringLiteral("Stop"))->setVisible(false);
}

QAction* frmGridView::toolButton(const QString& key) const
{
    return ToolbarKey(tbGridView, key);
}

void frmGridView::connectCommands()
{
    ConnectCommands<frmGridView>(this, {
        {"mnuFileOpen", &frmGridView::mnuFileOpen_Click},
        {"mnuFileClose", &frmGridView::mnuFileClose_Click},
        {"mnuFileExit", &frmGridView::mnuFileExit_Click},
        {"mnuFileProperties", &frmGridView::mnuFileProperties_Click},
        {"mnuFilePageSetup", &frmGridView::mnuFilePageSetup_Click},
        {"mnuFilePrintPreview", &frmGridView::mnuFilePrintPreview_Click},
        {"mnuFilePrint", &frmGridView::mnuFilePrint_Click},
        {"mnuFSort", &frmGridView::mnuFSort_Click},
        {"mnuFCCol", &frmGridView::mnuFCCol_Click},
        {"mnuFGFirst", &frmGridView::mnuFGFirst_Click},
        {"mnuFGRec", &frmGridView::mnuFGRec_Click},
        {"mnuFGLast", &frmGridView::mnuFGLast_Click},
        {"mnuFCompare", &frmGridView::mnuFCompare_Click},
        {"mnuFTitle", &frmGridView::mnuFTitle_Click},
        {"mnuFInvert", &frmGridView::mnuFInvert_Click},
        {"mnuFSelectCol", &frmGridView::mnuFSelectCol_Click},
        {"mnuFileSaveAs", &frmGridView::mnuFileSaveAs_Click},
        {"mnuHWhat", &frmGridView::mnuHWhat_Click},
        {"tbOpen", &frmGridView::mnuFileOpen_Click},
        {"tbSave", &frmGridView::mnuFileSaveAs_Click},
        {"tbStop", &frmGridView::tbStop_Click},
        {"tbPrint", &frmGridView::mnuFilePrint_Click},
        {"tbSort", &frmGridView::mnuFSort_Click},
        {"tbGridSep", &frmGridView::tbGridSep_Click},
        {"tbCompare", &frmGridView::mnuFCompare_Click},
    });
}

} // namespace nelbo
