/*
 * Keeps the two operands of a data assignment as texts and turns them into bytes for the panel or
 * into values for the PC. The width decides between a number of 1, 2 or 4 bytes and a text of
 * m_length bytes, and ByteCount is the one place that settles this size. WriteDownloadRecord gets
 * both constants from ConstantBytes, which uses ConvertText for numbers. The property rows reach
 * OperandValue and FoldSecondOperand through small adapter functions.
 */
#include "units/actions/UnitActDataAssign.h"

#include "model/UnitDownloadContext.h"
#include "model/UnitSaveContext.h"
#include "model/UnitServices.h"
#include "model/UnitValue.h"
#include "model/WriteBinding.h"
#include "platform/ByteReader.h"
#include "platform/ByteWriter.h"
#include "units/actions/ActionSheet.h"
#include "units/actions/DataPageSetups.h"
#include "units/actions/OperandText.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// The 32 bits a constant text stands for in one format. A text that does
// not convert gives 0, as atoi does for the decimal format.
uint32_t ConvertText(const std::string& text, int32_t format)
{
    switch (format) {
    case COperandText::kHex: {
        unsigned v = 0;
        // sscanf returns the number of items it converted, so any result but 1 means that the text
        // held no number.
        return std::sscanf(text.c_str(), "%x", &v) == 1 ? v : 0u;
    }
    case COperandText::kFloat: {
        float f = 0;
        if (std::sscanf(text.c_str(), "%f", &f) != 1)
            f = 0;
        // Copies the bit pattern instead of converting the number: the text 1.0 gives 0x3F800000,
        // not 1.
        uint32_t bits;
        std::memcpy(&bits, &f, sizeof bits);
        return bits;
    }
    case COperandText::kUnsigned: {
        unsigned v = 0;
        return std::sscanf(text.c_str(), "%u", &v) == 1 ? v : 0u;
    }
    default:
        // A negative number keeps its two's complement bits, so -1 becomes 0xFFFFFFFF.
        return uint32_t(std::atoi(text.c_str()));
    }
}

using ActDataAssignUnit = CUnitActDataAssign;

// Takes the text and the binding from the row, so one function serves both operands.
CUnitValue ValueOf(ActDataAssignUnit& u, const SUnitField<ActDataAssignUnit>& row)
{
    return u.OperandValue(row.value.StringField(u), row.binding.Of(u));
}
void FoldSecond(ActDataAssignUnit& u, const SUnitField<ActDataAssignUnit>&) { u.FoldSecondOperand(); }

constexpr auto kValue = EFieldValue::Custom;
// The first operand pairs its own text with the inherited operand binding. Its row has no fold,
// while the second row folds through FoldSecond.
constexpr SUnitField<ActDataAssignUnit> kActDataAssignFields[] = {
    {0, ActDataAssignUnit::kFirstNameId, ActDataAssignUnit::kOperandKind, &ActDataAssignUnit::m_first,
        &ActDataAssignUnit::m_bindOperand, kValue, EFieldFold::None, nullptr, nullptr,
     ValueOf},
    {1, ActDataAssignUnit::kSecondNameId, ActDataAssignUnit::kOperandKind, &ActDataAssignUnit::m_second,
        &ActDataAssignUnit::m_bindSecond, kValue, EFieldFold::Custom, nullptr,
     nullptr, ValueOf, FoldSecond},
};

using ActDataAssignRecItem = RecordItem<ActDataAssignUnit>;
// The second operand is stored ahead of the first, the reverse of the download. The first
// operand's binding has no item here.
constexpr SRecordItem<ActDataAssignUnit> kActDataAssignRecord[] = {
    ActDataAssignRecItem::Version(ActDataAssignUnit::kAssignVersion),
    ActDataAssignRecItem::U8(&ActDataAssignUnit::m_width), ActDataAssignRecItem::TextZ(&ActDataAssignUnit::m_second),
    ActDataAssignRecItem::Binding(&ActDataAssignUnit::m_bindSecond),
    ActDataAssignRecItem::TextZ(&ActDataAssignUnit::m_first), ActDataAssignRecItem::U8(&ActDataAssignUnit::m_length)};

} // namespace

CUnitFieldTable<CUnitActDataAssign> CUnitActDataAssign::Fields() { return kActDataAssignFields; }
CUnitRecordLayout<CUnitActDataAssign> CUnitActDataAssign::Record() { return kActDataAssignRecord; }

int CUnitActDataAssign::ByteCount() const
{
    switch (m_width) {
    case kByte: return 1;
    case kWord: return 2;
    case kLong: return 4;
    default: return m_length;
    }
}

