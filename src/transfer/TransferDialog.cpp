/*
 * Supplies the default text lookup, which passes the id to UnitServices.
 */
#include "transfer/TransferDialog.h"

#include "model/UnitServices.h"

std::string ITransferDialog::LoadText(unsigned stringId)
{
    return UnitServices().LoadString(static_cast<int>(stringId));
}
