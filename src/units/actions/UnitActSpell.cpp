/*
 * Presents a choice, a bound value and a variable number of slots as one run of properties, and
 * stores and downloads the slots as a mere count. The first two properties come from a fixed table
 * handled by the base class; each property method passes those indexes on and answers for the
 * slots itself. Saving and loading share one limit on the count, and loading rebuilds the slots
 * through ResetSlots.
 */
#include "units/actions/UnitActSpell.h"

#include "model/UnitDownloadContext.h"
#include "model/UnitSaveContext.h"
#include "model/UnitServices.h"
#include "platform/ByteReader.h"
#include "platform/ByteWriter.h"
#include "units/actions/ActionSheet.h"
#include "units/actions/SpellPageSetup.h"

#include <cstdio>

namespace {

using ActSpellUnit = CUnitActSpell;
constexpr SUnitField<ActSpellUnit> kActSpellFields[] = {
    ActSpellUnit::OperandField<ActSpellUnit>(54, 7),
    {1, 53, 10, &ActSpellUnit::m_value, &ActSpellUnit::m_bindValue, EFieldValue::Runtime, EFieldFold::None},
};
// Must equal the number of rows in kActSpellFields, because each slot's index is worked out from
// it: slot 0 is property 2, slot 3 is property 5.
constexpr int kTableRows = 2;

} // namespace

CUnitFieldTable<CUnitActSpell> CUnitActSpell::Fields() { return kActSpellFields; }

int CUnitActSpell::GetPropertyCount() const { return kTableRows + int(m_slots.size()); }

// Either output pointer may be null when the caller needs only the other. The addresses handed out
// point into m_slots and hold until that slot is removed.
bool CUnitActSpell::GetProperty(int index, void** valueField, CUnitBinding** binding)
{
    if (index < kTableRows)
        return CUnitFields::GetProperty(index, valueField, binding);
    const size_t slot = size_t(index - kTableRows);
    if (slot >= m_slots.size())
        return false;
    if (valueField)
        *valueField = &m_slots[slot].value;
    if (binding)
        *binding = &m_slots[slot].binding;
    return true;
}

bool CUnitActSpell::IsIntProperty(int index)
{
    if (index < kTableRows)
        return CUnitFields::IsIntProperty(index);
    return size_t(index - kTableRows) < m_slots.size();
}

// Finds a slot by the address of its value, not by the number in it, so two slots that both hold 0
// are still told apart.
int CUnitActSpell::GetPropertyIndex(const void* valueField) const
{
    const int row = CUnitFields::GetPropertyIndex(valueField);
    if (row >= 0)
        return row;
    for (size_t i = 0; i < m_slots.size(); ++i)
        if (&m_slots[i].value == valueField)
            return kTableRows + int(i);
    return 0xFF;
}

void CUnitActSpell::ListProperties(std::vector<std::string>& names, std::vector<int>& kinds) const
{
    CUnitFields::ListProperties(names, kinds);
    const std::string format = UnitServices().LoadString(kSlotNameId);
    for (size_t i = 0; i < m_slots.size(); ++i) {
        // The language's text is a format with one number, the slot's.
        std::string name = format;
        // Only the first placeholder is replaced, and slots are numbered from 0. A text without a
        // placeholder is used unchanged, which gives every slot the same name.
        if (const size_t at = name.find("%d"); at != std::string::npos)
            name.replace(at, 2, std::to_string(i));
        names.push_back(name);
        kinds.push_back(10);
    }
}

CUnitValue CUnitActSpell::GetPropertyValue(int index)
{
    // A slot's value is reported as known only at run time, even when it is unbound. Other
    // indexes, those out of range included, go to the table.
    if (index >= kTableRows && size_t(index - kTableRows) < m_slots.size())
        return CUnitValue::None(VT_RUNTIME);
    return CUnitFields::GetPropertyValue(index);
}

void CUnitActSpell::ResetSlots(size_t count)
{
    m_slots.resize(count);
    // resize touches only slots added or removed, so the ones that stay must be cleared here or
    // they would keep old values and bindings.
    for (SSlot& s : m_slots)
        s = SSlot{};
}

bool CUnitActSpell::SaveToBuffer(CByteWriter& w, CUnitSaveContext& ctx) const
{
    // Checked before the base class writes, so a refused action leaves no bytes of its own in the
    // buffer.
    if (m_slots.size() > kMaxSlots) {
        ctx.Fail("a spell action with " + std::to_string(m_slots.size()) + " slots has more than the " +
                 std::to_string(kMaxSlots) + " the panel can take");
        return false;
    }
    if (!CUnitAct::SaveToBuffer(w, ctx))
        return false;
    w.U16(kKindVersion);
    w.I32(int32_t(m_slots.size()));
    return ctx.Ok();
}

bool CUnitActSpell::LoadFromBuffer(CByteReader& r, CUnitLoadContext& ctx)
{
    if (!CUnitAct::LoadFromBuffer(r, ctx))
        return false;
    r.U16(); // every version reads the same
    const int32_t count = r.I32();
    if (!r.Ok())
        return false;
    // The count is signed, so the negative test has to come before the cast to size_t. Both tests
    // precede ResetSlots, so a damaged count cannot ask for a huge allocation.
    if (count < 0 || size_t(count) > kMaxSlots) {
        r.Fail("a spell action's slot count " + std::to_string(count) + " is outside 0 to " +
               std::to_string(kMaxSlots));
        return false;
    }
    ResetSlots(size_t(count));
    return true;
}

void CUnitActSpell::WriteDownloadRecord(CByteWriter& w, CUnitDownloadContext& ctx)
{
    m_dynamic = 255;
    WriteDownloadHead(w, ctx, kDownloadTypeCode);
    w.U8(uint8_t(m_operand));
    ctx.Binding(w, m_bindOperand);
    // The slots' values and bindings are not sent. The byte carries the count in full up to
    // kMaxSlots.
    w.U8(uint8_t(m_slots.size()));
}

bool CUnitActSpell::ShowPropertyDialog(CWnd* parent)
{
    SPropertySheetRequest request = CActionSheet::Begin(*this, "CUnitActSpell", kCaptionId, parent);
    auto page = std::make_shared<SPageSpellSetup>();
    page->choice = m_operand;
    page->slots = int(m_slots.size());
    request.AddPage("CPageSpell", std::move(page));
    CActionSheet::Run(request, *this);
    return true;
}
