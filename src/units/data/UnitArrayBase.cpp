/*
 * Keeps the element table of an array unit and carries it through editing, saving, loading and
 * downloading. Each element is a byte vector with a binding; text elements share the width
 * m_elementLength, while the other kinds hold a 4-byte number. Loading therefore needs the kind
 * and the length before the elements. Replacing the table first removes the variables its bindings
 * refer to from m_vars. For a download, m_dynamic must be settled before the head and the elements
 * are written.
 */
#include "units/data/UnitArrayBase.h"

#include "model/PagePosActCommonSetup.h"
#include "model/UnitAct.h"
#include "model/UnitDownloadContext.h"
#include "model/UnitLoadContext.h"
#include "model/UnitSaveContext.h"
#include "model/UnitServices.h"
#include "model/Wnd.h"
#include "model/WriteBinding.h"
#include "platform/ByteReader.h"
#include "platform/ByteWriter.h"
#include "platform/CodePage.h"
#include "platform/PropertySheetService.h"
#include "platform/WinText.h"
#include "units/data/DataPageSetups.h"

#include <QObject>
#include <QRect>

#include <algorithm>
#include <cstdlib>
#include <cstring>

const char* const CUnitArrayBase::kKindNames[KindCount] = {
    "COLOR", "COORD", "MULTISTATE", "LINESTYLE", "LINEWIDTH", "ALIGNHOR", "ALIGNVER", "ENUM",
    "TEXT",  "BOOL",  "INT",        "ASC",       "FONT",      "TEXTMODE", "TEXTTYPE", "INDEX",
};

CUnitArrayBase::~CUnitArrayBase() = default;

// ---- the element table -----------------------------------------------------------------

void CUnitArrayBase::DeleteElementVariables()
{
    // Variables are matched by address, and one not found in m_vars is left alone. Erasing
    // destroys the unit but leaves the pointer in the item's binding, so the items have to be
    // replaced straight afterwards, as Resize and LoadElements do.
    for (const ArrayItem& item : m_items) {
        if (!item.binding.variable)
            continue;
        auto it = std::find_if(m_vars.begin(), m_vars.end(),
                               [&](const std::unique_ptr<CUnit>& v) { return v.get() == item.binding.variable; });
        if (it != m_vars.end())
            m_vars.erase(it);
    }
}

int CUnitArrayBase::Resize(int count, int kind)
{
    // A result of 0 means the table was not touched, either because nothing would change or
    // because the count or kind is out of range. Any real change discards all old values and
    // bindings.
    if (count == int(m_items.size()) && kind == m_elementKind)
        return 0;
    if (count < 0 || count > kMaxCount || kind < 0 || kind >= KindCount)
        return 0;
    DeleteElementVariables();
    m_items.clear();
    m_elementKind = kind;
    m_items.resize(size_t(count));
    // Text gets at least one byte, so even with length 0 an element has room for its terminator.
    const size_t size = kind == KindText ? size_t(std::max(1, m_elementLength)) : 4;
    for (ArrayItem& item : m_items)
        item.value.assign(size, 0);
    return 1;
}

int CUnitArrayBase::SetElement(int index, const void* value)
{
    if (index < 0 || size_t(index) >= m_items.size() || !value)
        return 0;
    ArrayItem& item = m_items[size_t(index)];
    // For these kinds `value` must point to at least 4 readable bytes; for text it must be a
    // zero-terminated string.
    if (!IsText()) {
        item.value.resize(4);
        std::memcpy(item.value.data(), value, 4);
        return 1;
    }
    const char* text = static_cast<const char*>(value);
    // The terminator is counted, so "ABC" needs 4 bytes.
    const size_t n = std::strlen(text) + 1;
    if (n > size_t(kMaxElementLength))
        return 0;
    // A longer text widens the whole table, since all text elements share one width: with length
    // 3, setting "HELLO" makes it 6 and pads the others with zeros. A shorter text never narrows
    // it.
    if (int32_t(n) > m_elementLength) {
        m_elementLength = int32_t(n);
        for (ArrayItem& other : m_items)
            if (!other.value.empty())
                other.value.resize(n, 0);
    }
    // Clearing the full width first keeps the tail of a longer previous text from surviving behind
    // the new one.
    item.value.assign(size_t(m_elementLength), 0);
    std::memcpy(item.value.data(), text, n);
    return 1;
}

