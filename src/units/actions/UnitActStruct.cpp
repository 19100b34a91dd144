/*
 * Keeps a list of typed members between an operand and a trailing byte, and converts the whole to
 * and from the project record and into the panel's record. The project record has a narrow and a
 * wide form, chosen from the member values at each save. ValueBytes and TextLength hold the size
 * rules that the panel record depends on. The property methods share one numbering that shifts
 * with the length of the list, so an index or address obtained earlier must not be used after the
 * members are replaced.
 */
#include "units/actions/UnitActStruct.h"

#include "model/UnitDownloadContext.h"
#include "model/UnitSaveContext.h"
#include "model/UnitServices.h"
#include "model/WriteBinding.h"
#include "platform/ByteReader.h"
#include "platform/ByteWriter.h"
#include "units/actions/ActionSheet.h"
#include "units/actions/PositionName.h"
#include "units/actions/StructPageSetup.h"

#include <algorithm>

namespace {

constexpr int kValueKind = 10;
// A member's smallest project record: kind, value byte, an unbound binding.
constexpr size_t kMinMemberBytes = 3;

// Decides between the two record versions: 0 and 255 fit, while -1 and 256 do not.
bool FitsByte(const StructMember& m) { return m.value >= 0 && m.value <= 0xFF; }


} // namespace

std::string CUnitActStruct::GetTypeName() const { return UnitServices().LoadString(kTypeNameId); }

// Must agree with what WriteDownloadRecord writes for each kind, since the word count there is
// summed from it. A text counts its 16-bit length as well: length 5 fills 7 bytes.
int CUnitActStruct::ValueBytes(const StructMember& member)
{
    switch (member.kind) {
    case 2: return 2;
    case 3: return 4;
    case StructMember::kText: return 2 + TextLength(member);
    default: return 1;
    }
}

// Clamping keeps the written length and the number of text bytes in step: -3 becomes 0 and 70000
// becomes 65535.
int32_t CUnitActStruct::TextLength(const StructMember& member)
{
    return std::clamp(member.value, int32_t(0), kMaxTextLength);
}

bool CUnitActStruct::SaveToBuffer(CByteWriter& w, CUnitSaveContext& ctx) const
{
    if (m_members.size() > kMaxMembers) {
        ctx.Fail("A structure action holds " + std::to_string(m_members.size()) + " members; at most "
                 + std::to_string(kMaxMembers) + " can be kept.");
        return false;
    }
    if (!CUnitAct::SaveToBuffer(w, ctx))
        return false;
    // A single value outside a byte switches every member to 32 bits, as the version covers the
    // whole record. An empty list counts as fitting and is saved as version 0.
    const bool full = !std::all_of(m_members.begin(), m_members.end(), FitsByte);
    w.U16(full ? kFullValues : kByteValues);
    w.U32(uint32_t(m_members.size()));
    for (const StructMember& m : m_members) {
        w.U8(uint8_t(m.kind));
        if (full)
            w.I32(m.value);
        else
            w.U8(uint8_t(m.value));
        WriteBinding(w, m.binding, ctx);
    }
    w.U8(uint8_t(m_trailing));
    WriteBinding(w, m_bindTrailing, ctx);
    return ctx.Ok();
}

bool CUnitActStruct::LoadFromBuffer(CByteReader& r, CUnitLoadContext& ctx)
{
    if (!CUnitAct::LoadFromBuffer(r, ctx))
        return false;
    const uint16_t version = r.U16();
    // A later version could have another layout, so it is refused rather than read as one of the
    // two known here.
    if (r.Ok() && version > kFullValues) {
        r.Fail("The structure action's record version " + std::to_string(version) + " is not known.");
        return false;
    }
    const uint32_t count = r.U32();
    // The count is tested against the bytes left before the list is allocated. With 20 bytes left,
    // 20 / 3 allows 6 members and a count of 7 is refused. Version 1 members are larger, so for
    // them this is only a first limit, and running short shows up in the reads below.
    if (r.Ok() && (count > kMaxMembers || count > r.Remaining() / kMinMemberBytes)) {
        r.Fail("The structure action's member count " + std::to_string(count) + " is not possible.");
        return false;
    }
    // After a failed read the count means nothing, so the list is emptied; the final return then
    // reports the failure.
    m_members.assign(r.Ok() ? count : 0, StructMember{});
    for (StructMember& m : m_members) {
        m.kind = r.U8();
        if (r.Ok() && m.kind >= StructMember::kKindCount) {
            r.Fail("A structure member has the unknown kind " + std::to_string(m.kind) + ".");
            return false;
        }
        // Version 0 values come back as 0 to 255; only version 1 can hold a negative one.
        m.value = version >= kFullValues ? r.I32() : r.U8();
        ReadBinding(r, m.binding, ctx);
    }
    m_trailing = r.U8();
    ReadBinding(r, m_bindTrailing, ctx);
    return r.Ok();
}

