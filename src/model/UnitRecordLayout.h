#pragma once

#include "model/DownEncoders.h"
#include "model/PanelSettings.h"
#include "model/Text16Record.h"
#include "model/Unit.h"
#include "model/UnitDownloadContext.h"
#include "model/UnitFieldTable.h"
#include "model/UnitPageExchange.h"
#include "model/UnitSaveContext.h"
#include "model/WriteBinding.h"
#include "platform/ByteReader.h"
#include "platform/ByteWriter.h"

#include <algorithm>
#include <array>
#include <climits>
#include <concepts>
#include <cstdint>
#include <span>
#include <string>
#include <type_traits>

// Record layouts beside the field table: where a class's records are plain
// sequences, it states them once as lists of items, and one generic
// SaveToBuffer, LoadFromBuffer and WriteDownloadRecord (and the copies to and
// from its page's setup struct) follow from them.
//
// How a class uses it:
//
//   // UnitActFor.h
//   class CUnitActFor final : public CUnitLayouts<CUnitActFor, CUnitAct>
//   {
//   public:
//       static CUnitFieldTable<CUnitActFor> Fields();      // the properties
//       static CUnitRecordLayout<CUnitActFor> Record();    // after the base's record
//       static SDownloadLayout<CUnitActFor> Download();    // the whole download record
//       static CUnitPageExchange<CUnitActFor, SPageForSetup> Page();
//       ...
//   };
//
//   // UnitActFor.cpp
//   namespace {
//   using U = CUnitActFor;
//   using R = RecordItem<U>;
//   constexpr SRecordItem<U> kRecord[] = {
//       R::Version(U::kKindVersion), R::I32(&U::m_second), R::I32(&U::m_third), R::Binding(&U::m_bindSecond),
//   };
//   using D = DownloadItem<U>;
//   constexpr SDownloadItem<U> kDownload[] = {
//       D::I32(&U::m_operand, &U::m_bindOperand), D::I32(&U::m_second, &U::m_bindSecond), D::I32(&U::m_third),
//   };
//   constexpr SPagePair<U, SPageForSetup> kPage[] = {
//       {&U::m_operand, &SPageForSetup::first}, {&U::m_second, &SPageForSetup::second}, ...
//   };
//   } // namespace
//   CUnitRecordLayout<U> U::Record() { return kRecord; }
//   SDownloadLayout<U> U::Download() { return {U::kDownloadTypeCode, EDownDynamic::Bound, kDownload}; }
//   CUnitPageExchange<U, SPageForSetup> U::Page() { return kPage; }
//
// Rules:
// - Record(): the items this class appends to its base's project record, in
//   order. The base's record is written and read first. A Version item writes
//   its version word; reading, it keeps the stored word for the items marked
//   Since(v), which are read only from that stored version on (older records
//   leave the member as it is). Integer items write the member in their
//   width and read it back zero-extended; a Fixed item writes its value and
//   reads past it. An integer item may name one element of an array of nine
//   32-bit numbers ({&U::m_array, i}). Texts are cleared before reading;
//   Text is the 32-bit counted form, Text16 a 16-bit count that counts the
//   zero, Text8Z the same with a count byte, TextZ the characters up to a
//   zero; a text read with a count ends at its first zero. AtMost(limit)
//   refuses a longer text: the save fails with the limit's message, and so
//   does the load where the limit names a load message. Since(v, value) sets
//   the member to `value` when the record is older.
// - Download(): the whole download record of the class. The head (type code,
//   dynamic flag, the base part) is written first: the flag is 255 when one
//   of the items' bindings is bound (Bound), always 255 (Always) or always 0
//   (Never). An item with a binding writes it after the value while the flag
//   is 255; a Counts item's binding only counts for the flag. A Hook item
//   writes a part that a base class shares (its own record writer). An item
//   marked When(test) is there only while the test holds for the unit (its
//   binding counts for the flag only then); a class whose modes send records
//   that differ throughout states Download(unit) instead, which returns one
//   of a few constexpr layouts. Text8 sends a count byte and at most 255
//   characters; Text16 and Text8Z send their count (which counts the zero),
//   the characters cut to the item's AtMost limit (else to what the count
//   can say) and a zero.
// - Page(): the members copied into the page's setup struct before the sheet
//   opens (ToPage) and back from it when the page applies (FromPage); see
//   UnitPageExchange.h.
// - Only what a class states itself is used: a class that states no Record()
//   of its own keeps its base's record, one without Download() its base's
//   download writer. A class whose record leaves out its base's part names
//   the class it follows as `using RecordBase = ...;`. Classes whose records
//   depend on their data (counts of items, byte runs, forms chosen by the
//   values) write those by hand, as before.