std::string CUnitArrayBase::ElementText(size_t i) const
{
    if (i >= m_items.size())
        return {};
    const ArrayItem& item = m_items[i];
    if (IsText()) {
        // Stops at the first zero byte, or at the end of the stored bytes when there is none.
        const auto end = std::find(item.value.begin(), item.value.end(), uint8_t(0));
        return std::string(item.value.begin(), end);
    }
    const std::vector<uint8_t> bytes = ElementBytes(item, 4);
    int32_t v = 0;
    std::memcpy(&v, bytes.data(), 4);
    return std::to_string(v);
}

int CUnitArrayBase::DownloadElementSize() const
{
    // This is the width in the download only; in memory and in the project record the kinds other
    // than text keep 4 bytes.
    switch (m_elementKind) {
    case KindText:
        return m_elementLength;
    case KindInt:
    case KindIndex:
        return 4;
    default:
        return 1;
    }
}

uint8_t CUnitArrayBase::SizeCode() const
{
    // For text, 5 is a marker and not a width, which travels separately in the table head. For the
    // other kinds the code equals DownloadElementSize, so the two methods must change together.
    return IsText() ? 5 : (m_elementKind == KindInt || m_elementKind == KindIndex) ? 4 : 1;
}

std::vector<uint8_t> CUnitArrayBase::ElementBytes(const ArrayItem& item, size_t size) const
{
    // Gives exactly `size` bytes: shorter values are padded with zeros and longer ones cut.
    // Callers can then copy 4 bytes out of the result even when an element stores fewer.
    std::vector<uint8_t> bytes(size, 0);
    std::copy_n(item.value.begin(), std::min(size, item.value.size()), bytes.begin());
    return bytes;
}

// ---- properties ---------------------------------------------------------------------------

bool CUnitArrayBase::GetElementProperty(int i, void** valueField, CUnitBinding** binding)
{
    if (i < 0 || size_t(i) >= m_items.size())
        return false;
    // This is the address of the byte vector itself, not of its data. ElementPropertyOf recognises
    // an element by that same address, so the pointer is good only until the table is replaced.
    if (valueField)
        *valueField = &m_items[size_t(i)].value;
    if (binding)
        *binding = &m_items[size_t(i)].binding;
    return true;
}

int CUnitArrayBase::ElementPropertyOf(const void* valueField) const
{
    for (size_t i = 0; i < m_items.size(); ++i)
        if (valueField == &m_items[i].value)
            return int(i);
    return -1;
}

CUnitValue CUnitArrayBase::ElementPropertyValue(int i) const
{
    // The caller must have checked the index.
    const ArrayItem& item = m_items[size_t(i)];
    CUnitValue bound = ResolveBinding(item.binding);
    // A bound element answers with its source's result even when that is no value; the stored
    // bytes speak only for an unbound one.
    if (bound.Code() != VT_NONE || item.binding.IsBound())
        return bound;
    if (IsText()) {
        const std::vector<uint8_t> bytes = ElementBytes(item, item.value.size());
        const auto end = std::find(bytes.begin(), bytes.end(), uint8_t(0));
        return CUnitValue::Text(std::string(bytes.begin(), end));
    }
    const std::vector<uint8_t> bytes = ElementBytes(item, 4);
    int32_t v = 0;
    std::memcpy(&v, bytes.data(), 4);
    return CUnitValue::Int(v);
}

void CUnitArrayBase::ListElements(std::vector<std::string>& names, std::vector<int>& kinds) const
{
    const std::string format = UnitServices().LoadString(kElementNameId);
    for (size_t i = 0; i < m_items.size(); ++i) {
        // Without a format string the bare position serves as the name, counted from 0.
        names.push_back(CWinText::Format(format.empty() ? "%d" : format.c_str(), int(i)));
        kinds.push_back(7);
    }
}

