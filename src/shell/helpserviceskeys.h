#pragma once
// Help keys of controls: how SetHelpIDs turns a control's caption (or, for a control without
// one, its name) into the key of its row in the help database.

#include <QString>

namespace nelbo {

// The key of a caption-less control, by its name upper-cased ("CBOFLDS" gives "Sort_By", or
// "Then_By_" and the tag when the tag is not empty); empty for a name not in the table. The
// index of a control array's member is no part of its name: "cboFlds(2)" is "CBOFLDS".
QString FixedHelpKey(const QString& name, const QString& tag);

// A caption made key-like: cut before its first ".", its first "/" made "_", its first "&"
// dropped, blanks made "_", then its first "__" made "_" ("&Lock/Unlock Columns" gives
// "Lock_Unlock_Columns").
QString NormaliseHelpCaption(const QString& caption);

// The help key of a control in the window of formKey: formKey, "_" and the normalised caption
// (or fixed key), with the sort captions "Then_By", "Ascending" and "Descending" told apart by
// the control's tag. "COLUMNS" with "&Help" gives "COLUMNS_Help".
QString HelpKeyOf(const QString& formKey, const QString& caption, const QString& name, const QString& tag);

} // namespace nelbo
