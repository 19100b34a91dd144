#include "model/WriteBinding.h"

#include "model/Unit.h"
#include "model/UnitBinding.h"
#include "model/UnitSaveContext.h"
#include "platform/ByteWriter.h"

void WriteBinding(CByteWriter& w, const CUnitBinding& binding, CUnitSaveContext& ctx)
{
    if (ctx.writtenBindings)
        ctx.writtenBindings->push_back(&binding);
    if (binding.variable) {
        CUnit::AddIndexFixup(ctx, w.Pos(), binding.variable);
        w.I32(CUnitSaveContext::kNoUnitIndex);
        return;
    }
    w.I32(-1);
    // A link that names no property or item of its source (left by a change
    // of the source) is written as none, as the reader would read it: no
    // record carries an index out of range.
    if (!binding.Source() || !CUnit::IsWritableLink(binding)) {
        w.I32(-1);
        return;
    }
    CUnit::AddIndexFixup(ctx, w.Pos(), binding.Source());
    w.I32(CUnitSaveContext::kNoUnitIndex);
    w.U8(uint8_t(binding.Kind()));
    if (binding.Kind() != 0)
        w.I32(binding.PropertyIndex());
    else
        w.I32(CUnit::IndexOfItem(binding.Source()->m_items, binding.Item()));
}
