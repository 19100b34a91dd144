/*
 * Keeps a list of LED bytes whose length is the operand, and saves, loads and sends it by hand.
 * The saved record has no length of its own for the list: loading depends on the base part having
 * restored the operand first. SetBytes() keeps the operand and the list in step, and Bytes() evens
 * them out when they differ.
 */
#include "units/actions/UnitActLight.h"

#include "model/UnitDownloadContext.h"
#include "model/UnitSaveContext.h"
#include "platform/ByteReader.h"
#include "platform/ByteWriter.h"
#include "units/actions/ActionSheet.h"
#include "units/actions/DevicePageSetups.h"

#include <algorithm>

namespace {

using L = CUnitActLight;

// A binding that resolves to a value wins; VT_NONE falls back to the unit's own list.
CUnitValue LightValue(L& u, const SUnitField<L>&)
{
    CUnitValue bound = CUnit::ResolveBinding(u.m_bindOperand);
    if (bound.Code() != VT_NONE)
        return bound;
    return CUnitValue::ByteString(u.Bytes());
}

// A byte string replaces the list and the binding stays for the panel;
// anything else leaves the list as it is.
void LightFold(L& u, const SUnitField<L>&)
{
    if (!u.m_bindOperand.IsBound())
        return;
    const CUnitValue value = CUnit::ResolveBinding(u.m_bindOperand);
    if (value.Code() == VT_BYTES)
        u.SetBytes(value.Block());
}

constexpr SUnitField<L> kLightFields[] = {
    {0, L::kListNameId, 10, &L::m_operand, &L::m_bindOperand, EFieldValue::Custom, EFieldFold::Custom, nullptr, nullptr,
     LightValue, LightFold},
};

} // namespace

CUnitFieldTable<CUnitActLight> CUnitActLight::Fields() { return kLightFields; }

std::vector<uint8_t> CUnitActLight::Bytes() const
{
    // The operand sets the length, held between 0 and kMaxBytes. With operand 4 and two stored
    // bytes the result is those two and two zeros; with operand 1 it is the first byte alone.
    std::vector<uint8_t> out(size_t(std::clamp(m_operand, 0, kMaxBytes)), 0);
    std::copy_n(m_bytes.begin(), std::min(out.size(), m_bytes.size()), out.begin());
    return out;
}

void CUnitActLight::SetBytes(std::vector<uint8_t> bytes)
{
    // A longer list is cut to kMaxBytes without an error.
    if (bytes.size() > size_t(kMaxBytes))
        bytes.resize(size_t(kMaxBytes));
    // The size has to be read before the move, which leaves the source vector in an unspecified
    // state.
    m_operand = int32_t(bytes.size());
    m_bytes = std::move(bytes);
}

bool CUnitActLight::SaveToBuffer(CByteWriter& w, CUnitSaveContext& ctx) const
{
    // Checked before anything is written: Bytes() would cut the list, and the saved operand would
    // then promise more bytes than follow.
    if (m_operand > kMaxBytes) {
        ctx.Fail("an LED list of " + std::to_string(m_operand) + " bytes is longer than the " +
                 std::to_string(kMaxBytes) + " the panel can take");
        return false;
    }
    if (!CUnitAct::SaveToBuffer(w, ctx))
        return false;
    w.U16(kKindVersion);
    const std::vector<uint8_t> bytes = Bytes();
    w.Bytes(bytes.data(), bytes.size());
    return ctx.Ok();
}

bool CUnitActLight::LoadFromBuffer(CByteReader& r, CUnitLoadContext& ctx)
{
    // This restores the operand, which the checks and the read below use as the list length.
    if (!CUnitAct::LoadFromBuffer(r, ctx))
        return false;
    r.U16(); // every version reads the same
    if (!r.Ok())
        return false;
    if (m_operand > kMaxBytes) {
        r.Fail("an LED list of " + std::to_string(m_operand) + " bytes is longer than " + std::to_string(kMaxBytes));
        return false;
    }
    m_bytes.clear();
    if (m_operand >= 1) {
        // A record too short for the announced list ends the load before any byte of it is read.
        if (!r.CanHold(uint64_t(m_operand), 1))
            return false;
        m_bytes = r.ByteRun(size_t(m_operand));
    }
    return r.Ok();
}

void CUnitActLight::WriteDownloadRecord(CByteWriter& w, CUnitDownloadContext& ctx)
{
    m_dynamic = CUnitDownloadContext::DynamicFlag({&m_bindOperand});
    WriteDownloadHead(w, ctx, kDownloadTypeCode);
    const std::vector<uint8_t> bytes = Bytes();
    // The length comes from the evened-out list, not from the operand, so it matches the bytes
    // sent below.
    w.U8(uint8_t(bytes.size()));
    // The binding goes between the length and the bytes: a bound list of three is sent as 3, the
    // binding, then the three bytes.
    if (m_dynamic == 255)
        ctx.Binding(w, m_bindOperand);
    w.Bytes(bytes.data(), bytes.size());
}

bool CUnitActLight::ShowPropertyDialog(CWnd*)
{
    SPropertySheetRequest request = CActionSheet::Begin(*this, "CUnitActLight", 0, nullptr);
    // No caption id is given to Begin, so the caption is set from the type name here.
    request.caption = QString::fromLatin1(kTypeName);
    auto page = std::make_shared<SPageLightSetup>();
    page->bytes = Bytes();
    request.AddPage("CPageLight", std::move(page));
    CActionSheet::Run(request, *this);
    return true;
}