// The storage form of one record or download item.
enum class ERecordForm : uint8_t {
    I32,     // 32 bits
    U32,     // 32 bits
    U16,     // the low 16 bits
    U8,      // the low byte
    Double,  // 8 bytes
    Text,    // a 32-bit count and the bytes (project record)
    Binding, // the binding (project record: the save form; download: the download form)
    Version, // the class's version word (project record)
    Panel,   // a number in the panel's value width (download record)
    Color,   // a colour: u32 read back as a panel colour (project record), the panel's colour form (download)

    // Texts in the other forms records keep them:
    Text16, // a 16-bit count that counts the zero, the bytes, a zero (project and download record)
    TextZ,  // the bytes up to the first zero, and a zero (project record)
    Text8,  // a count byte and at most 255 bytes, no zero (download record)
    Text8Z, // a count byte that counts the zero, the bytes, a zero (project and download record)
};

// The most characters a count byte that counts the zero can say.
constexpr size_t kMaxText8Z = 0xFE;

// The longest text an item keeps, and what the save fails with for a longer
// one; where the reader refuses a longer text too, what the load fails with.
// The messages are given the text's length.
struct STextLimit
{
    size_t most = 0;
    std::string (*saveError)(size_t length) = nullptr;
    std::string (*loadError)(size_t length) = nullptr; // none: read as it is
};

// A typed pointer to the member an item writes.
template <class U> class CRecordMember
{
public:
    using Array9 = std::array<int32_t, 9>;

    constexpr CRecordMember() = default;
    constexpr CRecordMember(int32_t U::* p) : m_i32(p) {}
    constexpr CRecordMember(uint32_t U::* p) : m_u32(p) {}
    constexpr CRecordMember(uint16_t U::* p) : m_u16(p) {}
    constexpr CRecordMember(uint8_t U::* p) : m_u8(p) {}
    constexpr CRecordMember(double U::* p) : m_double(p) {}
    constexpr CRecordMember(std::string U::* p) : m_string(p) {}
    constexpr CRecordMember(CUnitBinding U::* p) : m_binding(p) {}
    // Element `element` of an array of nine 32-bit numbers.
    constexpr CRecordMember(Array9 U::* p, int element) : m_array9(p), m_element(element) {}

    constexpr bool IsSet() const
    {
        return m_i32 || m_u32 || m_u16 || m_u8 || m_double || m_string || m_binding || m_array9;
    }
    // Whether the item writes the member a page edits.
    constexpr bool Names(const CPageMember<U>& m) const
    {
        return (m.I32() && m.I32() == m_i32) || (m.U8() && m.U8() == m_u8) ||
               (m.Array() && m.Array() == m_array9 && m.Element() == m_element);
    }
    // The member as a 32-bit number (integer members only).
    int32_t Get(const U& u) const
    {
        if (m_i32)
            return u.*m_i32;
        if (m_array9)
            return (u.*m_array9)[size_t(m_element)];
        if (m_u32)
            return int32_t(u.*m_u32);
        if (m_u16)
            return u.*m_u16;
        if (m_u8)
            return u.*m_u8;
        return 0;
    }
    void Set(U& u, uint32_t v) const
    {
        if (m_i32)
            u.*m_i32 = int32_t(v);
        else if (m_array9)
            (u.*m_array9)[size_t(m_element)] = int32_t(v);
        else if (m_u32)
            u.*m_u32 = v;
        else if (m_u16)
            u.*m_u16 = uint16_t(v);
        else if (m_u8)
            u.*m_u8 = uint8_t(v);
    }
    double& Double(U& u) const { return u.*m_double; }
    double Double(const U& u) const { return u.*m_double; }
    std::string& Text(U& u) const { return u.*m_string; }
    const std::string& Text(const U& u) const { return u.*m_string; }
    CUnitBinding& Binding(U& u) const { return u.*m_binding; }
    const CUnitBinding& Binding(const U& u) const { return u.*m_binding; }

private:
    int32_t U::* m_i32 = nullptr;
    uint32_t U::* m_u32 = nullptr;
    uint16_t U::* m_u16 = nullptr;
    uint8_t U::* m_u8 = nullptr;
    double U::* m_double = nullptr;
    std::string U::* m_string = nullptr;
    CUnitBinding U::* m_binding = nullptr;
    Array9 U::* m_array9 = nullptr;
    int m_element = 0;
};

