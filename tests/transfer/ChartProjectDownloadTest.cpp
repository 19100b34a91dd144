// A project with one unit of every chart and table class: it saves, reads
// back and saves byte-identically, compiles, and goes to a simulated panel.

#include "transfer/ProjectDownloadSupport.h"

#include "units/data/UnitTable.h"
#include "units/data/UnitTimeChart.h"
#include "units/data/UnitTrend.h"
#include "units/data/UnitXYTrend.h"
#include "units/data/UnitXYTrendEx.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using projectdownload::At;

void AddEveryChart(CPic& pic)
{
    auto trend = At<CUnitTrend>(5, 5, 100, 60);
    trend->m_storageExponent = 6;
    trend->m_drawStyle = 2;
    pic.AddUnit(std::move(trend));
    auto xy = At<CUnitXYTrend>(110, 5, 80, 60);
    xy->m_drawStyle = 1;
    pic.AddUnit(std::move(xy));
    pic.AddUnit(At<CUnitXYTrendEx>(200, 5, 80, 60));
    auto table = At<CUnitTable>(5, 80, 120, 48);
    table->m_rowCount = 3;
    table->SetColumnCount(2);
    table->m_columnWidths = {60, 60};
    pic.AddUnit(std::move(table));
    auto chart = At<CUnitTimeChart>(130, 80, 150, 100);
    chart->m_automatic = 0;
    chart->AddCurve(0x0000FF, true);
    chart->AddCurve(0x00FF00, false);
    pic.AddUnit(std::move(chart));
}

} // namespace

TEST(ChartProjectDownload, EveryChartAndTableSavesCompilesAndDownloads)
{
    std::vector<std::string> warnings;
    const std::vector<uint8_t> image = projectdownload::SaveAndCompile(AddEveryChart, &warnings);
    ASSERT_FALSE(image.empty());
    // The extended XY trend has no X source: it is sent with a note.
    EXPECT_TRUE(std::any_of(warnings.begin(), warnings.end(),
                            [](const std::string& w) { return w.find("extended XY trend") != std::string::npos; }));
    projectdownload::ExpectDownloadReachesPanel(image);
}
