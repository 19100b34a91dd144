// Speed of drawing one screen on the CPU as the editor's view paints it (the
// screen's background, then every unit in order, into an 800 x 600 picture):
// a screen of 2000 units of the generated project's mix, and a screen of 2000
// static texts. The first paint of a screen renders what the units keep
// between paints; the cases time the paints after it, as a drag repaints.
//
// Each case prints "ms" per paint and "x_window", the ratio to an empty main
// window shown in the same run.
#include "support/BenchProject.h"
#include "support/BenchReference.h"

#include "platform/Dc.h"

#include <QImage>

namespace {

void Paint(CPic& screen, QImage& image)
{
    CDC dc(&image);
    dc.FillSolidRect(QRect(0, 0, screen.m_width, screen.m_height), screen.m_background);
    for (auto& unit : screen.m_units)
        unit->Draw(&dc, true);
}

void DrawCase(benchmark::State& state, bool textsOnly)
{
    std::string error;
    if (!benchproject::MakeProject(0, 0, &error))
        return state.SkipWithError(error.c_str());
    std::unique_ptr<CPic> screen =
        textsOnly ? benchproject::MakeTextScreen(int(state.range(0))) : benchproject::MakeScreen(int(state.range(0)));
    QImage image(screen->m_width, screen->m_height, QImage::Format_RGB32);
    Paint(*screen, image);
    double total = 0;
    for (auto _ : state) {
        const auto start = benchref::Clock::now();
        Paint(*screen, image);
        total += benchref::MsSince(start);
        benchmark::DoNotOptimize(image.constBits());
    }
    benchref::ReportMs(state, total);
}

void BM_EmptyMainWindow(benchmark::State& state)
{
    double total = 0;
    for (auto _ : state) {
        const auto start = benchref::Clock::now();
        benchref::ShowEmptyMainWindow();
        total += benchref::MsSince(start);
    }
    benchref::ReportMs(state, total);
}

void BM_DrawMixedScreen(benchmark::State& state) { DrawCase(state, false); }
void BM_DrawTextScreen(benchmark::State& state) { DrawCase(state, true); }

} // namespace

BENCHMARK(BM_EmptyMainWindow)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_DrawMixedScreen)->ArgName("units")->Arg(2000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_DrawTextScreen)->ArgName("units")->Arg(2000)->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int argc, char** argv) { return benchref::RunBenchmarks(argc, argv); }
