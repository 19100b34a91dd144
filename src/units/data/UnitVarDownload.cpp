#include "units/data/UnitVar.h"

#include "model/UnitDownloadContext.h"
#include "platform/ByteWriter.h"

// The address part of a variable's download record, after the head that the
// READ and WRITE units write (type code, dynamic flag, the CUnit part):
//   u8 data type code; for an external address u8 ComNO, u8 VirStaNO,
//   u8 StationNO and, when dynamic, the station binding; u8 ObjectType;
//   two components, each a u32 and, when dynamic, its index binding;
//   u16 RegNumber (low half).
// The panel reads exactly two component fields: an address with one
// component is padded with 0xFFFFFFFF (and an empty binding when dynamic).

namespace {

constexpr size_t kDownloadComponents = 2;
constexpr uint32_t kNoComponent = 0xFFFFFFFF;

} // namespace

int32_t CUnitVar::AddressDynamicFlag() const
{
    const VarAddress& a = m_addr;
    if (a.IsOut != 0 && GetBindingDownSize(a.StationBinding) != 1)
        return 255;
    for (const CUnitBinding& binding : a.IndexBindings)
        if (GetBindingDownSize(binding) != 1)
            return 255;
    return 0;
}

void CUnitVar::WriteDownloadAddress(CByteWriter& w, CUnitDownloadContext& ctx) const
{
    const VarAddress& a = m_addr;
    const bool dynamic = m_dynamic == 255;
    w.U8(DownloadDataTypeCode(a.DataType));
    if (a.IsOut != 0) {
        w.U8(uint8_t(a.ComNO));
        w.U8(uint8_t(a.VirStaNO));
        w.U8(uint8_t(a.StationNO));
        if (dynamic)
            ctx.Binding(w, a.StationBinding);
    }
    w.U8(a.ObjectType);
    // Never more component fields than the panel reads: a third one would
    // shift every field after it.
    const CUnitBinding none;
    for (size_t i = 0; i < kDownloadComponents; ++i) {
        if (i < a.SegValue.size()) {
            w.U32(a.SegValue[i]);
            if (dynamic)
                ctx.Binding(w, i < a.IndexBindings.size() ? a.IndexBindings[i] : none);
        } else {
            w.U32(kNoComponent);
            if (dynamic)
                w.U8(0);
        }
    }
    w.U16(uint16_t(a.RegNumber));
}
