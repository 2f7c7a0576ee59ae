/*
 * Holds the main window's menu bar as a static table of MenuDef rows and turns such a table into
 * QMenus and QActions. Entries are then found and changed by name: the frame's through its own
 * bar, and other windows' through their QAction children. A child window marks the bar it built
 * with a dynamic property. The frame's showActiveChildMenus then moves that bar's actions into its
 * own bar while the child is current. Help and About captions are derived from EditionName and
 * EditionTitle, so the frame and children can show the same edition text.
 */
#include "shell/mainmenus.h"

#include "refdata/datalocation.h"
#include "shell/editions.h"
#include "shell/mainform.h"
#include "shell/programhelp.h"

#include <QAction>
#include <QActionGroup>
#include <QHash>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>
#include <QWidget>

namespace nelbo {

namespace {

// Marks the menu bar that a child window shows in the main window's place.
const char* const ChildMenusProperty = "nelboChildMenus";

// A plain entry: not a submenu and not checkable.
MenuDef item(const QString& name, const QString& parent, const QString& caption, const QString& shortcut = {},
             bool visible = true)
{
    return {name, parent, caption, shortcut, false, visible, false};
}

// A separator is a row whose caption is "-", which BuildMenus recognises by that caption.
MenuDef separator(const QString& name, const QString& parent, bool visible = true)
{
    return {name, parent, QStringLiteral("-"), {}, false, visible, false};
}

// A submenu row. Later rows that name it as parent are placed inside it.
MenuDef menu(const QString& name, const QString& parent, const QString& caption, bool visible = true)
{
    return {name, parent, caption, {}, true, visible, false};
}

// Each parent must come before its children, because BuildMenus finds a parent only among the
// submenus it has already made.
QList<MenuDef> makeMainMenuTable()
{
    const QString file = QStringLiteral("mnuFile");
    const QString info = QStringLiteral("mnuInfo");
    const QString metadata = QStringLiteral("mnuIMetadata");
    const QString tools = QStringLiteral("mnuTools");
    const QString window = QStringLiteral("mnuWindow");
    const QString help = QStringLiteral("mnuHelp");
    const QString helpOn = QStringLiteral("mnuHNelbo508");
    const QString online = QStringLiteral("mnuHWebUpdate");

    QList<MenuDef> t;
    t << menu(file, {}, QStringLiteral("&File"));
    t << item(QStringLiteral("mnuFileOpen"), file, QStringLiteral("&Open..."), QStringLiteral("Ctrl+O"));
    t << item(QStringLiteral("mnuFileClose"), file, QStringLiteral("&Close"), {}, false);
    t << separator(QStringLiteral("mnuFileBar1"), file);
    t << item(QStringLiteral("mnuFileSaveAs"), file, QStringLiteral("Save &As..."), QStringLiteral("Ctrl+S"), false);
    t << item(QStringLiteral("mnuFileProperties"), file, QStringLiteral("Pr&eferences..."));
    t << separator(QStringLiteral("mnuFileBar3"), file);
    t << item(QStringLiteral("mnuFilePageSetup"), file, QStringLiteral("Print Set&up..."), {}, false);
    t << item(QStringLiteral("mnuFilePrint"), file, QStringLiteral("&Print..."), QStringLiteral("Ctrl+P"), false);
    t << separator(QStringLiteral("mnuFileBar4"), file, false);
    // Eight recent-file slots, "mnuFileMRU(0)" to "mnuFileMRU(7)", start with no caption; only
    // slot 0 starts visible. LoadRecentFiles fills the text and data of those that have a stored
    // path.
    for (int i = 0; i < 8; ++i)
        t << item(IndexedName(QStringLiteral("mnuFileMRU"), i), file, {}, {}, i == 0);
    t << separator(QStringLiteral("mnuFileBar6"), file);
    t << item(QStringLiteral("mnuFileExit"), file, QStringLiteral("E&xit"));

    t << menu(info, {}, QStringLiteral("&Information"));
    // This caption is replaced at run time by EditionTitleCaption.
    t << item(QStringLiteral("mnuIAboutTollaby"), info, QStringLiteral("The 2002 &Tollaby"));
    t << item(QStringLiteral("mnuIDataAvail"), info, QStringLiteral("Data &Availability..."));
    t << item(QStringLiteral("mnuIContacts"), info, QStringLiteral("Contacts for &Data Users..."));
    t << separator(QStringLiteral("mnuSep5"), info);
    t << menu(metadata, info, QStringLiteral("&Reference Materials"));
    t << item(QStringLiteral("mnuIMDatabase"), metadata, QStringLiteral("&Database Descriptions"));
    t << item(QStringLiteral("mnuIMField"), metadata, QStringLiteral("&Field Descriptions"));
    t << item(QStringLiteral("mnuIMGeoRef"), metadata, QStringLiteral("&Geography Reference Files"));
    t << item(QStringLiteral("mnuIMMaps"), metadata, QStringLiteral("US &Map files"));
    t << item(QStringLiteral("mnuIMNAICSCodes"), metadata, QStringLiteral("&NAICS Codes"));
    t << item(QStringLiteral("mnuIMPubText"), metadata, QStringLiteral("&Publication text"));

    t << menu(tools, {}, QStringLiteral("T&ools"));
    t << item(IndexedName(QStringLiteral("mnuTMenu"), 0), tools, QStringLiteral("Quick &Reports..."));
    t << item(IndexedName(QStringLiteral("mnuTMenu"), 1), tools, QStringLiteral("&Search..."));
    t << item(IndexedName(QStringLiteral("mnuTMenu"), 2), tools, QStringLiteral("PDF &Maps..."));

    t << menu(window, {}, QStringLiteral("&Window"));
    t << item(QStringLiteral("mnuWindowCascade"), window, QStringLiteral("&Cascade"));
    t << item(QStringLiteral("mnuWindowTileHorizontal"), window, QStringLiteral("Tile &Horizontal"));
    t << item(QStringLiteral("mnuWindowTileVertical"), window, QStringLiteral("Tile &Vertical"));

    t << menu(help, {}, QStringLiteral("&Help"));
    t << item(QStringLiteral("mnuHNelbo"), help, QStringLiteral("Help on Nelbo02"));
    // A plain entry and a submenu share this caption. SetChildMenus, outside the VKDFlag edition,
    // hides the plain one and shows the submenu.
    t << menu(helpOn, help, QStringLiteral("Help on Nelbo02"), false);
    for (int i = 0; i < 2; ++i) {
        MenuDef prog = item(IndexedName(QStringLiteral("mnuHNelboProg"), i), helpOn,
                            i == 0 ? QStringLiteral("&Program Help...") : QStringLiteral("&Accessible Program Help..."));
        // Both entries have the parent "mnuHNelbo508", so BuildMenus puts them in one action
        // group, and checking one unchecks the other.
        prog.checkable = true;
        t << prog;
    }
    t << item(QStringLiteral("mnuHContents"), help, QStringLiteral("&Contents..."));
    t << item(QStringLiteral("mnuHIndex"), help, QStringLiteral("&Index..."));
    t << item(QStringLiteral("mnuHSearch"), help, QStringLiteral("&Search..."));
    t << separator(QStringLiteral("mnuHelpBar1"), help);
    t << item(QStringLiteral("mnuIFAQ"), help, QStringLiteral("Frequently Asked &Questions(FAQs)"));
    t << separator(QStringLiteral("mnuSep4"), help);
    t << item(QStringLiteral("mnuHContacts"), help, QStringLiteral("Contacts for &Data Users..."));
    t << item(QStringLiteral("mnuHMetadata"), help, QStringLiteral("&Reference Materials"));
    t << menu(online, help, QStringLiteral("&Check online"));
    t << item(QStringLiteral("mnuCSoftware"), online, QStringLiteral("&Software updates..."));
    t << item(QStringLiteral("mnuCData"), online, QStringLiteral("&Data Files..."));
    t << separator(QStringLiteral("mnuCSep1"), online);
    t << item(QStringLiteral("mnuCNelboHome"), online, QStringLiteral("&Tollaby Home Page"));
    t << item(QStringLiteral("mnuHAdobe"), online, QStringLiteral("&Get Adobe Acrobat Reader"));
    t << separator(QStringLiteral("mnuHelpBar3"), help);
    t << item(QStringLiteral("mnuHelpAbout"), help, QStringLiteral("&About Nelbo02..."));
    return t;
}

// A name the window lacks is skipped, so the same calls suit windows whose tables differ.
void setVisible(QWidget* window, const QString& name, bool visible)
{
    if (QAction* entry = MenuEntry(window, name))
        entry->setVisible(visible);
}

void setCaption(QWidget* window, const QString& name, const QString& caption)
{
    if (QAction* entry = MenuEntry(window, name))
        entry->setText(caption);
}

} // namespace

const QList<MenuDef>& MainMenuTable()
{
    // Built on the first call and kept for the program's lifetime; every later call returns the
    // same list.
    static const QList<MenuDef> table = makeMainMenuTable();
    return table;
}

QString HelpOnCaption()
{
    return QStringLiteral("&Help on ") + EditionName + QStringLiteral("...");
}

QString AboutCaption()
{
    return QStringLiteral("&About ") + EditionName;
}

// Any "&" in the title is doubled first, so only the inserted one acts as a key. For "2002
// Tollaby", the last space is at 4 and the key goes at 5, giving "2002 &Tollaby". A title with no
// space gives -1 + 1 = 0, so the key goes on its first letter.
QString EditionTitleCaption()
{
    QString caption = EditionTitle;
    caption.replace(QLatin1Char('&'), QLatin1String("&&"));
    const qsizetype lastWord = caption.lastIndexOf(QLatin1Char(' ')) + 1;
    return caption.insert(lastWord, QLatin1Char('&'));
}

// "Save &As..." gives "Save As..." and "A&&B" gives "A&B". A lone "&" at the very end has no
// character after it and is kept as it is.
QString ShownCaption(const QString& caption)
{
    QString shown;
    for (qsizetype i = 0; i < caption.size(); ++i) {
        if (caption.at(i) == QLatin1Char('&') && i + 1 < caption.size())
            ++i; // "&&" shows one "&"; "&x" shows "x"
        shown += caption.at(i);
    }
    return shown;
}

QString IndexedName(const QString& name, int index)
{
    return name + QLatin1Char('(') + QString::number(index) + QLatin1Char(')');
}

// `menus` maps each submenu row's name to the QMenu made for it. An empty or unknown parent gives
// nullptr, which puts a submenu on the bar. A separator or plain entry needs a parent already in
// the map.
void BuildMenus(QMenuBar* bar, const QList<MenuDef>& table)
{
    QHash<QString, QMenu*> menus;
    QHash<QString, QActionGroup*> choices;
    for (const MenuDef& def : table) {
        QMenu* parent = menus.value(def.parent);
        QAction* entry = nullptr;
        if (def.submenu) {
            QMenu* made = parent ? parent->addMenu(def.caption) : bar->addMenu(def.caption);
            // The QMenu takes the name plus "Menu", while its menu action takes the row's own
            // name. A QAction search for "mnuWindow" then finds the entry, and a QMenu search for
            // "mnuWindowMenu" finds the menu.
            made->setObjectName(def.name + QStringLiteral("Menu"));
            menus.insert(def.name, made);
            entry = made->menuAction();
        } else if (def.caption == QLatin1String("-")) {
            entry = parent->addSeparator();
        } else {
            entry = parent->addAction(def.caption);
            if (!def.shortcut.isEmpty())
                entry->setShortcut(QKeySequence(def.shortcut));
            entry->setCheckable(def.checkable);
            if (def.checkable) {
                // One action group per parent menu, created by the first checkable entry in it and
                // owned by that menu. A QActionGroup is exclusive by default.
                QActionGroup*& choice = choices[def.parent];
                if (!choice)
                    choice = new QActionGroup(parent);
                choice->addAction(entry);
            }
        }
        entry->setObjectName(def.name);
        // For a submenu, this sets its menu action, so a row marked hidden hides the whole
        // submenu.
        entry->setVisible(def.visible);
    }
}

// Child windows' entries stay QObject children of their own bar even while the frame's bar shows
// them. A null window gives nullptr.
QAction* MenuEntry(const QWidget* window, const QString& name)
{
    // The frame's children include every child window: it looks in its own bar alone.
    if (const auto* frame = qobject_cast<const frmMain*>(window))
        return frame->menuEntry(name);
    return window ? window->findChild<QAction*>(name) : nullptr;
}

// Hides the help navigation entries and sets the edition captions; in the VKDFlag edition it also
// hides a further list of entries. Hiding "mnuTools" or "mnuInfo" hides that whole menu through
// its menu action.
void SetChildMenus(QWidget* window)
{
    for (const char* name : {"mnuHContents", "mnuHIndex", "mnuHSearch"})
        setVisible(window, QLatin1String(name), false);
    setCaption(window, QStringLiteral("mnuHNelbo"), HelpOnCaption());
    setCaption(window, QStringLiteral("mnuHNelbo508"), HelpOnCaption());
    setCaption(window, QStringLiteral("mnuHelpAbout"), AboutCaption());
    setCaption(window, QStringLiteral("mnuIAboutTollaby"), EditionTitleCaption());
    if (VKDFlag) {
        for (const char* name : {"mnuTools", "mnuFileOpen", "mnuIDataAvail", "mnuIMGeoRef", "mnuIMMaps",
                                 "mnuIMNAICSCodes", "mnuIFAQ", "mnuSep4", "mnuHWebUpdate", "mnuHelpBar2", "mnuHWhat",
                                 "mnuIMPubText", "mnuInfo"})
            setVisible(window, QLatin1String(name), false);
    } else {
        setVisible(window, QStringLiteral("mnuHContacts"), false);
        setVisible(window, QStringLiteral("mnuHNelbo"), false);
        setVisible(window, QStringLiteral("mnuHNelbo508"), true);
    }
    MarkProgramHelpInUse(window);
}

// Entry 0 is checked when ProgramHelpFile equals ProgramHelpFileStd, and entry 1 when it equals
// ProgramHelpFile508. An empty ProgramHelpFile leaves both unchecked.
void MarkProgramHelpInUse(QWidget* window)
{
    for (int i = 0; i < 2; ++i) {
        if (QAction* entry = MenuEntry(window, IndexedName(QStringLiteral("mnuHNelboProg"), i)))
            entry->setChecked(!ProgramHelpFile.isEmpty() &&
                              ProgramHelpFile == (i == 0 ? ProgramHelpFileStd : ProgramHelpFile508));
    }
}

void ShowFileMenuItems(QWidget* window, bool visible)
{
    for (const char* name : {"mnuFileSaveAs", "mnuFilePrint", "mnuFilePageSetup", "mnuFileBar4"})
        setVisible(window, QLatin1String(name), visible);
}

// A null child or bar does nothing. Once the main window is loaded, the bar is switched at once,
// so a child that is already current shows its menus without waiting for another activation.
void SetChildMenuBar(QWidget* child, QMenuBar* menus)
{
    if (!child || !menus)
        return;
    menus->setProperty(ChildMenusProperty, true);
    if (MainFormLoaded())
        MainForm().showActiveChildMenus();
}

// Searches all descendant menu bars and returns the first one marked by SetChildMenuBar.
QMenuBar* ChildMenuBar(const QWidget* child)
{
    if (!child)
        return nullptr;
    for (QMenuBar* bar : child->findChildren<QMenuBar*>())
        if (bar->property(ChildMenusProperty).toBool())
            return bar;
    return nullptr;
}

} // namespace nelbo
