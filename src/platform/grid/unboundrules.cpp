#include "platform/grid/unboundrules.h"

namespace nelbo {

bool UnboundRow::isNull(int field) const
{
    const jet::Cell::Kind kind = block.at(row, field).kind;
    if (kind != jet::Cell::Other)
        return kind == jet::Cell::Null;
    const QVariant value = block.value(row, field);
    return !value.isValid() || value.isNull();
}

QString UnboundRow::text(int field) const
{
    const jet::RowBlock::Value& v = block.at(row, field);
    if (v.kind == jet::Cell::Text)
        return QString::fromUtf8(block.text(v));
    // A rule reads many cells: the bytes of the last one are written over.
    thread_local QByteArray bytes;
    bytes.resize(0);
    block.appendText(row, field, bytes);
    return QString::fromUtf8(bytes);
}

} // namespace nelbo
