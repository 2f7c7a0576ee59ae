#pragma once
// The grid windows' toolbars: keys made from a table, found by their key, and their tips
// following the tool-tips preference. A key's action is named "tb" and the key ("tbOpen").

#include <QHash>
#include <QString>

#include <initializer_list>

class QAction;
class QToolBar;

namespace nelbo {

struct ToolbarKeyDef {
    const char* key;
    const char* tip;
    int picture; // a QStyle::StandardPixmap, or NoPicture, or Separator
};
inline constexpr int NoPicture = -1; // a key shown without picture
inline constexpr int Separator = -2; // a gap in the bar, named by its key like the others

// Adds the keys in their order, with their tips, showing pictures only.
void AddToolbarKeys(QToolBar* toolbar, std::initializer_list<ToolbarKeyDef> keys);

// A key by its name ("Open"); nullptr when the bar has none.
QAction* ToolbarKey(const QToolBar* toolbar, const QString& key);

// Tips shown: every key that `tips` names (by its key in upper case) gets that tip again, and
// the others keep theirs. Tips hidden: every key loses its tip and no button shows one.
void SetToolbarTips(QToolBar* toolbar, bool shown, const QHash<QString, QString>& tips);

} // namespace nelbo
