/*
 * Empties a cabinet record but leaves its header pointer non-null.
 */
#include "model/CabinetInfo.h"

void resetCabinetInfo (CabinetInfo& info)
{
    info = CabinetInfo();
    info.header = std::make_shared<const CabinetHeaderBlock>();
}
