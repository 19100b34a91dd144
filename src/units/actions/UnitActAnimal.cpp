/*
 * Saves, loads and downloads a rotate animation and turns its value list into text and back. The
 * records are written by hand because their shape depends on the data: the mode byte chooses
 * between a range and a counted list, and the derived kinds decide through ReadsOption and
 * SendsOption whether an option byte is present. SaveToBuffer and LoadFromBuffer must therefore
 * keep the same order, with the mode ahead of the part it selects.
 */
#include "units/actions/UnitActAnimal.h"

#include "model/UnitDownloadContext.h"
#include "model/UnitSaveContext.h"
#include "model/UnitServices.h"
#include "model/WriteBinding.h"
#include "platform/ByteReader.h"
#include "platform/ByteWriter.h"
#include "units/actions/ActionSheet.h"
#include "units/actions/RotatePageSetup.h"

#include <algorithm>
#include <cstdlib>

namespace {

using ActAnimalUnit = CUnitActAnimal;
// Value function of property 0: it ignores its arguments and reports VT_MISSING, so the second
// switch never shows a number.
CUnitValue NoValue(ActAnimalUnit&, const SUnitField<ActAnimalUnit>&) { return CUnitValue::None(VT_MISSING); }

constexpr SUnitField<ActAnimalUnit> kActAnimalFields[] = {
    {0, 68, 9, &ActAnimalUnit::m_second, &ActAnimalUnit::m_bindSecond, EFieldValue::Custom, EFieldFold::None, nullptr,
        nullptr, NoValue},
    {1, 25, 9, &ActAnimalUnit::m_operand, &ActAnimalUnit::m_bindOperand, EFieldValue::Int, EFieldFold::Int},
};

} // namespace

CUnitFieldTable<CUnitActAnimal> CUnitActAnimal::Fields() { return kActAnimalFields; }

std::string CUnitActAnimal::GetTypeName() const { return UnitServices().LoadString(kTypeNameId); }

bool CUnitActAnimal::SaveToBuffer(CByteWriter& w, CUnitSaveContext& ctx) const
{
    if (!CUnitAct::SaveToBuffer(w, ctx))
        return false;
    // Checked before the rotate fields are written: 255 values pass, 256 fail with a message. The
    // base part is already in the buffer by then.
    if (!RangeForm() && m_values.size() > kMaxValues) {
        ctx.Fail("a rotation list of " + std::to_string(m_values.size()) + " values is longer than the " +
                 std::to_string(kMaxValues) + " the panel can take");
        return false;
    }
    w.U16(kAnimalVersion);
    w.U8(uint8_t(m_flag));
    w.U8(uint8_t(m_second));
    WriteBinding(w, m_bindSecond, ctx);
    w.U16(kRotateVersion);
    w.I32(m_number);
    w.U8(uint8_t(m_optionValue));
    // Only the low byte is stored, and RangeForm tests that same byte: a mode of 257 is written as
    // 1 and takes the range branch, just as the loader will.
    w.U8(uint8_t(m_mode));
    if (RangeForm()) {
        w.I32(m_rangeStart);
        w.I32(m_rangeEnd);
    } else {
        w.I32(int32_t(m_values.size()));
        for (int32_t v : m_values)
            w.I32(v);
    }
    return ctx.Ok();
}

bool CUnitActAnimal::LoadFromBuffer(CByteReader& r, CUnitLoadContext& ctx)
{
    if (!CUnitAct::LoadFromBuffer(r, ctx))
        return false;
    r.U16(); // every version reads the same
    m_flag = r.U8();
    m_second = r.U8();
    if (!ReadBinding(r, m_bindSecond, ctx))
        return false;
    const uint16_t version = r.U16();
    m_number = r.I32();
    // Without the version test, a record lacking the option would lose its mode byte to it and
    // shift everything after.
    m_optionValue = ReadsOption(version) ? r.U8() : 0;
    m_mode = r.U8();
    if (RangeForm()) {
        m_rangeStart = r.I32();
        m_rangeEnd = r.I32();
        return r.Ok();
    }
    // Read unsigned, so a negative count turns into a huge one and fails the limit below.
    const uint32_t count = r.U32();
    if (!r.Ok())
        return false;
    if (count > kMaxValues) {
        r.Fail("a rotation list of " + std::to_string(count) + " values is longer than " +
               std::to_string(kMaxValues));
        return false;
    }
    // The buffer must still hold four bytes per value before the list is resized; 255 values need
    // 1020.
    if (!r.CanHold(count, 4))
        return false;
    m_values.assign(count, 0);
    for (int32_t& v : m_values)
        v = r.I32();
    return r.Ok();
}