// ---- project record -----------------------------------------------------------------------

void CUnitArrayBase::SaveTable(CByteWriter& w, CUnitSaveContext& ctx) const
{
    w.U8(uint8_t(m_elementKind));
    w.I32(int32_t(m_items.size()));
    // The length is written for text only, and LoadLength reads it under the same condition, after
    // the kind is known.
    if (IsText())
        w.I32(m_elementLength);
    const size_t size = IsText() ? size_t(std::max(0, m_elementLength)) : 4;
    for (const ArrayItem& item : m_items) {
        // Every element is brought to the common width, since the loader reads that many bytes per
        // element and no length of its own is stored.
        const std::vector<uint8_t> bytes = ElementBytes(item, size);
        w.Bytes(bytes.data(), bytes.size());
        WriteBinding(w, item.binding, ctx);
    }
}

bool CUnitArrayBase::LoadKind(CByteReader& r)
{
    const uint8_t kind = r.U8();
    // The range is judged only after a good read, so a record that ends early is not reported as
    // an unknown kind.
    if (r.Ok() && kind >= KindCount) {
        r.Fail("array element kind " + std::to_string(kind) + " is unknown");
        return false;
    }
    m_elementKind = kind;
    return r.Ok();
}

bool CUnitArrayBase::LoadLength(CByteReader& r)
{
    // Other kinds have no length in the record, and m_elementLength keeps its earlier value.
    if (!IsText())
        return true;
    const int32_t length = r.I32();
    if (r.Ok() && (length < 0 || length > kMaxElementLength)) {
        r.Fail("array text length " + std::to_string(length) + " is out of range");
        return false;
    }
    m_elementLength = length;
    return r.Ok();
}

bool CUnitArrayBase::LoadElements(CByteReader& r, CUnitLoadContext& ctx, int32_t count, bool bindings)
{
    if (!r.Ok())
        return false;
    if (count < 0 || count > kMaxCount) {
        r.Fail("array element count " + std::to_string(count) + " is out of range");
        return false;
    }
    // Ten text elements of length 6 with bindings need at least 10 * (6 + 4) = 100 bytes. The
    // check runs before the old table is dropped and the new one allocated, so a count the record
    // cannot hold changes neither.
    const size_t size = IsText() ? size_t(m_elementLength) : 4;
    // Each element takes its value and, with bindings, at least 4 bytes more.
    if (!r.CanHold(uint64_t(count), std::max<size_t>(1, size + (bindings ? 4 : 0))))
        return false;
    DeleteElementVariables();
    m_items.assign(size_t(count), ArrayItem{});
    for (ArrayItem& item : m_items) {
        // Text of length 0 still gets a one-byte buffer holding zero, and nothing is read for it.
        item.value.assign(std::max<size_t>(size, 1), 0);
        if (size > 0 && !r.Bytes(item.value.data(), size))
            return false;
        if (bindings && !ReadBinding(r, item.binding, ctx))
            return false;
    }
    return r.Ok();
}

bool CUnitArrayBase::LoadTable(CByteReader& r, CUnitLoadContext& ctx, bool bindings)
{
    if (!LoadKind(r))
        return false;
    // The count stands before the text length in the record, so it is read here and held until
    // LoadElements checks its range.
    const int32_t count = r.I32();
    return LoadLength(r) && LoadElements(r, ctx, count, bindings);
}

// ---- download record ---------------------------------------------------------------------

int32_t CUnitArrayBase::TableDynamicFlag(std::initializer_list<const CUnitBinding*> extra) const
{
    int32_t flag = CUnitDownloadContext::DynamicFlag(extra);
    // One bound element makes the whole record dynamic, because the flag covers the table and not
    // single elements.
    for (const ArrayItem& item : m_items)
        if (item.binding.IsBound())
            flag = 255;
    return flag;
}