// One item of a project record.
template <class U> struct SRecordItem
{
    ERecordForm form = ERecordForm::I32;
    CRecordMember<U> member; // none: a fixed value
    uint32_t fixed = 0;      // Version: the version written; a fixed value
    uint16_t since = 0;      // read only from this stored version on
    bool hasFallback = false; // older records set the member to `fallback`
    uint32_t fallback = 0;
    const STextLimit* limit = nullptr; // a text item's longest length
    bool (*check)(uint32_t value, CByteReader& r) = nullptr; // refuses a value read (fails the reader)

    constexpr SRecordItem Since(uint16_t version) const
    {
        SRecordItem item = *this;
        item.since = version;
        return item;
    }
    constexpr SRecordItem Since(uint16_t version, uint32_t olderValue) const
    {
        SRecordItem item = Since(version);
        item.hasFallback = true;
        item.fallback = olderValue;
        return item;
    }
    // A text item that keeps at most `l.most` characters (a constant of
    // static storage).
    constexpr SRecordItem AtMost(const STextLimit& l) const
    {
        SRecordItem item = *this;
        item.limit = &l;
        return item;
    }
    // Reading, `refuse` is asked about the value read (a number or the
    // version word) and fails the reader when the value cannot be kept.
    constexpr SRecordItem Check(bool (*refuse)(uint32_t value, CByteReader& r)) const
    {
        SRecordItem item = *this;
        item.check = refuse;
        return item;
    }
};

template <class U> using CUnitRecordLayout = std::span<const SRecordItem<U>>;

// The items of a project record, named by form.
template <class U> struct RecordItem
{
    using Item = SRecordItem<U>;
    static constexpr Item Version(uint16_t v) { return {ERecordForm::Version, {}, v}; }
    static constexpr Item I32(CRecordMember<U> m) { return {ERecordForm::I32, m}; }
    static constexpr Item U32(CRecordMember<U> m) { return {ERecordForm::U32, m}; }
    static constexpr Item U16(CRecordMember<U> m) { return {ERecordForm::U16, m}; }
    static constexpr Item U8(CRecordMember<U> m) { return {ERecordForm::U8, m}; }
    static constexpr Item Double(double U::* m) { return {ERecordForm::Double, m}; }
    static constexpr Item Text(std::string U::* m) { return {ERecordForm::Text, m}; }
    static constexpr Item Text16(std::string U::* m) { return {ERecordForm::Text16, m}; }
    static constexpr Item TextZ(std::string U::* m) { return {ERecordForm::TextZ, m}; }
    static constexpr Item Text8Z(std::string U::* m) { return {ERecordForm::Text8Z, m}; }
    static constexpr Item Binding(CUnitBinding U::* m) { return {ERecordForm::Binding, m}; }
    // A value every record holds in the form's width.
    static constexpr Item Fixed(ERecordForm form, uint32_t value) { return {form, {}, value}; }
};

// How a download record's dynamic flag is decided.
enum class EDownDynamic : uint8_t {
    Bound,  // 255 when one of the items' bindings is bound, else 0
    Always, // always 255
    Never,  // always 0
};

