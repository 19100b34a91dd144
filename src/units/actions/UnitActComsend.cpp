/*
 * Keeps a line of comma-separated items for a serial port and turns it into raw bytes when the
 * download record is written. Folding a text source rewrites it as single-character items in the
 * same line, so typed and folded texts go through the one parser. The parser stops at 255 bytes,
 * which lets the record hold the count in one byte. Project saving and the property page work on
 * the text itself, not on the parsed bytes.
 */
#include "units/actions/UnitActComsend.h"

#include "model/Text16Record.h"
#include "model/UnitDownloadContext.h"
#include "model/UnitSaveContext.h"
#include "model/UnitServices.h"
#include "model/WriteBinding.h"
#include "platform/ByteReader.h"
#include "platform/ByteWriter.h"
#include "units/actions/ActionSheet.h"
#include "units/actions/ComsendPageSetup.h"

#include <cstdio>
#include <cstring>

namespace {

using ActComsendUnit = CUnitActComsend;

// A text source becomes the send text, one item per character; an unbound
// binding or a missing source is cleared; anything else stays for the panel.
void FoldText(ActComsendUnit& u, const SUnitField<ActComsendUnit>&)
{
    int type = VT_NONE;
    const std::string text = CUnit::GetBindingString(u.m_bindText, &type);
    if (type == VT_TEXT) {
        // Splitting keeps the source literal: "0x41" becomes "0,x,4,1" and is sent as four
        // characters, where the unsplit item would be the single byte 0x41.
        u.m_sendText = ActComsendUnit::SplitIntoItems(text);
        u.m_bindText.Clear();
    } else if (type == VT_NONE || type == VT_MISSING) {
        u.m_bindText.Clear();
    }
}

// The send text uses a custom fold because a plain copy of the source would let its commas and 0x
// prefixes be read as item syntax.
constexpr SUnitField<ActComsendUnit> kActComsendFields[] = {
    ActComsendUnit::OperandField<ActComsendUnit>(ActComsendUnit::kPortNameId),
    {1, ActComsendUnit::kTextNameId, 10, &ActComsendUnit::m_sendText, &ActComsendUnit::m_bindText, EFieldValue::Text,
        EFieldFold::Custom, nullptr, nullptr,
     nullptr, FoldText},
};

std::string SendTextTooLong(size_t length)
{
    return "a send text of " + std::to_string(length) + " characters is longer than the " +
           std::to_string(ActComsendUnit::kMaxText) + " a project can keep";
}
constexpr STextLimit kSendTextLimit{ActComsendUnit::kMaxText, SendTextTooLong};

using ActComsendRecItem = RecordItem<ActComsendUnit>;
// The item order is the order in the saved record, so moving an entry changes the project format.
constexpr SRecordItem<ActComsendUnit> kActComsendRecord[] = {
    ActComsendRecItem::Version(ActComsendUnit::kKindVersion),
    ActComsendRecItem::Text16(&ActComsendUnit::m_sendText).AtMost(kSendTextLimit),
    ActComsendRecItem::Binding(&ActComsendUnit::m_bindText)};

// One byte of a hexadecimal item ("%x" after the prefix: digits up to the
// first other character, none gives 0).
uint8_t HexItem(const std::string& item)
{
    unsigned value = 0;
    if (std::sscanf(item.c_str(), "%x", &value) != 1)
        value = 0;
    // Only the low eight bits are kept, so "0x141" gives 0x41.
    return uint8_t(value);
}

} // namespace

CUnitFieldTable<CUnitActComsend> CUnitActComsend::Fields() { return kActComsendFields; }
CUnitRecordLayout<CUnitActComsend> CUnitActComsend::Record() { return kActComsendRecord; }

std::string CUnitActComsend::GetTypeName() const { return UnitServices().LoadString(kTypeNameId); }

int CUnitActComsend::ParseByteText(uint8_t* out) const { return ParseByteText(m_sendText, out); }

// A null `out` only counts, with the same limit and result. "0x41,BC" gives the three bytes 41 42
// 43, and an empty text gives 0.
int CUnitActComsend::ParseByteText(const std::string& text, uint8_t* out)
{
    size_t count = 0;
    size_t start = 0;
    bool full = false;
    while (!full) {
        const size_t comma = text.find(',', start);
        const std::string item = text.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
        // The prefix must open the item, as spaces are not skipped: in "A, 0x42" the second item
        // is sent as the five characters " 0x42".
        if (item.size() >= 2 && item[0] == '0' && (item[1] == 'x' || item[1] == 'X')) {
            if (count < kMaxBytes) {
                if (out)
                    out[count] = HexItem(item);
                ++count;
            } else {
                full = true;
            }
        } else {
            // An item without the prefix may hold several characters, each becoming one byte. An
            // empty item between two commas adds nothing.
            for (char c : item) {
                if (count == kMaxBytes) {
                    // The break leaves only the inner loop; the flag is what ends the outer one.
                    full = true;
                    break;
                }
                if (out)
                    out[count] = uint8_t(c);
                ++count;
            }
        }
        // A text that ends with a comma has no empty item after it.
        if (comma == std::string::npos || comma + 1 >= text.size())
            break;
        start = comma + 1;
    }
    return int(count);
}

std::string CUnitActComsend::SplitIntoItems(const std::string& text)
{
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        // The comma goes before every character but the first, so "AB" becomes "A,B" and a single
        // character stays as it is.
        if (i > 0)
            out += ',';
        out += text[i];
    }
    return out;
}

void CUnitActComsend::WriteDownloadRecord(CByteWriter& w, CUnitDownloadContext& ctx)
{
    // One flag covers both bindings, so at 255 both are written, each after its own value. It is
    // set first because the branches below depend on it.
    m_dynamic = CUnitDownloadContext::DynamicFlag({&m_bindOperand, &m_bindText});
    WriteDownloadHead(w, ctx, kDownloadTypeCode);
    w.U8(uint8_t(m_operand));
    if (m_dynamic == 255)
        ctx.Binding(w, m_bindOperand);
    uint8_t bytes[kMaxBytes];
    // The buffer has room for kMaxBytes, the parser's own limit, so the count fits the byte
    // written next.
    const int n = ParseByteText(bytes);
    w.U8(uint8_t(n));
    w.Bytes(bytes, size_t(n));
    if (m_dynamic == 255)
        ctx.Binding(w, m_bindText);
    else
        ctx.CountOnly(w, size_t(GetBindingDownSize(m_bindOperand) + GetBindingDownSize(m_bindText)));
}

namespace {
using ActComsendUnit = CUnitActComsend;
constexpr SPagePair<ActComsendUnit, SPageComsendSetup> kActComsendPages[] = {
    {&ActComsendUnit::m_sendText, &SPageComsendSetup::text},
    {&ActComsendUnit::m_operand, &SPageComsendSetup::port},
};
} // namespace

CUnitPageExchange<CUnitActComsend, SPageComsendSetup> CUnitActComsend::Page() { return kActComsendPages; }

bool CUnitActComsend::ShowPropertyDialog(CWnd* parent)
{
    SPropertySheetRequest request = CActionSheet::Begin(*this, "CUnitActComsend", kTypeNameId, parent);
    auto page = std::make_shared<SPageComsendSetup>();
    UnitRecord::ToPage(*this, Page(), *page);
    // The page is filled before this call because the move leaves the local pointer empty.
    request.AddPage("CPageComsend", std::move(page));
    CActionSheet::Run(request, *this);
    return true;
}
