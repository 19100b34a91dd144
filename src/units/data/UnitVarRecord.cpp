#include "units/data/UnitVar.h"

#include "model/UnitLoadContext.h"
#include "model/UnitSaveContext.h"
#include "model/WriteBinding.h"
#include "platform/ByteReader.h"
#include "platform/ByteWriter.h"

#include <string>

// The project record of a variable unit: the CUnit record, then the address.
//   u16 version 5; u8 IsOut; u8 UnitType; u8 ComNO; u8 ObjectType;
//   u8 n, n x u32 components; u8 m, m index bindings (binding save form);
//   u8 DataType; u8 StationNO; station binding; i32 RegNumber; u8 VirStaNO
// Older versions: 0 and 1 keep 16-bit components, up to 2 have no ComNO byte
// (port 1), up to 3 keep RegNumber in one byte, up to 4 have no VirStaNO.
// Every byte reads back unsigned, so the panel's ComNO -1 returns as 255; the
// panel is told by IsOut.

bool CUnitVar::SaveToBuffer(CByteWriter& w, CUnitSaveContext& ctx) const
{
    if (!CUnit::SaveToBuffer(w, ctx))
        return false;
    return SaveAddress(w, ctx);
}

bool CUnitVar::SaveAddress(CByteWriter& w, CUnitSaveContext& ctx) const
{
    const VarAddress& a = m_addr;
    if (a.SegValue.size() > 0xFF || a.IndexBindings.size() > 0xFF) {
        ctx.Fail("variable address with " + std::to_string(a.SegValue.size())
                 + " components does not fit its one-byte count");
        return false;
    }
    w.U16(kRecordVersion);
    w.U8(uint8_t(a.IsOut));
    w.U8(a.UnitType);
    w.U8(uint8_t(a.ComNO));
    w.U8(a.ObjectType);
    w.U8(uint8_t(a.SegValue.size()));
    for (uint32_t v : a.SegValue)
        w.U32(v);
    w.U8(uint8_t(a.IndexBindings.size()));
    for (const CUnitBinding& binding : a.IndexBindings)
        WriteBinding(w, binding, ctx);
    w.U8(a.DataType);
    w.U8(uint8_t(a.StationNO));
    WriteBinding(w, a.StationBinding, ctx);
    w.I32(a.RegNumber);
    w.U8(uint8_t(a.VirStaNO));
    return ctx.Ok();
}

bool CUnitVar::LoadFromBuffer(CByteReader& r, CUnitLoadContext& ctx)
{
    if (!CUnit::LoadFromBuffer(r, ctx))
        return false;
    VarAddress& a = m_addr;
    const uint16_t version = r.U16();
    a.IsOut = r.U8();
    a.UnitType = r.U8();
    a.ComNO = version >= 3 ? r.U8() : 1;
    a.ObjectType = r.U8();

    const unsigned n = r.U8();
    if (!r.CanHold(n, version >= 2 ? 4 : 2))
        return false;
    // Read into a list of the address's own kind: one or two components
    // take no memory of their own.
    decltype(a.SegValue) parts;
    parts.reserve(n);
    for (unsigned i = 0; i < n; ++i)
        parts.push_back(version >= 2 ? r.U32() : r.U16());

    const unsigned m = r.U8();
    if (!r.Ok())
        return false;
    // Every address has one or two components, each with its own binding;
    // anything else is a damaged record that no property could address.
    if (n < 1 || n > 2 || m != n) {
        r.Fail("variable address record with " + std::to_string(n) + " components and " + std::to_string(m)
               + " index bindings");
        return false;
    }
    if (!r.CanHold(m, 4))
        return false;
    for (const CUnitBinding& binding : a.IndexBindings)
        DeleteBindingVariable(binding);
    a.IndexBindings.clear();
    a.IndexBindings.resize(m);
    a.SegValue = std::move(parts);
    for (CUnitBinding& binding : a.IndexBindings)
        if (!ReadBinding(r, binding, ctx))
            return false;

    a.DataType = r.U8();
    a.StationNO = r.U8();
    if (!ReadBinding(r, a.StationBinding, ctx))
        return false;
    a.RegNumber = version >= 4 ? r.I32() : r.U8();
    a.VirStaNO = version >= 5 ? r.U8() : 0;
    if (!r.Ok())
        return false;

    // Fitting may drop a component whose binding is still queued for the
    // record's reference resolution: the queue forgets it as it goes.
    m_loadContext = &ctx;
    AttachLoadedAddress();
    m_loadContext = nullptr;
    return true;
}