// One item of a download record.
template <class U> struct SDownloadItem
{
    enum class EKind : uint8_t { Value, Counts, Hook };

    EKind kind = EKind::Value;
    ERecordForm form = ERecordForm::I32; // I32, U32, U16, U8 or Panel
    CRecordMember<U> member;             // the value (none: valueOf, else `fixed`)
    CUnitBindingPtr<U> binding;          // written after the value while the flag is 255
    bool bound = false;                  // the item has a binding
    uint32_t fixed = 0;
    int32_t (*valueOf)(const U&) = nullptr;                         // a value worked out from the unit
    void (*hook)(U&, CByteWriter&, CUnitDownloadContext&) = nullptr; // Hook: a shared part
    bool (*when)(const U&) = nullptr; // the item is there only while this holds
    const STextLimit* limit = nullptr; // a text item's longest length: longer texts are cut

    // The item is written, and its binding counts for the flag, only while
    // `test` holds for the unit (a field one mode sends).
    constexpr SDownloadItem When(bool (*test)(const U&)) const
    {
        SDownloadItem item = *this;
        item.when = test;
        return item;
    }
    bool IsIn(const U& u) const { return !when || when(u); }
    // A text item that sends at most `l.most` characters (a constant of
    // static storage).
    constexpr SDownloadItem AtMost(const STextLimit& l) const
    {
        SDownloadItem item = *this;
        item.limit = &l;
        return item;
    }
};

template <class U> struct SDownloadLayout
{
    uint8_t code = 0; // the download type code
    EDownDynamic dynamic = EDownDynamic::Bound;
    std::span<const SDownloadItem<U>> items;
    uint8_t (*codeOf)(const U&) = nullptr; // a type code that depends on the unit
};

// The items of a download record, named by form; a binding given with a
// value follows it while the record is dynamic.
template <class U> struct DownloadItem
{
    using Item = SDownloadItem<U>;
    using Kind = typename Item::EKind;
    static constexpr Item Of(ERecordForm form, CRecordMember<U> m, CUnitBindingPtr<U> b, bool bound)
    {
        return {Kind::Value, form, m, b, bound};
    }
    static constexpr Item I32(CRecordMember<U> m) { return Of(ERecordForm::I32, m, {}, false); }
    static constexpr Item I32(CRecordMember<U> m, CUnitBindingPtr<U> b) { return Of(ERecordForm::I32, m, b, true); }
    static constexpr Item U32(CRecordMember<U> m) { return Of(ERecordForm::U32, m, {}, false); }
    static constexpr Item U16(CRecordMember<U> m) { return Of(ERecordForm::U16, m, {}, false); }
    static constexpr Item U16(CRecordMember<U> m, CUnitBindingPtr<U> b) { return Of(ERecordForm::U16, m, b, true); }
    static constexpr Item U8(CRecordMember<U> m) { return Of(ERecordForm::U8, m, {}, false); }
    static constexpr Item U8(CRecordMember<U> m, CUnitBindingPtr<U> b) { return Of(ERecordForm::U8, m, b, true); }
    // A number in the panel's value width (a coordinate).
    static constexpr Item Panel(CRecordMember<U> m, CUnitBindingPtr<U> b) { return Of(ERecordForm::Panel, m, b, true); }
    // A value worked out from the unit, with the binding of its source.
    static constexpr Item Computed(ERecordForm form, int32_t (*f)(const U&))
    {
        Item item{};
        item.form = form;
        item.valueOf = f;
        return item;
    }
    static constexpr Item Computed(ERecordForm form, int32_t (*f)(const U&), CUnitBindingPtr<U> b)
    {
        Item item{Kind::Value, form, {}, b, true};
        item.valueOf = f;
        return item;
    }
    static constexpr Item Fixed(ERecordForm form, uint32_t value) { return {Kind::Value, form, {}, {}, false, value}; }
    // A text as a count byte and its first 255 characters.
    static constexpr Item Text8(std::string U::* m) { return Of(ERecordForm::Text8, m, {}, false); }
    static constexpr Item Text8(std::string U::* m, CUnitBindingPtr<U> b) { return Of(ERecordForm::Text8, m, b, true); }
    // A text as its count (which counts the zero), its characters up to the
    // item's limit and a zero.
    static constexpr Item Text16(std::string U::* m, CUnitBindingPtr<U> b)
    {
        return Of(ERecordForm::Text16, m, b, true);
    }
    static constexpr Item Text8Z(std::string U::* m) { return Of(ERecordForm::Text8Z, m, {}, false); }
    // A binding that counts for the flag but is written elsewhere (a hook).
    static constexpr Item Counts(CUnitBindingPtr<U> b) { return {Kind::Counts, ERecordForm::Binding, {}, b, true}; }
    static constexpr Item Hook(void (*f)(U&, CByteWriter&, CUnitDownloadContext&))
    {
        Item item{};
        item.kind = Kind::Hook;
        item.hook = f;
        return item;
    }
};

