// Speed of the run-length packer over a download-image-sized buffer: picture
// data with long runs (flat areas), and noise (photographs), in both widths.
#include "compile/RleCompress.h"

#include <benchmark/benchmark.h>

#include <random>

namespace {

std::vector<uint8_t> MakeImage(size_t size, bool noisy)
{
    std::mt19937 rng(7);
    std::vector<uint8_t> data(size);
    size_t i = 0;
    while (i < size) {
        const size_t run = noisy ? 1 : 1 + rng() % 200;
        const uint8_t v = uint8_t(rng());
        for (size_t k = 0; k < run && i < size; ++k)
            data[i++] = v;
    }
    return data;
}

void BM_RlePack(benchmark::State& state)
{
    const bool noisy = state.range(0) != 0;
    const int width = int(state.range(1));
    const std::vector<uint8_t> data = MakeImage(4 << 20, noisy);
    for (auto _ : state) {
        auto packed = RleCompress(data, width);
        benchmark::DoNotOptimize(packed.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(data.size()));
}

} // namespace

BENCHMARK(BM_RlePack)->ArgNames({"noisy", "width"})->Args({0, 8})->Args({1, 8})->Args({0, 16})->Args({1, 16});
BENCHMARK_MAIN();
