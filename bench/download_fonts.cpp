// Speed of the font section that every compile draws: the 3755 CJK glyphs of
// the system font, a text font's 256 plain glyphs and 256 colour glyphs of a
// text with outline and gradient, on a 16-bit panel.
#include "compile/DownloadFontTable.h"
#include "compile/DownNode.h"
#include "compile/PanelGlyphRenderer.h"
#include "model/PanelColorQuantizer.h"
#include "model/PanelFormatTestSupport.h"
#include "support/BenchReference.h"

#include <benchmark/benchmark.h>


#include <bit>

namespace {

// Times the building and sizing of a font section through one shared path: each benchmark picks a
// font kind and whether effects are on, and the timed loop makes a one-font table from them. The
// panel format, quantizer and renderer are set up once before timing starts, so their construction
// is not measured, and every pass of a case uses the same renderer.
FontTableEntry Font(uint32_t kind, bool effects)
{
    FontTableEntry e;
    e.kind = kind;
    e.logFont.SetFaceName("Arial");
    e.logFont.lfHeight = -16;
    if (effects) {
        e.effects[FontTableEntry::EffectOutline] = 1;
        e.effects[FontTableEntry::EffectFill] = 1;
        e.effects[FontTableEntry::OutlineWidth] = 2;
        e.effects[FontTableEntry::FillKind] = FontTableEntry::FillGradient;
        // The slot takes an integer, so the float's bit pattern is stored: 0.5f becomes
        // 0x3F000000, where a plain conversion would give 0.
        e.effects[FontTableEntry::MiddleStop] = std::bit_cast<uint32_t>(0.5f);
        e.effects[FontTableEntry::FillColor1 + 2] = 0x0000FF;
        e.effects[FontTableEntry::FillColor1 + 4] = 0xFF0000;
    }
    return e;
}

void Section(benchmark::State& state, uint32_t kind, bool effects)
{
    const PanelFormat panel = Levels565("");
    // Declared before the renderer, which is given its address, so it is destroyed after it.
    CPanelColorQuantizer quantizer(panel);
    SLogFont system;
    system.SetFaceName("SimSun");
    system.lfHeight = -16;
    CPanelGlyphRenderer renderer(panel, system, &quantizer);
    for (auto _ : state) {
        // A new table each pass keeps the font count at one; a table kept across passes would be
        // given another font every time.
        CDownloadFontTable table;
        table.AddFont(Font(kind, effects));
        auto section = table.BuildFontSection(renderer, {"English", true});
        section->CalcSize();
        // Using the total keeps the compiler from dropping the work as unused.
        benchmark::DoNotOptimize(section->GetTotalSize());
    }
}

void BM_CjkGlyphs(benchmark::State& state) { Section(state, FontTableEntry::SystemFont, false); }
void BM_PlainTextGlyphs(benchmark::State& state) { Section(state, FontTableEntry::TextFont, false); }
void BM_ColourTextGlyphs(benchmark::State& state) { Section(state, FontTableEntry::TextFont, true); }

} // namespace

BENCHMARK(BM_CjkGlyphs)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainTextGlyphs)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ColourTextGlyphs)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) { return benchref::RunBenchmarks(argc, argv); }
