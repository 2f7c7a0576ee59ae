/*
 * Keeps a window-local map from captions and upper-cased field names to column descriptors. add
 * fills it while also registering each field in the shared HeadColList, and find reads it before
 * falling back to that registry.
 */
#include "compare/compareheads.h"

namespace nelbo {

void CompareHeads::add(const FieldDescription& field)
{
    QString registered = field.fieldName;
    AddHeadCol(registered, field.description, field.type, field.flagField, field.caption, field.longName, 500, 0);

    auto column = std::make_shared<HeadCols>();
    column->fldname = field.fieldName.toUpper();
    column->FldDesc = field.description;
    column->FldType = field.type;
    column->FldFlag = field.flagField;
    column->HeadName65 = field.caption;
    column->HeadName120 = field.longName;
    // Example: caption "Sales" with field "sales" stores the descriptor under both "Sales" and
    // "SALES"; an empty caption is skipped.
    for (const QString& key : {field.caption, column->fldname})
        if (!key.isEmpty() && !m_own.Contains(key))
            m_own.Add(column, key);
}

HeadColPtr CompareHeads::find(const QString& key) const
{
    if (m_own.Contains(key))
        return m_own.Item(key);
    return FindHeadCol(key);
}

} // namespace nelbo