// The items of `a`, then those of `b` (a class adding items to its base's).
template <class T, size_t A, size_t B>
constexpr std::array<T, A + B> JoinItems(const std::array<T, A>& a, const std::array<T, B>& b)
{
    std::array<T, A + B> out{};
    for (size_t i = 0; i < A; ++i)
        out[i] = a[i];
    for (size_t i = 0; i < B; ++i)
        out[A + i] = b[i];
    return out;
}

namespace UnitRecord {

void WriteForm(CByteWriter& w, ERecordForm form, uint32_t v);
uint32_t ReadForm(CByteReader& r, ERecordForm form);

// Texts in the forms Text, Text16, Text8Z, TextZ (project record) and
// Text8, Text16, Text8Z (download record). A save or load refused by the
// limit, or a Text16 or Text8Z text longer than its count can say, fails the
// context or the reader; the download cuts the text instead.
bool SaveText(CByteWriter& w, ERecordForm form, const std::string& text, const STextLimit* limit,
              CUnitSaveContext& ctx);
bool LoadText(CByteReader& r, ERecordForm form, std::string& out, const STextLimit* limit);
void WriteText8(CByteWriter& w, const std::string& text);
void WriteDownloadText(CByteWriter& w, ERecordForm form, const std::string& text, const STextLimit* limit);

constexpr bool IsText(ERecordForm form)
{
    return form == ERecordForm::Text || form == ERecordForm::Text16 || form == ERecordForm::TextZ ||
           form == ERecordForm::Text8 || form == ERecordForm::Text8Z;
}

// False (with the context failed) when a text is refused.
template <class U> bool Save(const U& u, CUnitRecordLayout<U> layout, CByteWriter& w, CUnitSaveContext& ctx)
{
    for (const SRecordItem<U>& item : layout) {
        switch (item.form) {
        case ERecordForm::Double: w.Double(item.member.Double(u)); break;
        case ERecordForm::Binding: WriteBinding(w, item.member.Binding(u), ctx); break;
        default:
            if (IsText(item.form)) {
                if (!SaveText(w, item.form, item.member.Text(u), item.limit, ctx))
                    return false;
            } else {
                WriteForm(w, item.form, item.member.IsSet() ? uint32_t(item.member.Get(u)) : item.fixed);
            }
            break;
        }
    }
    return true;
}

template <class U> bool Load(U& u, CUnitRecordLayout<U> layout, CByteReader& r, CUnitLoadContext& ctx)
{
    uint16_t version = 0;
    for (const SRecordItem<U>& item : layout) {
        if (item.since > version) {
            if (item.hasFallback)
                item.member.Set(u, item.fallback);
            continue;
        }
        switch (item.form) {
        case ERecordForm::Version:
            version = r.U16();
            if (item.check && r.Ok() && !item.check(version, r))
                return false;
            break;
        case ERecordForm::Double: item.member.Double(u) = r.Double(); break;
        case ERecordForm::Text:
        case ERecordForm::Text16:
        case ERecordForm::Text8Z:
        case ERecordForm::TextZ:
            if (!LoadText(r, item.form, item.member.Text(u), item.limit))
                return false;
            break;
        case ERecordForm::Binding:
            if (!u.ReadBinding(r, item.member.Binding(u), ctx))
                return false;
            break;
        default: {
            uint32_t v = ReadForm(r, item.form);
            if (item.check && r.Ok() && !item.check(v, r))
                return false;
            if (item.form == ERecordForm::Color)
                CUnit::ToPanelColor(v);
            if (item.member.IsSet())
                item.member.Set(u, v);
            break;
        }
        }
    }
    return r.Ok();
}

// What reading the record back does to the numbers it holds: the widths the
// forms keep, and colours become panel colours. The member-wise copy of a
// unit (CUnit::Clone) does it instead of the reader.
template <class U> void KeepAsRead(U& u, CUnitRecordLayout<U> layout)
{
    for (const SRecordItem<U>& item : layout) {
        if (!item.member.IsSet())
            continue;
        switch (item.form) {
        case ERecordForm::U16: item.member.Set(u, uint16_t(item.member.Get(u))); break;
        case ERecordForm::U8: item.member.Set(u, uint8_t(item.member.Get(u))); break;
        case ERecordForm::Color: {
            uint32_t v = uint32_t(item.member.Get(u));
            CUnit::ToPanelColor(v);
            item.member.Set(u, v);
            break;
        }
        default: break;
        }
    }
}

// The dynamic flag the layout gives the unit now.
template <class U> int32_t DynamicFlag(U& u, const SDownloadLayout<U>& layout)
{
    if (layout.dynamic != EDownDynamic::Bound)
        return layout.dynamic == EDownDynamic::Always ? 255 : 0;
    for (const SDownloadItem<U>& item : layout.items)
        if (item.bound && item.IsIn(u) && item.binding.Of(u).IsBound())
            return 255;
    return 0;
}

// The items after the head.
template <class U>
void WriteDownloadItems(U& u, const SDownloadLayout<U>& layout, CByteWriter& w, CUnitDownloadContext& ctx)
{
    using Kind = typename SDownloadItem<U>::EKind;
    for (const SDownloadItem<U>& item : layout.items) {
        if (item.kind == Kind::Counts || !item.IsIn(u))
            continue;
        if (item.kind == Kind::Hook) {
            item.hook(u, w, ctx);
            continue;
        }
        const bool text = IsText(item.form);
        const uint32_t v = text                  ? 0
                           : item.member.IsSet() ? uint32_t(item.member.Get(u))
                           : item.valueOf        ? uint32_t(item.valueOf(u))
                                                 : item.fixed;
        if (text)
            WriteDownloadText(w, item.form, item.member.Text(u), item.limit);
        else if (item.form == ERecordForm::Panel)
            ctx.Value(w, int32_t(v));
        else if (item.form == ERecordForm::Color)
            ctx.Color(w, v);
        else
            WriteForm(w, item.form, v);
        if (item.bound && u.m_dynamic == 255)
            ctx.Binding(w, item.binding.Of(u));
    }
}

} // namespace UnitRecord

