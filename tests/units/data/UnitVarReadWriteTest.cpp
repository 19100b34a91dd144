/*
 * Tests what a WRITE variable does with its value text and what a READ variable can tell before
 * the panel runs. The value text is loaded from records of several versions, turned into constant
 * bytes or a typed property value, replaced when a bound constant is folded, and copied or
 * compared along with the address. READ variables are asked for compile-time values of panel
 * registers and for their place in the list of polled variables. The last test draws both kinds on
 * an image and counts pixels. Where a bound value is needed, a TestVar supplies it, and the test
 * sets that value directly.
 */
#include "VarTestSupport.h"

#include <gtest/gtest.h>

#include "model/ScreenEnvironment.h"
#include "platform/Dc.h"
#include "support/ProgramState.h"

#include <QImage>

#include <cstring>

using namespace vartest;
using testunits::ByteBuilder;

namespace {

// A WRITE record: the variable record written by the writer, then the value
// part of the given version built by hand.
std::vector<uint8_t> WriteRecord(int version, const std::string& stored, uint32_t length)
{
    // The writer makes the address part, so this helper need not know its layout; the last 15
    // bytes are all that gets replaced.
    CUnitVarWrite w;
    SetAddress(w, 1, 1, VAR_KIND_REG, 7, TYPE_WORD, {3});
    std::vector<uint8_t> bytes = CUnitRecord::ToBytes(w);
    // The value part the writer appended: version, length, text "" and its
    // zero, an empty binding.
    bytes.resize(bytes.size() - (2 + 4 + 1 + 8));
    ByteBuilder b;
    b.raw(bytes).u16(version);
    // Version 1 has four more bytes here, which the reader has to pass over to find the length.
    if (version == 1)
        b.u32(0xDEADBEEF);
    // The length takes one byte up to version 2 and four bytes in version 3.
    version <= 2 ? b.u8(length) : b.u32(length);
    b.text(stored).i32(-1).i32(-1);
    return b.b;
}

} // namespace

class UnitVarWrite : public CVarInstallTest
{
};

class UnitVarRead : public CVarInstallTest
{
};

TEST_F(UnitVarWrite, ValueRecordOfEveryVersion)
{
    struct Case
    {
        int version;
        std::string stored;
        uint32_t length;
        std::string want;
    };
    // The length counts the closing zero, so "12" is stored with 3. The strings are built with an
    // explicit size because a plain literal would end at its first zero. In the last case the text
    // stops at the zero and the two bytes after it are dropped.
    const Case cases[] = {
        {1, std::string("12\0", 3), 3, "12"},
        {2, std::string("12\0", 3), 3, "12"},
        {3, std::string("-70\0", 4), 4, "-70"},
        {3, std::string("7\0xy", 4), 4, "7"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.version);
        std::string error;
        std::unique_ptr<CUnit> unit = CUnitRecord::FromBytes(WriteRecord(c.version, c.stored, c.length), VarUnitFactory, &error);
        auto* w = dynamic_cast<CUnitVarWrite*>(unit.get());
        ASSERT_TRUE(w) << error;
        EXPECT_EQ(w->m_valueText, c.want);
        EXPECT_TRUE(w->m_valueBinding.IsEmpty());
    }
    // The length field claims almost 2 GB while two characters follow, so the reader has to check
    // it against the bytes that are left.
    std::string error;
    EXPECT_EQ(CUnitRecord::FromBytes(WriteRecord(3, "12", 0x7FFFFFF0), VarUnitFactory, &error), nullptr);
    EXPECT_FALSE(error.empty()) << "a length past the end is refused";
}

TEST_F(UnitVarWrite, RoundTripWithBoundValue)
{
    CUnitVarWrite w;
    SetAddress(w, 1, 1, VAR_KIND_REG, 7, TYPE_WORD, {3});
    w.m_valueText = "1234";
    w.m_valueBinding.variable = w.AddVariable(std::make_unique<CUnitVarRead>());
    const std::vector<uint8_t> first = CUnitRecord::ToBytes(w);
    // GetSaveSize has to agree with the writer to the byte; a field added to one and not to the
    // other shows up here.
    EXPECT_EQ(size_t(w.GetSaveSize()), first.size());
    auto back = Reload<CUnitVarWrite>(w);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->m_valueText, "1234");
    // The binding has to lead to the variable that back owns, not to the one that still belongs to
    // w.
    EXPECT_EQ(back->m_valueBinding.variable, back->m_vars[0].get());
    EXPECT_EQ(CUnitRecord::ToBytes(*back), first);
}

