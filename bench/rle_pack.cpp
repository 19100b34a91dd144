// Speed of the run-length packer (the picture data sent to a normal panel
// over a serial link), in both widths, on panel pictures of 800 x 600 made by
// the program's own pixel conversion: a screen of the generated project drawn
// by its units ("screen"), one colour ("flat"), a diagonal three-colour
// gradient ("gradient") and a noisy photograph-like picture ("photo"); the
// 8-bit form on the 256-colour TK30-S5, the 16-bit form on the RF85-T10.
// Besides, 4 MB of random runs and of noise as before.
//
// Each case prints "MBps" and "x_memcpy", its speed divided by memcpy's on
// the same number of bytes in the same run, and "ratio", packed / input.
// Where the benchmark was built with lz4 and zlib, "x_lz4" and "x_zlib"
// divide the packer's speed by theirs on the same bytes in the same run (lz4
// at its default, zlib at its fastest level, each into a buffer of its bound).
#include "support/BenchProject.h"
#include "support/BenchReference.h"

#include "compile/RleCompress.h"
#include "model/PanelPixelData.h"
#include "platform/Dc.h"

#include <QImage>
#include <QLinearGradient>
#include <QPainter>

#if defined(KORVINEL_BENCH_LZ4)
#include <lz4.h>
#endif
#if defined(KORVINEL_BENCH_ZLIB)
#include <zlib.h>
#endif

#include <cmath>
#include <map>
#include <random>

namespace {

enum EPicture { Screen, Flat, Gradient, Photo, RandomRuns, Noise };

const char* kPanel8 = "\\Panel\\TK30\\TK30-S5";
const char* kPanel16 = "\\Panel\\RF85\\RF85-T10";
constexpr int kWidth = 800, kHeight = 600;

// The panel format of one of the installation's panels.
PanelFormat PanelOf(const char* panel)
{
    ResetProjectNodes();
    ResetProjectSettings();
    ResetScreenEnvironment();
    const std::string deviceList = DisplayApp().GetExeDir() + "/Device/Device.ini";
    const std::string device = DisplayApp().ReadIniString("sequence1", "filename", "", deviceList);
    std::string error;
    if (!CEmptyProject::Create(panel, "\\Device\\" + device, &error))
        std::fprintf(stderr, "rle_pack: %s\n", error.c_str());
    return PanelSettings();
}

QImage DrawPicture(EPicture kind)
{
    QImage image(kWidth, kHeight, QImage::Format_RGB32);
    switch (kind) {
    case Screen: {
        image.fill(QColor(0, 0, 64));
        std::unique_ptr<CPic> screen = benchproject::MakeScreen(100);
        CDC dc(&image);
        for (auto& unit : screen->m_units)
            unit->Draw(&dc, true);
        break;
    }
    case Flat: image.fill(QColor(40, 90, 160)); break;
    case Gradient: {
        QLinearGradient g(0, 0, kWidth, kHeight);
        g.setColorAt(0, QColor(255, 128, 0));
        g.setColorAt(0.5, Qt::white);
        g.setColorAt(1, QColor(0, 64, 160));
        QPainter p(&image);
        p.fillRect(image.rect(), g);
        break;
    }
    case Photo: {
        std::mt19937 rng(11);
        for (int y = 0; y < kHeight; ++y) {
            auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
            for (int x = 0; x < kWidth; ++x) {
                const double base = 128 + 60 * std::sin(x / 37.0) * std::cos(y / 23.0);
                auto c = [&](double shift) { return std::clamp(int(base + shift + int(rng() % 17) - 8), 0, 255); };
                line[x] = qRgb(c(20), c(0), c(-30));
            }
        }
        break;
    }
    default: break;
    }
    return image;
}

std::vector<uint8_t> RawBytes(bool noisy)
{
    std::mt19937 rng(7);
    std::vector<uint8_t> data(4 << 20);
    size_t i = 0;
    while (i < data.size()) {
        const size_t run = noisy ? 1 : 1 + rng() % 200;
        const uint8_t v = uint8_t(rng());
        for (size_t k = 0; k < run && i < data.size(); ++k)
            data[i++] = v;
    }
    return data;
}

const std::vector<uint8_t>& Input(EPicture kind, int width)
{
    static std::map<std::pair<int, int>, std::vector<uint8_t>> inputs;
    auto& data = inputs[{int(kind), width}];
    if (data.empty()) {
        if (kind == RandomRuns || kind == Noise) {
            data = RawBytes(kind == Noise);
        } else {
            static const PanelFormat panel8 = PanelOf(kPanel8);
            static const PanelFormat panel16 = PanelOf(kPanel16);
            data = ConvertImageToPanel(DrawPicture(kind), kWidth, kHeight, width == 16 ? panel16 : panel8);
        }
    }
    return data;
}

// MB/s of the other compressors on `data`, the median of a few runs, each
// run long enough to time; 0 where the benchmark was built without them.
double OtherMBps(const std::vector<uint8_t>& data, bool lz4)
{
    std::vector<uint8_t> out;
    std::function<void()> work;
#if defined(KORVINEL_BENCH_LZ4)
    if (lz4) {
        out.resize(size_t(LZ4_compressBound(int(data.size()))));
        work = [&] {
            benchmark::DoNotOptimize(LZ4_compress_default(reinterpret_cast<const char*>(data.data()),
                                                          reinterpret_cast<char*>(out.data()), int(data.size()),
                                                          int(out.size())));
        };
    }
#endif
#if defined(KORVINEL_BENCH_ZLIB)
    if (!lz4) {
        out.resize(compressBound(uLong(data.size())));
        work = [&] {
            uLongf size = uLongf(out.size());
            benchmark::DoNotOptimize(compress2(out.data(), &size, data.data(), uLong(data.size()), 1));
        };
    }
#endif
    if (!work)
        return 0;
    const int repeat = int(std::max<size_t>(1, (16u << 20) / std::max<size_t>(1, data.size())));
    const double ms = benchref::MedianMs(5, [&] {
        for (int i = 0; i < repeat; ++i)
            work();
    });
    return double(data.size()) * repeat / 1e6 / (ms / 1e3);
}

void BM_RlePack(benchmark::State& state)
{
    const EPicture kind = EPicture(state.range(0));
    const int width = int(state.range(1));
    const std::vector<uint8_t>& data = Input(kind, width);
    double total = 0;
    size_t packed = 0;
    for (auto _ : state) {
        const auto start = benchref::Clock::now();
        std::vector<uint8_t> out = RleCompress(data, width);
        total += benchref::MsSince(start);
        packed = out.size();
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(data.size()));
    benchref::ReportMBps(state, data.size(), total);
    for (const bool lz4 : {true, false})
        if (const double other = OtherMBps(data, lz4); other > 0)
            state.counters[lz4 ? "x_lz4" : "x_zlib"] = state.counters["MBps"] / other;
    state.counters["ratio"] = double(packed) / double(std::max<size_t>(1, data.size()));
}

void PictureArgs(benchmark::internal::Benchmark* b)
{
    b->ArgNames({"picture", "width"});
    for (int kind : {Screen, Flat, Gradient, Photo, RandomRuns, Noise})
        for (int width : {8, 16})
            b->Args({kind, width});
}

} // namespace

// picture: 0 screen, 1 flat, 2 gradient, 3 photo, 4 random runs, 5 noise.
BENCHMARK(BM_RlePack)->Apply(PictureArgs)->UseRealTime();

int main(int argc, char** argv) { return benchref::RunBenchmarks(argc, argv); }