// The class whose project record a class's own items follow: its base, or
// the class it names as `RecordBase` (a record that leaves out a part its
// base writes, such as an action that keeps no action part).
template <class Self, class Base> struct SRecordBaseOf
{
    using Type = Base;
};
template <class Self, class Base>
    requires requires { typename Self::RecordBase; }
struct SRecordBaseOf<Self, Base>
{
    using Type = typename Self::RecordBase;
};

// The glue: a unit class derives from CUnitLayouts<Itself, Base> (instead of
// CUnitFields<Itself, Base>) and gets, besides the property operations, the
// project record from its Record() and the download record from its
// Download() (or Download(unit), which chooses among a few layouts by the
// unit's state), where it states them itself.
template <class Self, class Base> class CUnitLayouts : public CUnitFields<Self, Base>
{
public:
    using CUnitFields<Self, Base>::CUnitFields;

    bool SaveToBuffer(CByteWriter& w, CUnitSaveContext& ctx) const override
    {
        using RecordBase = typename SRecordBaseOf<Self, Base>::Type;
        if (!RecordBase::SaveToBuffer(w, ctx))
            return false;
        if constexpr (HasRecord())
            return UnitRecord::Save(Me(), Self::Record(), w, ctx) && ctx.Ok();
        return true;
    }
    bool LoadFromBuffer(CByteReader& r, CUnitLoadContext& ctx) override
    {
        using RecordBase = typename SRecordBaseOf<Self, Base>::Type;
        if (!RecordBase::LoadFromBuffer(r, ctx))
            return false;
        if constexpr (HasRecord())
            return UnitRecord::Load(Me(), Self::Record(), r, ctx);
        return true;
    }
    void FinishCopy() override
    {
        using RecordBase = typename SRecordBaseOf<Self, Base>::Type;
        RecordBase::FinishCopy();
        if constexpr (HasRecord())
            UnitRecord::KeepAsRead(Me(), Self::Record());
    }
    void WriteDownloadRecord(CByteWriter& w, CUnitDownloadContext& ctx) override
    {
        if constexpr (HasDownload() || HasDownloadOf()) {
            SDownloadLayout<Self> layout;
            if constexpr (HasDownloadOf())
                layout = Self::Download(Me());
            else
                layout = Self::Download();
            this->m_dynamic = UnitRecord::DynamicFlag(Me(), layout);
            this->WriteDownloadHead(w, ctx, layout.codeOf ? layout.codeOf(Me()) : layout.code);
            UnitRecord::WriteDownloadItems(Me(), layout, w, ctx);
        } else {
            Base::WriteDownloadRecord(w, ctx);
        }
    }

private:
    // Asked where the class is complete (in the bodies above), never while
    // it is being defined.
    static constexpr bool HasRecord()
    {
        return requires {
            { Self::Record() } -> std::same_as<CUnitRecordLayout<Self>>;
        };
    }
    static constexpr bool HasDownload()
    {
        return requires {
            { Self::Download() } -> std::same_as<SDownloadLayout<Self>>;
        };
    }
    static constexpr bool HasDownloadOf()
    {
        return requires(const Self& unit) {
            { Self::Download(unit) } -> std::same_as<SDownloadLayout<Self>>;
        };
    }
    Self& Me() { return static_cast<Self&>(*this); }
    const Self& Me() const { return static_cast<const Self&>(*this); }
};

