// Speed of the colour reduction that runs over every pixel of every picture
// at each compile: a panel-sized picture in each panel colour mode, and the
// nearest-colour lookup alone.
#include "model/PanelColorQuantizer.h"
#include "model/PanelFormatTestSupport.h"

#include <benchmark/benchmark.h>

#include <QImage>

#include <random>

namespace {

// The mode comes straight from the benchmark argument; any value other than 0 or 1 takes the 5-6-5
// branch.
PanelFormat Panel(int mode)
{
    PanelFormat f;
    if (mode == 0) { // 256 colours
        f.g_ColorBits = 8;
        // Eight reds, eight greens and four blues make 8 * 8 * 4 = 256 entries; red 3 gives 3 *
        // 255 / 7 = 109, blue 3 gives 255.
        for (int r = 0; r < 8; ++r)
            for (int g = 0; g < 8; ++g)
                for (int b = 0; b < 4; ++b)
                    f.g_PanelPalette.push_back(MakeColorRef(uint8_t(r * 255 / 7), uint8_t(g * 255 / 7), uint8_t(b * 85)));
    } else if (mode == 1) { // 16 greys
        f.g_ColorBits = 4;
        f.g_PanelPalette.assign(16, 0);
    } else { // 16-bit 5-6-5
        f = Levels565("");
    }
    // Keeps one value per palette entry, zero where newly added.
    f.g_PaletteValues.resize(f.g_PanelPalette.size());
    return f;
}

QImage Picture()
{
    QImage img(800, 480, QImage::Format_RGB32);
    // The fixed seed makes the same picture in every run, so figures stay comparable.
    std::mt19937 rng(1);
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            img.setPixel(x, y, qRgb((x * 255) / 800, (y * 255) / 480, int(rng() % 64) + ((x + y) % 192)));
    return img;
}

void BM_ConvertBitmap(benchmark::State& state)
{
    CPanelColorQuantizer q(Panel(int(state.range(0))));
    // Built before the timed loop, so its cost stays out of the figure.
    q.BuildColorBuckets();
    const QImage source = Picture();
    for (auto _ : state) {
        QImage img = source;
        // Forces the pixel copy here, leaving the source unconverted for the next pass; the copy
        // is timed too.
        img.detach();
        q.ConvertBitmapToPanelColors(img);
        benchmark::DoNotOptimize(img.constBits());
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * source.width() * source.height());
}

void BM_NearestPaletteColor(benchmark::State& state)
{
    CPanelColorQuantizer q(Panel(0));
    q.BuildColorBuckets();
    std::mt19937 rng(2);
    std::vector<uint32_t> colours(4096);
    for (auto& c : colours)
        c = rng() & 0xFFFFFF;
    for (auto _ : state)
        for (uint32_t c : colours) {
            // c is a copy, so the table keeps its colours between passes.
            q.ToPanelColor(c);
            benchmark::DoNotOptimize(c);
        }
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(colours.size()));
}

} // namespace

BENCHMARK(BM_ConvertBitmap)->ArgName("mode")->Arg(0)->Arg(1)->Arg(2);
BENCHMARK(BM_NearestPaletteColor);
BENCHMARK_MAIN();