void CUnitActAnimal::WriteRotateDownload(CByteWriter& w, CUnitDownloadContext& ctx, uint8_t typeCode)
{
    // Set first, since the later branches test it: 255 puts each binding right after its value,
    // anything else leaves both out and only counts their sizes at the end.
    m_dynamic = CUnitDownloadContext::DynamicFlag({&m_bindSecond, &m_bindOperand});
    WriteDownloadHead(w, ctx, typeCode);
    w.U8(uint8_t(m_second));
    if (m_dynamic == 255)
        ctx.Binding(w, m_bindSecond);
    w.U8(uint8_t(m_operand));
    if (m_dynamic == 255)
        ctx.Binding(w, m_bindOperand);
    w.U8(uint8_t(m_flag));
    if (SendsOption())
        w.U8(uint8_t(m_optionValue));
    w.I32(m_number);
    w.U8(uint8_t(m_mode));
    if (RangeForm()) {
        // The project record keeps 32 bits, the panel gets the low 16: 65535 is the largest value
        // that arrives unchanged.
        w.U16(uint16_t(m_rangeStart));
        w.U16(uint16_t(m_rangeEnd));
    } else {
        // The writer of the project refuses longer lists.
        const size_t n = std::min(m_values.size(), kMaxValues);
        w.U8(uint8_t(n));
        for (size_t i = 0; i < n; ++i)
            w.U16(uint16_t(m_values[i]));
    }
    if (m_dynamic != 255)
        ctx.CountOnly(w, size_t(GetBindingDownSize(m_bindSecond) + GetBindingDownSize(m_bindOperand)));
}

// An empty list gives an empty text, which ParseValueList reads back as the single value 0.
std::string CUnitActAnimal::ValueListText() const
{
    std::string text;
    for (size_t i = 0; i < m_values.size(); ++i) {
        if (i > 0)
            text += ',';
        text += std::to_string(m_values[i]);
    }
    return text;
}

// Cuts one item per pass and stops when no text follows a comma: "5,,7," gives 5, 0 and 7.
std::vector<int32_t> CUnitActAnimal::ParseValueList(const std::string& text)
{
    std::vector<int32_t> values;
    size_t start = 0;
    for (;;) {
        const size_t comma = text.find(',', start);
        const std::string item = text.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
        // strtoll skips leading blanks and stops at the first character that is no digit, so "
        // 12x" gives 12.
        values.push_back(int32_t(std::strtoll(item.c_str(), nullptr, 10)));
        if (comma == std::string::npos || comma + 1 >= text.size())
            break;
        start = comma + 1;
    }
    return values;
}

// Leaving out the last character ignores a trailing comma: "5,,7," counts two commas and gives 3.
// Writing the test as i + 1 also keeps an empty text from wrapping the unsigned size.
size_t CUnitActAnimal::CountValueItems(const std::string& text)
{
    size_t count = 1;
    for (size_t i = 0; i + 1 < text.size(); ++i)
        count += text[i] == ',' ? 1 : 0;
    return count;
}

bool CUnitActAnimal::ShowPropertyDialog(CWnd*)
{
    SPropertySheetRequest request = CActionSheet::Begin(*this, ClassName(), kTypeNameId, nullptr);
    auto page = std::make_shared<SPageRotateSetup>();
    page->second = m_second;
    page->flag = m_flag;
    page->option = m_optionValue;
    page->operand = m_operand;
    page->number = m_number;
    page->mode = m_mode;
    page->rangeStart = m_rangeStart;
    page->rangeEnd = m_rangeEnd;
    page->list = RangeForm() ? std::string() : ValueListText();
    request.AddPage(PageName(), std::move(page));
    CActionSheet::Run(request, *this);
    return true;
}