// ---- Items the shape and data units add ----
// A unit class names its items through UnitItem<U> / UnitDownItem<U>, which
// hold every item above and these:
// - record: Color (a colour kept as u32 and read back as a panel colour);
// - download: GeometryDownload<U>() (the four geometry items), Color (the
//   panel's colour form, with or without its binding),
//   Panel without a binding (a size the panel never takes from a source) and
//   U32 with a binding.
template <class U> struct UnitItem : RecordItem<U>
{
    using Item = SRecordItem<U>;
    static constexpr Item Color(uint32_t U::* m) { return {ERecordForm::Color, m}; }
};

// x, y, height and width in the panel's value width, each with its binding:
// the geometry most unit download records start with.
template <class U> constexpr std::array<SDownloadItem<U>, 4> GeometryDownload()
{
    using D = DownloadItem<U>;
    return {D::Panel(&U::m_x, &U::m_bindX), D::Panel(&U::m_y, &U::m_bindY), D::Panel(&U::m_height, &U::m_bindHeight),
            D::Panel(&U::m_width, &U::m_bindWidth)};
}

template <class U> struct UnitDownItem : DownloadItem<U>
{
    using Item = SDownloadItem<U>;
    using DownloadItem<U>::Panel;
    static constexpr Item Color(uint32_t U::* m) { return DownloadItem<U>::Of(ERecordForm::Color, m, {}, false); }
    static constexpr Item Color(uint32_t U::* m, CUnitBindingPtr<U> b)
    {
        return DownloadItem<U>::Of(ERecordForm::Color, m, b, true);
    }
    static constexpr Item Panel(CRecordMember<U> m) { return DownloadItem<U>::Of(ERecordForm::Panel, m, {}, false); }
    using DownloadItem<U>::U32;
    static constexpr Item U32(CRecordMember<U> m, CUnitBindingPtr<U> b)
    {
        return DownloadItem<U>::Of(ERecordForm::U32, m, b, true);
    }
};

