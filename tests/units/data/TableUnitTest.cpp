// The table unit: its record at every version, the download record, the
// properties, the fold and the editor's placeholder grid.

#include "units/data/ChartTestSupport.h"
#include "units/data/UnitTable.h"

using namespace charttest;

namespace {

// Keeps a filled table next to the bytes it must produce. Table and OwnPartOf hold the same values
// twice, so a change to one needs the same change in the other.
class TableUnit : public ChartTest
{
protected:
    std::unique_ptr<CUnitTable> Table()
    {
        auto t = PlacedUnit<CUnitTable>(10, 20, 120, 48);
        t->m_rowCount = 3;
        // The count and the list of widths have to agree, or the record is not written. 0x1234 has
        // two different bytes, so a wrong byte order shows.
        t->SetColumnCount(2);
        t->m_columnWidths = {60, 0x1234};
        t->m_setting1 = 7;
        t->m_optionByte = 1;
        t->m_check4 = 1;
        t->m_check5 = 0;
        t->m_check3 = 1;
        t->m_setting2 = 0x10;
        t->m_setting3 = 0x20;
        t->m_setting4 = 0x30;
        t->m_setting5 = 0x40;
        t->m_cellValue = 9;
        t->m_hitCellValue = 11;
        t->m_trailingOption = 2;
        return t;
    }
    // The own part of a record of `version`, as the table above writes it.
    static Bytes OwnPartOf(int version)
    {
        // Version, rows, columns, m_setting1, four single bytes, settings 2 to 5 and one width per
        // column. Later versions only append: the cell value with its binding, the hit cell value,
        // and a last byte.
        Bytes b = U16(uint16_t(version)) + I32(3) + I32(2) + I32(7) + B(1, 1, 0, 1) + I32(0x10) + I32(0x20) +
                  I32(0x30) + I32(0x40) + I32(60) + I32(0x1234);
        if (version >= 1)
            b = b + I32(9) + kUnbound;
        if (version >= 2)
            b = b + I32(11);
        if (version >= 3)
            b = b + B(2);
        return b;
    }
};

TEST_F(TableUnit, RecordOfVersion3AndEveryOlderOne)
{
    auto t = Table();
    EXPECT_EQ(OwnPart(*t), OwnPartOf(3));
    CheckRoundTrip(*t);
    const Bytes base = BasePart(*t);
    for (int version = 0; version <= 3; ++version) {
        SCOPED_TRACE(version);
        std::string error;
        // The base part is the same for each version; only the own part grows. Fields that an
        // older record lacks have to read as 0.
        auto unit = CUnitRecord::FromBytes(base + OwnPartOf(version), &ShapeUnitFactory, &error);
        auto* back = dynamic_cast<CUnitTable*>(unit.get());
        ASSERT_TRUE(back) << error;
        EXPECT_EQ(back->m_columnWidths, (std::vector<int32_t>{60, 0x1234}));
        EXPECT_EQ(back->m_setting5, 0x40);
        EXPECT_EQ(back->m_cellValue, version >= 1 ? 9 : 0);
        EXPECT_EQ(back->m_hitCellValue, version >= 2 ? 11 : 0);
        EXPECT_EQ(back->m_trailingOption, version >= 3 ? 2 : 0);
        EXPECT_FALSE(back->m_bindCellValue.IsBound());
    }
}

TEST_F(TableUnit, DamagedColumnCountsFailTheRead)
{
    auto t = Table();
    const Bytes base = BasePart(*t);
    struct Case
    {
        int32_t columns;
        const char* says;
    } cases[] = {
        {-1, "column count -1"},
        {70000, "column count 70000"},
        {1000, ""}, // more widths than the record holds
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.columns);
        Bytes own = OwnPartOf(3);
        const Bytes count = I32(c.columns);
        // The column count starts at byte 6, after two bytes of version and four of row count.
        std::copy(count.begin(), count.end(), own.begin() + 6);
        std::string error;
        EXPECT_EQ(CUnitRecord::FromBytes(base + own, &ShapeUnitFactory, &error), nullptr);
        EXPECT_NE(error.find(c.says), std::string::npos) << error;
    }
    Bytes newer = OwnPartOf(3);
    newer[0] = 4;
    std::string error;
    EXPECT_EQ(CUnitRecord::FromBytes(base + newer, &ShapeUnitFactory, &error), nullptr);
    EXPECT_NE(error.find("version 4"), std::string::npos) << error;
    // A column count that its widths do not match is not written.
    t->m_columnCount = 3;
    EXPECT_TRUE(CUnitRecord::ToBytes(*t, &error).empty());
    EXPECT_NE(error.find("column count 3"), std::string::npos) << error;
}

