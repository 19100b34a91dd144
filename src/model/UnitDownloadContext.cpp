/*
 * Tracks the units of one download record as they are written and encodes values for the panel.
 * References to units are queued as places in the record, so ResolveIndexFixups belongs after the
 * last AddRecordUnit; a unit not listed by then is patched as absent.
 */
#include "model/UnitDownloadContext.h"

#include "model/CountedOnlyScope.h"
#include "model/DownEncoders.h"
#include "model/UnitBinding.h"
#include "model/UnitCompileContext.h"
#include "model/WriteDownBinding.h"
#include "platform/ByteWriter.h"

const PanelFormat& CUnitDownloadContext::Panel() const { return m_compile.Panel(); }

void CUnitDownloadContext::AddRecordUnit(const CUnit* unit)
{
    // A unit listed twice keeps its first position, which is the index every
    // reference to it must carry.
    m_index.emplace(unit, int(m_units.size()));
    // Pushed even when already indexed, so later positions count the repeat: A, B, A, C leaves A
    // at 0 and puts C at 3.
    m_units.push_back(unit);
}

int CUnitDownloadContext::IndexOf(const CUnit* unit) const
{
    const auto it = m_index.find(unit);
    return it == m_index.end() ? -1 : it->second;
}

void CUnitDownloadContext::ResolveIndexFixups(CByteWriter& w) const
{
    for (const IndexFixup& f : m_fixups) {
        const int index = IndexOf(f.unit);
        // Without the upper bound, index 65536 would be cut to 0 and name the first unit.
        w.PatchU16(f.place, index < 0 || index > 0xFFFF ? kNoUnitIndex : uint16_t(index));
    }
}

void CUnitDownloadContext::Value(CByteWriter& w, int32_t value) const { WriteDownValue(w, value, Panel()); }

void CUnitDownloadContext::Color(CByteWriter& w, uint32_t colour) const { WriteDownColor(w, colour, Panel()); }

void CUnitDownloadContext::Binding(CByteWriter& w, const CUnitBinding& binding) { WriteDownBinding(w, binding, *this); }

void CUnitDownloadContext::BoundValue(CByteWriter& w, int32_t value, const CUnitBinding& binding, int32_t dynamicFlag)
{
    Value(w, value);
    // The flag speaks for the whole record, so an unbound value's binding is written too when
    // another one is bound.
    if (dynamicFlag == 255)
        Binding(w, binding);
}

int32_t CUnitDownloadContext::DynamicFlag(std::initializer_list<const CUnitBinding*> bindings)
{
    for (const CUnitBinding* b : bindings)
        if (b && b->IsBound())
            return 255;
    return 0;
}

void CUnitDownloadContext::CountOnly(CByteWriter& w, size_t n) const
{
    if (IsSizing())
        w.Fill(n);
    else if (CCountedOnlyScope* scope = CCountedOnlyScope::Of(*this))
        scope->Add(n);
}
