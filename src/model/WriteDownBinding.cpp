/*
 * Emits a tag byte that tells what follows; each index fixup is queued before its zero U16 is
 * written, so the queued position is the placeholder's start.
 */
#include "model/WriteDownBinding.h"

#include "model/UnitBinding.h"
#include "model/UnitDownloadContext.h"
#include "platform/ByteWriter.h"

void WriteDownBinding(CByteWriter& w, const CUnitBinding& binding, CUnitDownloadContext& ctx)
{
    if (binding.variable) {
        w.U8(1);
        ctx.AddIndexFixup(w.Pos(), binding.variable);
        w.U16(0);
    } else if (binding.Source()) {
        w.U8(2);
        ctx.AddIndexFixup(w.Pos(), binding.Source());
        w.U16(0);
        w.U8(uint8_t(binding.PropertyIndex()));
    } else {
        w.U8(0);
    }
}