// ---- What a page may store ----
// A number typed into a page reaches the unit as typed or not at all: the
// page is given, with its setup, the values each number can take, and
// refuses any other with a message naming the field. The values come from
// where the unit keeps the member: its type (a byte), the property its field
// table makes of it (an 8- or 16-bit value) and the widths its project and
// download records write it in (a number in the panel's value width takes
// what the current panel's width holds), so that the save and the compile
// hold the same limits the page checks.
//
// A class whose download record is written by hand names the members it
// writes narrower than 32 bits once, as items of their forms:
//
//   static std::span<const SDownloadItem<CUnitTable>> DownloadWidths();
//   // {D::U16(&U::m_rowCount), D::Panel(&U::m_setting2), ...}
//
// Only the limits read them; the record is still written by its own code.
namespace UnitRecord {

// The values a form keeps as they are; false for a form that keeps every
// 32-bit number.
constexpr bool FormRange(ERecordForm form, long long& low, long long& high)
{
    switch (form) {
    case ERecordForm::U8: low = 0, high = 0xFF; return true;
    case ERecordForm::U16: low = 0, high = 0xFFFF; return true;
    default: return false;
    }
}

struct SMemberLimit
{
    bool narrowed = false; // narrower than a 32-bit number
    long long low = INT32_MIN;
    long long high = INT32_MAX;
    std::string name; // of the property the field table makes of the member
};

// The limit of a whole-number member of the unit `u` (of its class A).
template <class A> SMemberLimit MemberLimit(const A& u, const CPageMember<A>& m)
{
    SMemberLimit l;
    if (!m.IsWhole())
        return l;
    auto narrow = [&l](long long low, long long high) {
        l.low = std::max(l.low, low);
        l.high = std::min(l.high, high);
        l.narrowed = true;
    };
    if (m.IsByte())
        narrow(0, 0xFF);
    if constexpr (requires { A::Fields(); }) {
        for (const auto& row : A::Fields()) {
            if (!m.I32() || row.value.template I32As<A>() != m.I32())
                continue;
            if (l.name.empty())
                l.name = row.name.Load();
            if (row.answer == EFieldValue::U8)
                narrow(0, 0xFF);
            else if (row.answer == EFieldValue::U16)
                narrow(0, 0xFFFF);
        }
    }
    long long low = 0, high = 0;
    if constexpr (requires {
                      { A::Record() } -> std::same_as<CUnitRecordLayout<A>>;
                  }) {
        for (const SRecordItem<A>& item : A::Record())
            if (item.member.Names(m) && FormRange(item.form, low, high))
                narrow(low, high);
    }
    auto downloadItems = [&](std::span<const SDownloadItem<A>> items) {
        for (const SDownloadItem<A>& item : items) {
            if (!item.member.Names(m))
                continue;
            if (item.form == ERecordForm::Panel ? PanelValueRange(PanelSettings(), low, high)
                                                : FormRange(item.form, low, high))
                narrow(low, high);
        }
    };
    if constexpr (requires {
                      { A::Download() } -> std::same_as<SDownloadLayout<A>>;
                  })
        downloadItems(A::Download().items);
    if constexpr (requires {
                      { A::Download(u) } -> std::same_as<SDownloadLayout<A>>;
                  })
        downloadItems(A::Download(u).items);
    if constexpr (requires {
                      { A::DownloadWidths() } -> std::same_as<std::span<const SDownloadItem<A>>>;
                  })
        downloadItems(A::DownloadWidths());
    return l;
}

// Gives `setup` the limit of `shown`, its copy of the unit's member `m`,
// where a page's setup is filled by hand rather than by ToPage.
template <class A, class S> void LimitShown(const A& u, const CPageMember<A>& m, S& setup, const void* shown)
{
    const SMemberLimit l = MemberLimit(u, m);
    if (l.narrowed)
        setup.SetLimit(shown, l.low, l.high, l.name);
}

// Copies the members the pairs name into the setup, and gives the setup the
// limits of the numbers it shows. The unit may be of a class derived from
// the one the pairs name; its own layouts give the limits.
template <class U, class S, class A>
    requires std::derived_from<A, U>
void ToPage(const A& u, CUnitPageExchange<U, S> pairs, S& setup)
{
    for (const SPagePair<U, S>& pair : pairs)
        pair.ToPage(u, setup);
    for (const SPagePair<U, S>& pair : pairs) {
        const CPageMember<S>& shown = pair.SetupMember();
        // A number, or a text the page reads as the number it stands for.
        if (!shown.IsWhole() && !(shown.IsText() && pair.Converts()))
            continue;
        const CPageMember<A> member = pair.UnitMember().template As<A>();
        if (!member.IsWhole())
            continue;
        const SMemberLimit l = MemberLimit(u, member);
        if (l.narrowed || shown.IsText())
            setup.SetLimit(shown.Address(setup), l.low, l.high, l.name);
    }
}

} // namespace UnitRecord
