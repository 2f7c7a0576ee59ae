/*
 * The sector is folded on every store, so Sector() returns only folded codes.
 */
#include "search/datasetvkdstate.h"

#include "search/searchselection.h"

namespace nelbo {

void DataSetVKDState::setSector(const QString& sector)
{
    m_sector = FoldSector(sector);
}

} // namespace nelbo