std::vector<uint8_t> CUnitActDataAssign::ConstantBytes(const std::string& text) const
{
    const size_t count = size_t(ByteCount());
    std::vector<uint8_t> bytes(count, 0);
    // The comparison relies on the numeric widths being ordered below kText. A text longer than
    // the length is cut.
    if (m_width >= kText) {
        // A first text shorter than the length is padded with zero bytes.
        std::copy_n(text.begin(), std::min(count, text.size()), bytes.begin());
        return bytes;
    }
    const uint32_t bits = ConvertText(text, m_format);
    // Writes the lowest byte first and drops the bits above the width: decimal 258 gives 02 01 as
    // a word and 02 as a byte.
    for (size_t i = 0; i < count; ++i)
        bytes[i] = uint8_t(bits >> (8 * i));
    return bytes;
}

void CUnitActDataAssign::WriteDownloadRecord(CByteWriter& w, CUnitDownloadContext& ctx)
{
    // One flag covers both operands: at 255 both bindings are written, each after its constant,
    // and otherwise neither is. It must be set before the tests below.
    m_dynamic = CUnitDownloadContext::DynamicFlag({&m_bindOperand, &m_bindSecond});
    WriteDownloadHead(w, ctx, kDownloadCode);
    w.U8(m_width);
    w.U8(uint8_t(m_format));
    // This one count holds for both operands, since ConstantBytes sizes its result by ByteCount
    // too.
    w.U8(uint8_t(ByteCount()));
    const std::vector<uint8_t> first = ConstantBytes(m_first);
    w.Bytes(first.data(), first.size());
    if (m_dynamic == 255)
        ctx.Binding(w, m_bindOperand);
    const std::vector<uint8_t> second = ConstantBytes(m_second);
    w.Bytes(second.data(), second.size());
    if (m_dynamic == 255)
        ctx.Binding(w, m_bindSecond);
}

// The first operand is where the panel writes: its binding always stays.
void CUnitActDataAssign::FoldSecondOperand()
{
    int code = VT_NONE;
    if (m_width >= kText) {
        std::string text = GetBindingString(m_bindSecond, &code);
        if (code == VT_TEXT) {
            // The length is taken before the move empties the text. Both operands share it, so the
            // first text is padded or cut to the new length as well.
            m_length = uint8_t(text.size());
            m_second = std::move(text);
            m_bindSecond.Clear();
            return;
        }
    } else {
        const int32_t value = GetBindingInt(m_bindSecond, &code);
        if (code == VT_INT) {
            // The number is written so that ConvertText can read it back: 255 becomes ff in the
            // hexadecimal format. The longest result, -2147483648, needs 12 characters with its
            // terminator.
            char text[16];
            std::snprintf(text, sizeof text, m_format == COperandText::kHex ? "%x" : "%d", value);
            m_second = text;
            m_bindSecond.Clear();
            return;
        }
    }
    // A binding that resolves to nothing is dropped and the constant text stays. Any other code,
    // such as VT_RUNTIME, leaves the binding in place.
    if (code == VT_NONE || code == VT_MISSING)
        m_bindSecond.Clear();
}

CUnitValue CUnitActDataAssign::OperandValue(const std::string& text, const CUnitBinding& binding) const
{
    CUnitValue v = ResolveBinding(binding);
    // Any other code is passed on as it is, so the constant is used just when the binding gives
    // VT_NONE.
    if (v.Code() != VT_NONE)
        return v;
    const int32_t number = std::atoi(text.c_str()); // whatever the format
    switch (m_width) {
    // The casts keep the low bits, so 300 as a byte gives 44.
    case kByte: return CUnitValue::U8(uint8_t(number));
    case kWord: return CUnitValue::U16(uint16_t(number));
    case kLong: return CUnitValue::U32(uint32_t(number));
    case kText: return CUnitValue::Text(std::string_view(text).substr(0, m_length));
    default: return CUnitValue::None(VT_NONE);
    }
}

namespace {
using ActDataAssignUnit = CUnitActDataAssign;
// Both operands are already texts, so they are paired directly and need no format conversion.
constexpr SPagePair<ActDataAssignUnit, SPageAssignSetup> kActDataAssignPages[] = {
    {&ActDataAssignUnit::m_width, &SPageAssignSetup::width},
    {&ActDataAssignUnit::m_second, &SPageAssignSetup::second},
    {&ActDataAssignUnit::m_length, &SPageAssignSetup::length},
    {&ActDataAssignUnit::m_first, &SPageAssignSetup::first},
    {&ActDataAssignUnit::m_format, &SPageAssignSetup::format},
};
} // namespace

CUnitPageExchange<CUnitActDataAssign, SPageAssignSetup> CUnitActDataAssign::Page() { return kActDataAssignPages; }

bool CUnitActDataAssign::ShowPropertyDialog(CWnd* parent)
{
    SPropertySheetRequest request = CActionSheet::Begin(*this, "CUnitActDataAssign", kCaptionId, parent);
    auto page = std::make_shared<SPageAssignSetup>();
    UnitRecord::ToPage(*this, Page(), *page);
    request.AddPage("CPageAssign", std::move(page));
    CActionSheet::Run(request, *this);
    return true;
}
