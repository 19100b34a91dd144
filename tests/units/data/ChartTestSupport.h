#pragma once

// Shared by the chart and table tests: a compile for a panel of 24-bit
// colours and 16-bit values, record round trips, and drawing on a small image.

#include "units/shapes/ShapeTestSupport.h"

#include "platform/Dc.h"

#include <QImage>

namespace charttest {

using namespace shapetest;

// A colour as a 24-bit panel takes it.
inline Bytes Zeros(size_t n) { return Bytes(n, 0); }

class ChartTest : public ShapeTest
{
protected:
    void SetUp() override
    {
        ShapeTest::SetUp();
        PanelFormat panel;
        panel.g_ColorBits = 24;
        panel.g_CoordBits = 16;
        compile.SetPanel(panel);
    }
    CUnitCompileContext compile;
};

// Saved, read back and saved again gives the same bytes; every shorter
// record fails to read.
inline void CheckRoundTrip(const CUnit& unit)
{
    const Bytes first = CUnitRecord::ToBytes(unit);
    EXPECT_EQ(size_t(unit.GetSaveSize()), first.size());
    std::string error;
    std::unique_ptr<CUnit> back = CUnitRecord::FromBytes(first, &ShapeUnitFactory, &error);
    ASSERT_NE(back, nullptr) << error;
    EXPECT_EQ(CUnitRecord::ToBytes(*back), first);
    for (size_t n = 0; n < first.size(); ++n)
        EXPECT_EQ(CUnitRecord::FromBytes(Bytes(first.begin(), first.begin() + std::ptrdiff_t(n)), &ShapeUnitFactory), nullptr)
            << n;
}

template <typename T> std::unique_ptr<T> SavedAndReadBack(const CUnit& unit)
{
    std::string error;
    std::unique_ptr<CUnit> back = CUnitRecord::FromBytes(CUnitRecord::ToBytes(unit), &ShapeUnitFactory, &error);
    EXPECT_NE(back, nullptr) << error;
    return std::unique_ptr<T>(dynamic_cast<T*>(back.release()));
}

inline QImage Render(CUnit& unit, int w, int h)
{
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(Qt::white);
    CDC dc(&image);
    unit.Draw(&dc, false);
    return image;
}

} // namespace charttest
