#pragma once

// Unit classes for the project compiler tests: units that open windows and
// jump to screens, texts that register fonts, pictures that fill the pool,
// the key unit and groups whose picture the test can recognise.

#include "model/DownloadTestUnits.h"

#include "compile/DownloadFontTable.h"
#include "model/ImageManager.h"
#include "model/PanelPixelData.h"

#include <algorithm>

namespace compiletest {

using namespace testunits;

constexpr uint32_t kJumpKey = 5020;
constexpr uint32_t kTextUnitKey = 5021;
constexpr uint32_t kPictureKey = 5022;
constexpr uint32_t kKeyUnitKey = 32858; // the key unit's type key
constexpr uint32_t kTextKey = 32804;    // the text unit's type key

// A box that opens a window and jumps to a screen (0: none), with both
// numbers in its project record and the opened window in its download.
class DlJump : public DlBox
{
public:
    int32_t opens = 0;
    int32_t jumps = 0;

    uint32_t GetTypeKey() const override { return kJumpKey; }
    bool SaveToBuffer(CByteWriter& w, CUnitSaveContext& ctx) const override
    {
        if (!CUnit::SaveToBuffer(w, ctx))
            return false;
        w.I32(opens);
        w.I32(jumps);
        return ctx.Ok();
    }
    bool LoadFromBuffer(CByteReader& r, CUnitLoadContext& ctx) override
    {
        if (!CUnit::LoadFromBuffer(r, ctx))
            return false;
        opens = r.I32();
        jumps = r.I32();
        return r.Ok();
    }
    void GatherWindowNumbers(std::vector<uint16_t>& out) override
    {
        if (opens && std::find(out.begin(), out.end(), uint16_t(opens)) == out.end())
            out.push_back(uint16_t(opens));
        CUnit::GatherWindowNumbers(out);
    }
    bool ReferencesScreen(const std::vector<uint32_t>* numbers) override
    {
        if (numbers && jumps && std::find(numbers->begin(), numbers->end(), uint32_t(jumps)) != numbers->end())
            return true;
        return CUnit::ReferencesScreen(numbers);
    }
    void WriteDownloadRecord(CByteWriter& w, CUnitDownloadContext& ctx) override
    {
        m_dynamic = 0;
        WriteDownloadHead(w, ctx, 0x70);
        w.U16(uint16_t(opens));
    }
};

// A text: its x is the font kind, its y the face's height, its name the face
// (Arial without one); it registers its font and writes the font's position.
// The system font raises the CJK flag.
class DlText : public DlBox
{
public:
    uint32_t GetTypeKey() const override { return kTextUnitKey; }
    void WriteDownloadRecord(CByteWriter& w, CUnitDownloadContext& ctx) override
    {
        m_dynamic = 0;
        WriteDownloadHead(w, ctx, 0x71);
        FontTableEntry font;
        font.kind = uint32_t(m_x);
        font.logFont.lfHeight = -m_y;
        font.logFont.SetFaceName(m_name.empty() ? "Arial" : m_name);
        CUnitCompileContext& compile = ctx.Compile();
        if (font.kind == FontTableEntry::SystemFont)
            compile.g_ChineseFontNeeded = true;
        w.U16(compile.fontTable ? uint16_t(compile.fontTable->AddFont(font)) : 0xFFFF);
    }
};

// A picture of its width and height in one grey: equal pictures share an
// index of the pool.
class DlPicture : public DlBox
{
public:
    uint32_t GetTypeKey() const override { return kPictureKey; }
    void WriteDownloadRecord(CByteWriter& w, CUnitDownloadContext& ctx) override
    {
        m_dynamic = 0;
        WriteDownloadHead(w, ctx, 0x72);
        CUnitCompileContext& compile = ctx.Compile();
        const std::vector<uint8_t> pixels(GetImageDataSize(compile.Panel(), m_width, m_height, compile.Panel().g_ColorBits), 0x42);
        w.U16(uint16_t(compile.g_PicturePool.AddImage(m_width, m_height, pixels)));
    }
};

class KeyUnit : public DlBox
{
public:
    uint32_t GetTypeKey() const override { return kKeyUnitKey; }
};

class TextUnit : public DlBox
{
public:
    uint32_t GetTypeKey() const override { return kTextKey; }
};

inline std::unique_ptr<CUnit> CompilerFactory(uint32_t key)
{
    switch (key) {
    case kJumpKey: return std::make_unique<DlJump>();
    case kTextUnitKey: return std::make_unique<DlText>();
    case kPictureKey: return std::make_unique<DlPicture>();
    case kKeyUnitKey: return std::make_unique<KeyUnit>();
    case kTextKey: return std::make_unique<TextUnit>();
    default: return DownloadFactory(key);
    }
}

inline std::unique_ptr<DlJump> Jump(int opens, int jumps = 0)
{
    auto u = std::make_unique<DlJump>();
    u->m_width = u->m_height = 10;
    u->opens = opens;
    u->jumps = jumps;
    return u;
}

inline std::unique_ptr<DlText> Text(uint32_t kind, int height = 12)
{
    auto u = std::make_unique<DlText>();
    u->m_x = int(kind);
    u->m_y = height;
    u->m_width = u->m_height = 10;
    return u;
}

inline std::unique_ptr<DlPicture> Picture(int w, int h)
{
    auto u = std::make_unique<DlPicture>();
    u->m_width = w;
    u->m_height = h;
    return u;
}

} // namespace compiletest
