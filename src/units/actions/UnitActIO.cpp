#include "units/actions/UnitActIO.h"

#include "model/TemplatePluginRegistry.h"
#include "model/Text16Record.h"
#include "model/UnitDownloadContext.h"
#include "model/UnitSaveContext.h"
#include "model/WriteBinding.h"
#include "platform/ByteReader.h"
#include "platform/ByteWriter.h"

#include <algorithm>

// The project record after the action part:
//   u16 IO version 0; option byte 1, option byte 2 (u8 each); number 1 (i32)
//   and its binding; the 16-bit number as an i32; the entry count (u16), each
//   entry as its name's length with the zero (u8), the name and its zero,
//   the value (u32); extra flag (u8), extra values 1 and 2 (u16 each); the
//   bound byte (u8) and its binding; mode (u8), number 2 (i32) and its
//   binding; the text's length with the zero (u16), the text and its zero.
// Each kind then appends its own version word and fields.

bool CUnitActIO::ShowPropertyDialog(CWnd* parent)
{
    // The plug-in the installation names for template type 65535, else the
    // one built into the program.
    if (CUnit::ShowPropertyDialog(parent))
        return true;
    return ShowTemplatePluginDialog(kBuiltInLibrary, *this, parent);
}

bool CUnitActIO::SaveToBuffer(CByteWriter& w, CUnitSaveContext& ctx) const
{
    if (!CUnitAct::SaveToBuffer(w, ctx))
        return false;
    if (m_entries.size() > kMaxEntries) {
        ctx.Fail("an export or import action with " + std::to_string(m_entries.size()) +
                 " entries has more than the " + std::to_string(kMaxEntries) + " the panel can take");
        return false;
    }
    for (const SEntry& e : m_entries)
        if (e.name.size() > kMaxEntryName) {
            ctx.Fail("an entry name of " + std::to_string(e.name.size()) + " characters is longer than the " +
                     std::to_string(kMaxEntryName) + " the panel can take");
            return false;
        }
    if (m_text.size() > kMaxText) {
        ctx.Fail("a text of " + std::to_string(m_text.size()) + " characters is longer than the " +
                 std::to_string(kMaxText) + " a project can keep");
        return false;
    }
    w.U16(kIOVersion);
    w.U8(uint8_t(m_option1));
    w.U8(uint8_t(m_option2));
    w.I32(m_number1);
    WriteBinding(w, m_bindNumber1, ctx);
    w.I32(m_number16);
    w.U16(uint16_t(m_entries.size()));
    for (const SEntry& e : m_entries) {
        w.U8(uint8_t(e.name.size() + 1));
        w.Bytes(e.name);
        w.U8(0);
        w.U32(e.value);
    }
    w.U8(uint8_t(m_extraFlag));
    w.U16(uint16_t(m_extra1));
    w.U16(uint16_t(m_extra2));
    w.U8(uint8_t(m_boundByte));
    WriteBinding(w, m_bindBoundByte, ctx);
    w.U8(uint8_t(m_mode));
    w.I32(m_number2);
    WriteBinding(w, m_bindNumber2, ctx);
    WriteText16(w, m_text);
    return ctx.Ok();
}

bool CUnitActIO::LoadFromBuffer(CByteReader& r, CUnitLoadContext& ctx)
{
    if (!CUnitAct::LoadFromBuffer(r, ctx))
        return false;
    r.U16(); // every version reads the same
    m_option1 = r.U8();
    m_option2 = r.U8();
    m_number1 = r.I32();
    if (!ReadBinding(r, m_bindNumber1, ctx))
        return false;
    m_number16 = r.I32();
    const uint16_t count = r.U16();
    if (!r.Ok())
        return false;
    if (count > kMaxEntries) {
        r.Fail("an export or import action with " + std::to_string(count) + " entries has more than " +
               std::to_string(kMaxEntries));
        return false;
    }
    // Each entry takes at least its length byte and its value.
    if (!r.CanHold(count, 5))
        return false;
    std::vector<SEntry> entries(count);
    for (SEntry& e : entries) {
        const uint8_t length = r.U8();
        std::string stored = r.String(length);
        // The name ends at its zero (the stored length counts it).
        e.name.assign(stored.c_str());
        e.value = r.U32();
        if (!r.Ok())
            return false;
    }
    m_entries = std::move(entries);
    m_extraFlag = r.U8();
    m_extra1 = r.U16();
    m_extra2 = r.U16();
    m_boundByte = r.U8();
    if (!ReadBinding(r, m_bindBoundByte, ctx))
        return false;
    m_mode = r.U8();
    m_number2 = r.I32();
    if (!ReadBinding(r, m_bindNumber2, ctx))
        return false;
    return ReadText16(r, m_text);
}

std::span<const SDownloadItem<CUnitActIO>> CUnitActIO::DownloadWidths()
{
    using D = DownloadItem<CUnitActIO>;
    static constexpr SDownloadItem<CUnitActIO> kWidths[] = {
        D::U8(&CUnitActIO::m_option1), D::U8(&CUnitActIO::m_option2),   D::U16(&CUnitActIO::m_number16),
        D::U8(&CUnitActIO::m_extra1),  D::U8(&CUnitActIO::m_extra2),    D::U8(&CUnitActIO::m_boundByte),
        D::U8(&CUnitActIO::m_mode),
    };
    return kWidths;
}

void CUnitActIO::WriteCommonDownload(CByteWriter& w, CUnitDownloadContext& ctx) const
{
    w.U8(uint8_t(m_option1));
    w.U8(uint8_t(m_option2));
    w.I32(m_number1);
    if (m_dynamic == 255)
        ctx.Binding(w, m_bindNumber1);
    w.U16(uint16_t(m_number16));
    // The project writer refuses more entries and longer names and texts;
    // the counts here always match what follows them.
    const size_t count = std::min(m_entries.size(), kMaxEntries);
    w.U8(uint8_t(count));
    for (size_t i = 0; i < count; ++i) {
        const std::string& name = m_entries[i].name;
        const size_t n = std::min(name.size(), kMaxEntryName);
        w.U8(uint8_t(n + 1));
        w.Bytes(name.data(), n);
        w.U8(0);
        w.U32(m_entries[i].value);
    }
    w.U8(uint8_t(m_extraFlag));
    if (uint8_t(m_extraFlag) != 0) {
        w.U8(uint8_t(m_extra1));
        w.U8(uint8_t(m_extra2));
    }
    w.U8(uint8_t(m_boundByte));
    if (m_dynamic == 255)
        ctx.Binding(w, m_bindBoundByte);
    const size_t text = std::min(m_text.size(), kMaxText);
    w.U16(uint16_t(text + 1));
    w.Bytes(m_text.data(), text);
    w.U8(0);
    w.U8(uint8_t(m_operand));
    if (m_dynamic == 255)
        ctx.Binding(w, m_bindOperand);
    w.U8(uint8_t(m_mode));
}