void CUnitActStruct::WriteDownloadRecord(CByteWriter& w, CUnitDownloadContext& ctx)
{
    m_dynamic = 255;
    WriteDownloadHead(w, ctx, kDownloadTypeCode);
    w.U8(uint8_t(m_members.size()));
    w.U8(uint8_t(m_operand));
    ctx.Binding(w, m_bindOperand);
    int bytes = 0;
    for (const StructMember& m : m_members) {
        // Kinds count from 0 in the unit and from 1 in the panel's record.
        w.U8(uint8_t(m.kind + 1));
        switch (m.kind) {
        case 2: w.U16(uint16_t(m.value)); break;
        case 3: w.I32(m.value); break;
        case StructMember::kText: {
            const int32_t length = TextLength(m);
            w.U16(uint16_t(length));
            // The member stores a length but no characters, so the text is sent as that many
            // copies of one fixed byte.
            for (int32_t i = 0; i < length; ++i)
                w.U8(0x65);
            break;
        }
        default: w.U8(uint8_t(m.value)); break;
        }
        ctx.Binding(w, m.binding);
        bytes += ValueBytes(m);
    }
    // Rounds an odd total up to whole words: members of 1, 2 and 4 bytes give 7, and (7 + 1) >> 1
    // is 4. Kinds and bindings are not part of the sum.
    w.U8(uint8_t((bytes + 1) >> 1));
    w.U8(uint8_t(m_trailing));
    ctx.Binding(w, m_bindTrailing);
}

int CUnitActStruct::GetPropertyCount() const { return int(m_members.size()) + 2; }

// With three members, index 0 is the operand, 1 to 3 the members and 4 the trailing byte. Both
// outputs may be null, which IsIntProperty uses to test an index alone. Member addresses point
// into the vector and end when it is reassigned.
bool CUnitActStruct::GetProperty(int index, void** valueField, CUnitBinding** binding)
{
    int32_t* field = nullptr;
    CUnitBinding* b = nullptr;
    const int n = int(m_members.size());
    if (index == 0) {
        field = &m_operand;
        b = &m_bindOperand;
    } else if (index >= 1 && index <= n) {
        field = &m_members[size_t(index - 1)].value;
        b = &m_members[size_t(index - 1)].binding;
    } else if (index == n + 1) {
        field = &m_trailing;
        b = &m_bindTrailing;
    } else {
        return false;
    }
    if (valueField)
        *valueField = field;
    if (binding)
        *binding = b;
    return true;
}

int CUnitActStruct::GetPropertyIndex(const void* valueField) const
{
    if (valueField == &m_operand)
        return 0;
    for (size_t i = 0; i < m_members.size(); ++i)
        if (valueField == &m_members[i].value)
            return int(i) + 1;
    if (valueField == &m_trailing)
        return int(m_members.size()) + 1;
    return -1;
}

// Names are pushed in index order, so a name's place in the list is its property index.
void CUnitActStruct::ListProperties(std::vector<std::string>& names, std::vector<int>& kinds) const
{
    names.clear();
    kinds.clear();
    names.push_back(UnitServices().LoadString(kOperandNameId));
    for (size_t i = 0; i < m_members.size(); ++i)
        names.push_back(PositionName(kMemberNameId, int(i)));
    names.push_back(UnitServices().LoadString(kTrailingNameId));
    kinds.assign(names.size(), kValueKind);
}

CUnitValue CUnitActStruct::GetPropertyValue(int index)
{
    const int n = int(m_members.size());
    if (index == 0 || (index >= 1 && index <= n)) {
        const CUnitBinding& b = index == 0 ? m_bindOperand : m_members[size_t(index - 1)].binding;
        CUnitValue bound = ResolveBinding(b);
        // Any code other than VT_NONE settles the answer, so a binding whose value is missing or
        // known only at run time is reported as such and does not fall back to the stored
        // constant.
        if (bound.Code() != VT_NONE)
            return bound;
        if (index == 0)
            return CUnitValue::Int(m_operand);
        const StructMember& m = m_members[size_t(index - 1)];
        switch (m.kind) {
        case 0:
        case 1: return CUnitValue::U8(uint8_t(m.value));
        // The value is cut to the width of its kind: 70000 in a 16-bit member reads as 4464.
        case 2: return CUnitValue::U16(uint16_t(m.value));
        default: return CUnitValue::U32(uint32_t(m.value));
        }
    }
    if (index == n + 1)
        return CUnitValue::None(VT_RUNTIME);
    return CUnitValue::None(VT_MISSING);
}

void CUnitActStruct::FoldConstantBindings()
{
    FoldOperand(m_operand, m_bindOperand, false);
    for (StructMember& m : m_members)
        if (m.kind != StructMember::kText)
            FoldIntBinding(m.binding, m.value);
}

void CUnitActStruct::SetMembers(const std::vector<StructMember>& members)
{
    // Runs before the list is replaced, because the old bindings are what tell which variables may
    // have to go. A variable is compared by address, so a new member keeps it only by pointing to
    // the same unit.
    for (const StructMember& old : m_members) {
        CUnit* variable = old.binding.variable;
        if (!variable)
            continue;
        const bool kept = std::any_of(members.begin(), members.end(),
                                      [&](const StructMember& m) { return m.binding.variable == variable; });
        if (kept)
            continue;
        // m_vars owns the unit, so erasing the entry deletes it. The old member's pointer is stale
        // from here until the assignment below drops it.
        erase_if(m_vars, [&](const std::unique_ptr<CUnit>& v) { return v.get() == variable; });
    }
    m_members = members;
}

bool CUnitActStruct::ShowPropertyDialog(CWnd* parent)
{
    SPropertySheetRequest request = CActionSheet::Begin(*this, "CUnitActStruct", kCaptionId, parent);
    auto page = std::make_shared<SPageStructSetup>();
    // The page gets the operand and the members; the trailing byte is not handed to it.
    page->operand = m_operand;
    page->members = m_members;
    request.AddPage("CPageStruct", std::move(page));
    CActionSheet::Run(request, *this);
    return true;
}