void CUnitArrayBase::WriteTableHead(CByteWriter& w, CUnitDownloadContext& ctx) const
{
    w.U8(SizeCode());
    // Length, count and index are each cut to their low 16 bits here.
    w.U16(uint16_t(m_elementLength));
    w.U16(uint16_t(m_items.size()));
    w.U16(uint16_t(m_arrayIndex));
    if (m_dynamic == 255)
        ctx.Binding(w, m_indexBinding);
}

void CUnitArrayBase::WriteElements(CByteWriter& w, CUnitDownloadContext& ctx) const
{
    const size_t size = size_t(std::max(0, DownloadElementSize()));
    for (const ArrayItem& item : m_items) {
        // A 1-byte element is the low byte of the stored 4-byte value.
        const std::vector<uint8_t> bytes = ElementBytes(item, size);
        w.Bytes(bytes.data(), bytes.size());
        // In a dynamic record each element is followed by its binding, whether or not that element
        // is bound.
        if (m_dynamic == 255)
            ctx.Binding(w, item.binding);
    }
}

// ---- compile step ---------------------------------------------------------------------------

void CUnitArrayBase::FoldConstantBindings()
{
    // Only the index: the table and the elements stay as they are.
    int code = VT_NONE;
    const int32_t value = GetBindingInt(m_indexBinding, &code);
    // A value known now moves into m_arrayIndex and the binding goes. With no value or a missing
    // source the binding goes too, and the stored index stands. Any other code, such as a value
    // known only on the panel, leaves the index bound.
    if (code == VT_INT) {
        m_arrayIndex = value;
        m_indexBinding.Clear();
    } else if (code == VT_NONE || code == VT_MISSING) {
        m_indexBinding.Clear();
    }
}

// ---- editor ---------------------------------------------------------------------------------

void CUnitArrayBase::Draw(CDC* dc, bool)
{
    if (dc && m_display)
        CUnitAct::DrawFramedLabel(*dc, *this);
}

void CUnitArrayBase::EndTrack(CWnd*, int, int, int* trackMode)
{
    for (const auto& child : m_subUnits) {
        // Each child works on its own copy of the mode. This method sets the mode to 0 when it
        // ends, so a child doing the same on a shared one would hide the create mode from its
        // siblings and from the test below.
        int mode = trackMode ? *trackMode : 0;
        child->EndTrack(nullptr, 0, 0, &mode);
    }
    if (trackMode && *trackMode == kTrackCreate) {
        // Just placed: the top-left of the drawn rectangle, the size of the label.
        m_x = std::min(m_x, m_x + m_width);
        // A rectangle dragged upwards has a negative height: y 50 with height -20 becomes y 30.
        // This has to happen before the height is replaced.
        m_y = std::min(m_y, m_y + m_height);
        const SUnitServices& services = UnitServices();
        // The text measuring service is optional; without it the unit keeps the size drawn, made
        // positive.
        if (services.measureText) {
            const QSize extent = services.measureText(GetTypeName());
            m_width = extent.width();
            m_height = extent.height();
        } else {
            m_width = std::abs(m_width);
            m_height = std::abs(m_height);
        }
    }
    CommitGeometry();
    if (trackMode)
        *trackMode = 0;
}

// Dragging a handle changes nothing for an array unit.
void CUnitArrayBase::TrackResize(CWnd*, QPoint, QPoint, int) {}

bool CUnitArrayBase::ShowPropertyDialog(CWnd* parent)
{
    SPropertySheetRequest request;
    request.sheet = GetRuntimeClass();
    request.caption = CCodePage::ToQString(UnitServices().LoadString(kSheetCaptionId));
    request.subject = this;
    request.owner = dynamic_cast<QObject*>(parent);
    auto page = std::make_shared<SPageArraySetup>();
    page->index = m_arrayIndex;
    page->count = int(m_items.size());
    page->kind = m_elementKind;
    // The page gets the elements as text copies, so it holds no pointers into m_items.
    for (size_t i = 0; i < m_items.size(); ++i)
        page->elements.push_back(ElementText(i));
    request.AddPage("CPageArray", std::move(page));
    request.AddPage("CPagePosActCommon", SPagePosActCommonSetup::Of(*this));
    CPropertySheetService::Show(request);
    return true;
}
