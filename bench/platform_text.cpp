// Speed of the reads the program makes most: a device description read key by
// key through the ini store (one stat per read, no parse), the first parse of
// such a file, and short code-page conversions at the user-interface edge.
#include "platform/CodePage.h"
#include "platform/IniFile.h"
#include "platform/IniStore.h"

#include <benchmark/benchmark.h>

#include <QTemporaryDir>

#include <fstream>

namespace {

// A device description of 64 objects with two address parts each: the size
// of the larger PLC descriptions.
std::string MakeDeviceIni()
{
    std::string text = "[StationNo]\r\nDeviceDefaultStationNo=1\r\n[object]\r\nobjectnum=64\r\n";
    for (int i = 1; i <= 64; ++i) {
        const std::string n = std::to_string(i);
        text += "[object" + n + "]\r\nCanAct=1\r\nIDSymbol=D" + n + "\r\nTypeNO=" + n + "\r\nDescripNum=2\r\n";
        for (int j = 1; j <= 2; ++j)
            text += "[object" + n + "Descrip" + std::to_string(j)
                  + "]\r\nCaption=\r\ntype=0\r\nformat=10\r\nMinNumber=0\r\nMaxNumber=9999\r\n";
    }
    return text;
}

void BM_IniStoreReadKeys(benchmark::State& state)
{
    QTemporaryDir dir;
    const std::string path = dir.filePath("Plc.ini").toStdString();
    std::ofstream(path, std::ios::binary) << MakeDeviceIni();
    for (auto _ : state) {
        int sum = 0;
        for (int i = 1; i <= 64; ++i)
            sum += CIniStore::ReadInt(path, "object" + std::to_string(i), "TypeNO", 0);
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * 64);
}
BENCHMARK(BM_IniStoreReadKeys);

void BM_IniParse(benchmark::State& state)
{
    const std::string text = MakeDeviceIni();
    for (auto _ : state)
        benchmark::DoNotOptimize(CIniFile::FromText(text));
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_IniParse);

void BM_CodePageShortText(benchmark::State& state)
{
    const std::string bytes = "\xc4\xa3\xd0\xcd ABC 123"; // a unit name
    for (auto _ : state)
        benchmark::DoNotOptimize(CCodePage::FromQString(CCodePage::ToQString(bytes)));
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_CodePageShortText);

} // namespace

BENCHMARK_MAIN();