TEST_F(TableUnit, DownloadRecordIsAlwaysDynamic)
{
    auto t = Table();
    const Bytes none = B(0);
    // Nothing is bound, yet the second head byte is 255. The 32-bit values shrink to 16 bits and
    // the settings go out in the order 2, 5, 4, 3. Only x, y and the cell value carry a binding.
    EXPECT_EQ(Download(*t, compile), Head(0x53, 255) + U16(10) + none + U16(20) + none + U16(48) + U16(120) + U16(3) +
                                         U16(7) + B(1) + U16(0x10) + B(0) + U16(0x40) + B(1) + U16(0x30) + B(1) +
                                         U16(0x20) + U16(2) + U16(60) + U16(0x1234) + U16(9) + none + U16(11) + B(2));
    // No columns: an empty width list in both records.
    t->SetColumnCount(0);
    // 34 bytes after the head: 13 two-byte values, 5 single bytes and 3 empty bindings. In the
    // project record the 8 is the size of one unbound binding.
    EXPECT_EQ(Download(*t, compile).size(), Head(0x53, 255).size() + 2 * 8 + 15 + 3);
    EXPECT_EQ(OwnPart(*t).size(), 43u + 8);
}

TEST_F(TableUnit, PropertiesAndTheCellValueFold)
{
    auto t = Table();
    EXPECT_EQ(t->GetPropertyCount(), 17);
    std::vector<std::string> names;
    std::vector<int> kinds;
    t->ListProperties(names, kinds);
    EXPECT_EQ(names[16], "HitCellText");
    EXPECT_EQ(names[0], "#111");
    EXPECT_EQ(kinds, (std::vector<int>{1, 1, 1, 1, 10, 10, 10, 1, 1, 10, 10, 1, 1, 1, 1, 10, 10}));
    EXPECT_EQ(t->GetPropertyValue(7).Code(), VT_RAW);
    EXPECT_EQ(t->GetPropertyValue(15).Code(), VT_INT);
    // The hit cell value is set to 11 and is listed as a property, but it gives no value.
    EXPECT_EQ(t->GetPropertyValue(16).Code(), VT_NONE);
    EXPECT_EQ(t->GetPropertyValue(4).Code(), VT_RUNTIME);
    EXPECT_EQ(t->GetPropertyIndex(&t->m_cellValue), 15);
    EXPECT_EQ(t->GetPropertyIndex(&t->m_hitCellValue), 16);
    // Only the cell value folds; the geometry's bindings stay.
    t->m_bindCellValue.variable = AddVar(*t, CUnitValue::Int(42));
    // This constant could be folded just as well, so a binding that stays and an x still at 10
    // show that the fold leaves geometry alone.
    t->m_bindX.variable = AddVar(*t, CUnitValue::Int(5));
    t->FoldConstantBindings();
    EXPECT_EQ(t->m_cellValue, 42);
    EXPECT_FALSE(t->m_bindCellValue.IsBound());
    EXPECT_TRUE(t->m_bindX.IsBound());
    EXPECT_EQ(t->m_x, 10);
}

TEST_F(TableUnit, AnEmptyTableShowsThePlaceholderGrid)
{
    PanelSettings().g_ProjectBackground = 0xFFFFFF;
    // No rows or columns are set. The lines expected below lie 50 pixels apart across and 16 down,
    // and the white points fall between them.
    auto t = PlacedUnit<CUnitTable>(0, 0, 120, 40);
    const QImage image = Render(*t, 130, 50);
    const QRgb black = qRgb(0, 0, 0), white = qRgb(255, 255, 255);
    EXPECT_EQ(image.pixel(0, 5), black);
    EXPECT_EQ(image.pixel(50, 5), black);
    EXPECT_EQ(image.pixel(100, 5), black);
    EXPECT_EQ(image.pixel(75, 5), white);
    EXPECT_EQ(image.pixel(25, 16), black);
    EXPECT_EQ(image.pixel(25, 32), black);
    EXPECT_EQ(image.pixel(25, 24), white);
    // Resizing by the handles does nothing.
    t->TrackResize(nullptr, QPoint(0, 0), QPoint(30, 30), CUnit::kHandleBottomRight);
    EXPECT_EQ(t->m_width, 120);
}

} // namespace