TEST_F(UnitVarWrite, ConstantByDataType)
{
    // memcpy takes the bit pattern of the float, and the shifts put the low byte first whatever
    // the byte order of the host.
    auto floatBytes = [](float f) {
        uint32_t bits;
        std::memcpy(&bits, &f, 4);
        return std::vector<uint8_t>{uint8_t(bits), uint8_t(bits >> 8), uint8_t(bits >> 16), uint8_t(bits >> 24)};
    };
    struct Case
    {
        uint8_t unitType, object, dataType;
        int regNumber;
        std::string text;
        int wantLength;
        std::vector<uint8_t> want;
    };
    // Numbers are cut to the width of the data type: 300 - 256 = 44 for a byte, 70000 - 65536 =
    // 4464 = 0x1170 for a word. Text that is no number gives 0. A double word accepts number
    // prefixes, so 010 is octal 8, and with a decimal point it holds float bits. A block takes the
    // characters themselves at two bytes a register: four registers keep 8 of the 10 characters,
    // and two registers fill "AB" up with two zeros.
    const Case cases[] = {
        {VAR_KIND_BIT, 0, TYPE_BIT, 1, "1", 1, {1}},
        {VAR_KIND_REG, 7, TYPE_BYTE, 1, "300", 1, {44}},
        {VAR_KIND_REG, 7, TYPE_WORD, 1, "70000", 2, {0x70, 0x11}},
        {VAR_KIND_REG, 7, TYPE_WORD, 1, "abc", 2, {0, 0}},
        {VAR_KIND_REG, 7, TYPE_DWORD, 1, "1.5", 4, floatBytes(1.5f)},
        {VAR_KIND_REG, 7, TYPE_DWORD, 1, "0x10", 4, {16, 0, 0, 0}},
        {VAR_KIND_REG, 7, TYPE_DWORD, 1, "010", 4, {8, 0, 0, 0}},
        {VAR_KIND_REG, 7, TYPE_DWORD, 1, "-2", 4, {0xFE, 0xFF, 0xFF, 0xFF}},
        {VAR_KIND_REG, 7, TYPE_BYTE_3, 1, "99", 3, {0, 0, 0}},
        {VAR_KIND_REGS, 10, TYPE_REGS, 4, "ABCDEFGHIJ", 8, {'A', 'B', 'C', 'D', 'E', 'F', 'G', 'H'}},
        {VAR_KIND_REGS, 10, TYPE_REGS, 2, "AB", 4, {'A', 'B', 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        CUnitVarWrite w;
        SetAddress(w, 1, 1, c.unitType, c.object, c.dataType, {0});
        w.m_addr.RegNumber = c.regNumber;
        w.m_valueText = c.text;
        EXPECT_EQ(w.GetValueByteLength(), c.wantLength);
        // ValueConstant is told how many bytes to make, so the length worked out by
        // GetValueByteLength goes straight into it.
        EXPECT_EQ(w.ValueConstant(size_t(w.GetValueByteLength())), c.want);
    }
}

TEST_F(UnitVarWrite, ValuePropertyByDataType)
{
    struct Case
    {
        uint8_t dataType;
        int regNumber;
        std::string text;
        int wantType;
        std::vector<uint8_t> wantBlock;
    };
    // A bit is on for "1" but off for "2", so this is no test for nonzero, and its block is four
    // bytes wide. 258 keeps its low byte 2. For a block the type holds the byte count above the
    // low 16 bits: 3 * 65536 + VT_BYTES goes with three bytes, which cuts off the D.
    const Case cases[] = {
        {TYPE_BIT, 1, "1", VT_ONOFF, {1, 0, 0, 0}},
        {TYPE_BIT, 1, "2", VT_ONOFF, {0, 0, 0, 0}},
        {TYPE_BYTE, 1, "258", VT_U8, {2}},
        {TYPE_WORD, 1, "70000", VT_U16, {0x70, 0x11}},
        {TYPE_DWORD, 1, "0x10", VT_U32, {16, 0, 0, 0}},
        {TYPE_REGS, 3, "ABCD", 3 * 65536 + VT_BYTES, {'A', 'B', 'C'}},
        {TYPE_BYTE_3, 1, "5", VT_NONE, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        CUnitVarWrite w;
        SetAddress(w, 1, 1, VAR_KIND_REG, 7, c.dataType, {0});
        w.m_addr.RegNumber = c.regNumber;
        w.m_valueText = c.text;
        // With one component, property 0 is the station, 1 the component and 2 the value.
        const CUnitValue value = w.GetPropertyValue(2);
        EXPECT_EQ(value.Type(), c.wantType);
        EXPECT_EQ(value.Block(), c.wantBlock);
    }
    CUnitVarWrite w;
    // The second component moves the value from index 2 to index 3, which makes 4 the first index
    // without a property.
    SetAddress(w, 1, 1, VAR_KIND_BIT, 8, TYPE_BIT, {0, 1});
    EXPECT_EQ(w.GetPropertyCount(), 4);
    void* field = nullptr;
    CUnitBinding* binding = nullptr;
    // The caller gets pointers to the members themselves, and GetPropertyIndex leads from such a
    // pointer back to the index.
    ASSERT_TRUE(w.GetProperty(3, &field, &binding));
    EXPECT_EQ(field, &w.m_valueText);
    EXPECT_EQ(binding, &w.m_valueBinding);
    EXPECT_EQ(w.GetPropertyIndex(&w.m_valueText), 3);
    EXPECT_EQ(w.GetPropertyValue(4).Type(), VT_MISSING);
    std::vector<std::string> names;
    std::vector<int> kinds;
    w.ListProperties(names, kinds);
    EXPECT_EQ(names.size(), 4u);
    EXPECT_EQ(kinds.back(), 10);
}

TEST_F(UnitVarWrite, FoldingTurnsAConstantValueIntoText)
{
    struct Case
    {
        uint8_t dataType;
        CUnitValue value;
        std::string wantText;
        bool wantBound;
    };
    // A constant is cut to the data type before it becomes text, so 70000 turns into 4464 for a
    // word and stays whole for a double word. A run-time value keeps its binding. A source without
    // a value loses the binding, and the old text 5 remains. A register block stays bound even
    // when its source is constant.
    const Case cases[] = {
        {TYPE_WORD, CUnitValue::Int(70000), "4464", false},
        {TYPE_DWORD, CUnitValue::Int(70000), "70000", false},
        {TYPE_WORD, CUnitValue::None(VT_RUNTIME), "5", true},
        {TYPE_WORD, CUnitValue::None(VT_NONE), "5", false},
        {TYPE_REGS, CUnitValue::Int(1), "5", true},
    };
    for (const Case& c : cases) {
        CUnitVarWrite w;
        SetAddress(w, 1, 1, VAR_KIND_REG, 7, c.dataType, {0});
        w.m_valueText = "5";
        auto* source = static_cast<testunits::TestVar*>(w.AddVariable(std::make_unique<testunits::TestVar>()));
        source->value = c.value;
        w.m_valueBinding.variable = source;
        w.FoldConstantBindings();
        EXPECT_EQ(w.m_valueText, c.wantText);
        EXPECT_EQ(w.m_valueBinding.IsBound(), c.wantBound);
    }
}

TEST_F(UnitVarWrite, CopyAndCompareTakeTheValueTextWithTheUnitKeyBit)
{
    CUnitVarWrite a, b;
    SetAddress(a, 1, 1, VAR_KIND_REG, 7, TYPE_WORD, {3});
    SetAddress(b, 1, 1, VAR_KIND_REG, 7, TYPE_WORD, {3});
    a.m_valueText = "1";
    b.m_valueText = "2";
    // The two differ in nothing but the text. The replace mask therefore sees one address, while
    // the full mask contains the bit that brings the text in.
    EXPECT_EQ(a.IsSameAddress(&b, ADDR_REPLACE_MASK), 1);
    EXPECT_EQ(a.IsSameAddress(&b, ADDR_ALL_MASK), 0);
    // Copying follows the same rule as comparing: the replace mask leaves the text of a alone, and
    // the full mask takes over that of b.
    a.CopyAddress(&b, ADDR_REPLACE_MASK);
    EXPECT_EQ(a.m_valueText, "1");
    a.CopyAddress(&b, ADDR_ALL_MASK);
    EXPECT_EQ(a.m_valueText, "2");
    EXPECT_EQ(a.IsSameAddress(&b, ADDR_ALL_MASK), 1);
    CUnitVarRead r;
    SetAddress(r, 1, 1, VAR_KIND_REG, 7, TYPE_WORD, {3});
    a.CopyAddress(&r, ADDR_ALL_MASK);
    EXPECT_EQ(a.m_valueText, "2") << "a READ has no value text to give";
    // Copying from a READ changes the address but not the class, so a still creates a WRITE.
    EXPECT_EQ(a.CreateInstance()->GetTypeKey(), CUnitVarWrite::kTypeKey);
    EXPECT_EQ(r.CreateInstance()->GetTypeKey(), CUnitVarRead::kTypeKey);
}

TEST_F(UnitVarRead, CompileTimeValuesOfPanelRegisters)
{
    // Registers 20 and 21 answer with these two sizes in the cases below.
    PanelSettings().g_PanelWidth = 800;
    PanelSettings().g_PanelHeight = 480;
    // System window 60006 of 200 x 100; 60007 lies in a sub-folder, which
    // is not searched.
    ProjectNodes().SystemWindowFolder = std::make_unique<CTreeNode>();
    auto window = [](int number) {
        auto node = std::make_unique<CTreeNode>();
        auto pic = std::make_unique<CPic>();
        pic->m_number = number;
        pic->m_width = 200;
        pic->m_height = 100;
        node->SetScreen(std::move(pic));
        return node;
    };
    ProjectNodes().SystemWindowFolder->AddChild(window(60006));
    auto sub = std::make_unique<CTreeNode>();
    sub->AddChild(window(60007));
    ProjectNodes().SystemWindowFolder->AddChild(std::move(sub));
    struct Case
    {
        int isOut;
        uint8_t dataType;
        uint32_t reg;
        int wantType;
        int32_t want;
    };
    // Registers 22 and 23 give the size of window 60006, and 24 gives 0, the result for a window
    // that is not found. Register 26 is left to run time, and so is register 20 when it is read as
    // a double word or from a device port.
    const Case cases[] = {
        {0, TYPE_WORD, 20, VT_INT, 800},     {0, TYPE_WORD, 21, VT_INT, 480}, {0, TYPE_WORD, 22, VT_INT, 200},
        {0, TYPE_WORD, 23, VT_INT, 100},     {0, TYPE_WORD, 24, VT_INT, 0},   {0, TYPE_WORD, 26, VT_RUNTIME, 0},
        {0, TYPE_DWORD, 20, VT_RUNTIME, 0}, {1, TYPE_WORD, 20, VT_RUNTIME, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reg);
        CUnitVarRead v;
        SetAddress(v, c.isOut, c.isOut ? 1 : -1, VAR_KIND_REG, 1, c.dataType, {c.reg});
        const CUnitValue value = v.GetValue();
        EXPECT_EQ(value.Type(), c.wantType);
        // A run-time value has no number yet, so just its type is compared.
        if (c.wantType == VT_INT) {
            EXPECT_EQ(int32_t(value.Bits32()), c.want);
        }
    }

    // The register number may come from a binding.
    CUnitVarRead v;
    // The stored component 0 is overruled by the binding: 21 from the source gives the height 480.
    // If the source itself is known only at run time, the result is too.
    SetAddress(v, 0, -1, VAR_KIND_REG, 1, TYPE_WORD, {0});
    auto* source = static_cast<testunits::TestVar*>(v.AddVariable(std::make_unique<testunits::TestVar>()));
    v.m_addr.IndexBindings[0].variable = source;
    source->value = CUnitValue::Int(21);
    EXPECT_EQ(v.GetValue().Bits32(), 480u);
    source->value = CUnitValue::None(VT_RUNTIME);
    EXPECT_EQ(v.GetValue().Type(), VT_RUNTIME);
}

TEST_F(UnitVarRead, OnlyUnboundExternalReadsOnUsedDevicesArePolled)
{
    testunits::TestRect screenUnit;
    auto add = [&](int isOut, int comNo) {
        auto* v = static_cast<CUnitVarRead*>(screenUnit.AddVariable(std::make_unique<CUnitVarRead>()));
        SetAddress(*v, isOut, comNo, VAR_KIND_REG, 7, TYPE_WORD, {1});
        return v;
    };
    // Of the variables added here, this one alone may reach the list. The second is on the panel,
    // the third names port 0 where no device is loaded, and the fourth has a bound station.
    CUnitVarRead* polled = add(1, 1);
    add(0, -1);
    add(1, 0); // no slave device
    CUnitVarRead* bound = add(1, 1);
    // With a bound station the address is not fixed before run time, so it cannot be placed in a
    // poll list made at compile time.
    bound->m_addr.StationBinding.variable = polled;
    CUnitVarWrite write;
    screenUnit.AddSubUnit(std::make_unique<CUnitVarWrite>());

    std::vector<CUnit*> out;
    screenUnit.CollectReadVariables(out);
    // The list holds pointers to the variables, which screenUnit goes on owning.
    EXPECT_EQ(out, std::vector<CUnit*>{polled});
}

namespace {

COLORREF InkAt(const QImage& image, int x, int y)
{
    // COLORREF has red in its lowest byte and QRgb has blue there, so the channels are taken apart
    // and put together again before two colours can be compared.
    const QRgb c = image.pixel(x, y);
    return RGB(qRed(c), qGreen(c), qBlue(c));
}

int CountInk(const QImage& image, COLORREF colour, int left, int top, int right, int bottom)
{
    // Right and bottom lie outside the counted area; a single column is asked for as x to x + 1.
    int n = 0;
    for (int y = top; y < bottom; ++y)
        for (int x = left; x < right; ++x)
            n += InkAt(image, x, y) == colour;
    return n;
}

} // namespace

class UnitVarDraw : public CVarInstallTest
{
};

// READ and WRITE show in the editor as their type name in a dashed frame, in
// the colour that contrasts with the screen; placing one sizes it to the name.
TEST_F(UnitVarDraw, TypeNameInADashedFrameInTheContrastColour)
{
    const COLORREF background = RGB(0, 0, 128);
    // Draw takes its contrast colour from this background, so the image below has to be filled
    // with the same colour.
    ScreenEnvironment().projectBackground = [&] { return background; };
    const COLORREF ink = DisplayApp().GetContrastColor(background);
    ASSERT_NE(ink, background);
    std::vector<std::unique_ptr<CUnitVar>> units;
    units.push_back(std::make_unique<CUnitVarRead>());
    units.push_back(std::make_unique<CUnitVarWrite>());
    for (auto& unit : units) {
        SCOPED_TRACE(unit->GetTypeName());
        // EndTrack is given no movement here; with mode 1 it sets width and height to the text
        // extent of the type name.
        unit->m_x = 6, unit->m_y = 5;
        int mode = 1;
        unit->EndTrack(nullptr, 0, 0, &mode);
        CDC measure;
        ASSERT_EQ(QSize(unit->m_width, unit->m_height), measure.GetTextExtent(unit->GetTypeName()));
        const int x = unit->m_x, y = unit->m_y, right = x + unit->m_width, bottom = y + unit->m_height;

        // The eight spare pixels to the right and below catch anything drawn outside the frame.
        QImage image(right + 8, bottom + 8, QImage::Format_RGB32);
        image.fill(QColor(0, 0, 128));
        CDC dc(&image);
        // Opaque mode and green are set beforehand so that green pixels appear if Draw relies on
        // the state of the dc instead of choosing a transparent background itself.
        dc.SetBkMode(OPAQUE);
        dc.SetBkColor(RGB(0, 255, 0));
        unit->Draw(&dc, true);
        // Ink and background together have to make up all pixels, which rules out green as well as
        // blended edges on the letters.
        EXPECT_EQ(CountInk(image, ink, 0, 0, image.width(), image.height()) +
                      CountInk(image, background, 0, 0, image.width(), image.height()),
                  image.width() * image.height())
            << "only the contrast colour, on a transparent background";
        // The frame includes the row at bottom, so the left column has m_height + 1 pixels, and
        // the whole column is expected in ink.
        EXPECT_EQ(CountInk(image, ink, x, y, x + 1, bottom + 1), unit->m_height + 1) << "left edge";
        const int bottomInk = CountInk(image, ink, x, bottom, right + 1, bottom + 1);
        EXPECT_GT(bottomInk, unit->m_width / 2);
        EXPECT_LT(bottomInk, unit->m_width + 1) << "the frame is dashed";
        EXPECT_GT(CountInk(image, ink, x + 1, y + 1, right, bottom), 10) << "the type name";
        EXPECT_EQ(CountInk(image, ink, right + 1, 0, image.width(), image.height()), 0);

        QImage hidden(image.size(), QImage::Format_RGB32);
        hidden.fill(Qt::white);
        CDC hiddenDc(&hidden);
        // A unit with m_display 0 must draw nothing at all, so the white image has to stay white.
        unit->m_display = 0;
        unit->Draw(&hiddenDc, true);
        EXPECT_EQ(CountInk(hidden, RGB(255, 255, 255), 0, 0, hidden.width(), hidden.height()),
                  hidden.width() * hidden.height());
    }
}
