/*
 * Checks one address field of a device: how its limits are read from ini keys, and how they decide
 * which numbers are offered, accepted, printed and parsed. LoadField writes a one-section ini file
 * into a temporary installation and loads it, so a test states only the keys it cares about. The
 * tests then run tables of cases or direct checks on the loaded field.
 */
#include "DeviceTestSupport.h"

#include "model/DeviceField.h"
#include "support/ProgramState.h"

namespace {

// Loads field 1 of object 1 from a device ini holding `keys` in its
// [object1Descrip1] section.
CDeviceField LoadField(CTempInstall& install, const std::string& keys, bool* ok = nullptr)
{
    // The section heading counts from 1 while the two indexes passed to Load below count from 0,
    // so 0, 0 has to meet object1Descrip1.
    const std::string path = install.Write("Device/Dev/Dev.ini", "[object1Descrip1]\n" + keys);
    CDeviceField field;
    const bool loaded = field.Load(0, 0, path);
    if (ok)
        *ok = loaded;
    return field;
}

// The tests' installation; a table of cases gives each case its own.
class DeviceField : public CProgramStateTest
{
protected:
    CTempInstall m_install;
};

} // namespace

TEST_F(DeviceField, LoadsNumbersInTheFieldsBase)
{
    // Digits are read up to the first character the base doesn't know: octal 377 is 3*64 + 7*8 + 7
    // = 255, octal 19 stops at the 9 and gives 1, and hex 0xFF stops at the x and gives 0. With no
    // default given, the decimal rows expect 256, the hex and octal rows 0.
    const struct {
        const char* keys;
        int def, min, max;
        bool ok;
    } cases[] = {
        {"format=16\nMaxNumber=FF\n", 0, 0, 255, true},
        {"format=16\nMaxNumber=0xFF\n", 0, 0, 0, true},
        {"format=16\nMinNumber=10\nMaxNumber=ffff\ndefaultnumber=1A\n", 0x1A, 0x10, 0xFFFF, true},
        {"format=10\nMaxNumber=100\n", 256, 0, 100, true},
        {"format=10\ndefaultnumber=\nMinNumber=abc\nMaxNumber=-5\n", 256, 0, -5, true},
        {"MaxNumber=99\n", 256, 0, 99, true},
        {"format=8\nMaxNumber=377\ndefaultnumber=\n", 0, 0, 255, true},
        {"format=8\nMaxNumber=19\n", 0, 0, 1, true},
        {"format=7\nMaxNumber=55\ndefaultnumber=1\n", 256, 0, 0, true},
        {"format=0\nMaxNumber=55\n", 256, 0, 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.keys);
        // Each case rewrites the field file the ini cache holds: a fresh
        // installation per case.
        CTempInstall install;
        bool ok = false;
        const CDeviceField f = LoadField(install, c.keys, &ok);
        EXPECT_EQ(ok, c.ok);
        EXPECT_EQ(f.GetDefault(), c.def);
        EXPECT_EQ(f.GetMin(), c.min);
        EXPECT_EQ(f.GetMax(), c.max);
    }
}

TEST_F(DeviceField, ListTypesAndLimits)
{
    // Item 3 shows whether the list pads to two digits, the last item shows its base and length:
    // type 5 ends in F, type 6 in 0F, type 4 in 15.
    const struct {
        int type;
        int count;
        const char* item3;
        const char* last;
    } cases[] = {
        {1, 8, "3", "7"},     {2, 8, "03", "07"},   {3, 16, "3", "15"}, {4, 16, "03", "15"},
        {5, 16, "3", "F"},    {6, 16, "03", "0F"},  {7, 32, "03", "31"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        // Each case rewrites the field file the ini cache holds: a fresh
        // installation per case.
        CTempInstall install;
        const CDeviceField f = LoadField(install, "type=" + std::to_string(c.type) + "\nMaxNumber=100\n");
        const std::vector<std::string> items = f.ListItems();
        ASSERT_EQ(items.size(), size_t(c.count));
        EXPECT_EQ(items[3], c.item3);
        EXPECT_EQ(items.back(), c.last);
        // The limit of a list is its item count, one past the last index, and MaxNumber=100 has no
        // say in it; a typed field returns MaxNumber itself.
        EXPECT_EQ(f.GetUpperLimit(), c.count);
        EXPECT_TRUE(f.CheckText("whatever", 0).empty()) << "a list field accepts everything";
    }
    const CDeviceField typed = LoadField(m_install, "type=0\nMaxNumber=100\n");
    EXPECT_TRUE(typed.ListItems().empty());
    EXPECT_EQ(typed.GetUpperLimit(), 100);
    const CDeviceField unknown = LoadField(m_install, "type=9\nMaxNumber=100\n");
    EXPECT_TRUE(unknown.ListItems().empty());
    EXPECT_EQ(unknown.GetUpperLimit(), 100);
}

TEST_F(DeviceField, ValidOrDefault)
{
    const CDeviceField list = LoadField(m_install, "type=1\ndefaultnumber=2\n");
    const CDeviceField typed = LoadField(m_install, "type=0\nMaxNumber=100\nMinNumber=10\ndefaultnumber=50\n");
    // An out-of-range number falls back to the field's default. Type 1 has 8 items, so 7 stays and
    // 8 becomes 2; the typed field includes both its ends, so 10 and 100 stay while 9 and 101
    // become 50.
    const struct {
        const CDeviceField* field;
        int in, out;
    } cases[] = {
        {&list, 7, 7},    {&list, 8, 2},    {&list, -1, 2},     {&list, 0, 0},
        {&typed, 100, 100}, {&typed, 101, 50}, {&typed, 10, 10}, {&typed, 9, 50},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.in);
        EXPECT_EQ(c.field->ValidOrDefault(c.in), c.out);
    }
}

TEST_F(DeviceField, CheckText)
{
    const CDeviceField dec = LoadField(m_install, "format=10\nMinNumber=10\nMaxNumber=20\n");
    const CDeviceField byte = LoadField(m_install, "format=10\nMinNumber=0\nMaxNumber=255\n");
    const CDeviceField hex = LoadField(m_install, "format=16\nMinNumber=0\nMaxNumber=FF\n");
    const CDeviceField oct = LoadField(m_install, "format=8\nMinNumber=0\nMaxNumber=17\n");
    const std::string prefix = "Out of range";
    // In mode 2 the whole text must be a number of the field's base within the limits: octal 17 is
    // 15 and passes, octal 20 is 16 and fails, and 12abc fails although it starts with a number in
    // range. The mode matters for the same text: abc passes in 0 and fails in 1.
    const struct {
        const CDeviceField* field;
        const char* text;
        int mode;
        bool accepted;
    } cases[] = {
        {&dec, "15", 0, true},  {&dec, "5", 0, true},    {&dec, "-3", 0, true},  {&dec, "abc", 0, true},
        {&dec, "7", 0, false},  {&dec, "21", 0, false},  {&dec, "35", 1, true},  {&dec, "40", 1, true},
        {&dec, "37", 1, false}, {&dec, "71", 1, true},   {&dec, "5", 1, false},  {&dec, "abc", 1, false},
        {&hex, "ff", 2, true},  {&hex, "100", 2, false}, {&oct, "17", 2, true},  {&oct, "20", 2, false},
        {&byte, "256", 2, false}, {&oct, "378", 2, false}, {&oct, "37", 2, false}, {&dec, "12abc", 2, false},
        {&dec, "1..2", 2, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.text) + " mode " + std::to_string(c.mode));
        EXPECT_EQ(c.field->CheckText(c.text, c.mode).empty(), c.accepted);
    }
    // The limits are printed in the field's own base without a prefix, so 255 reads ff in hex and
    // 15 reads 17 in octal.
    EXPECT_EQ(byte.CheckText("256", 2), prefix + "! [0 - 255]");
    EXPECT_EQ(hex.CheckText("100", 2), prefix + "! [0 - ff]");
    EXPECT_EQ(oct.CheckText("20", 2), prefix + "! [0 - 17]");
    EXPECT_EQ(oct.CheckText("18", 2), prefix + "! [0 - 17]") << "an 8 is no octal digit";
    EXPECT_EQ(byte.CheckText("256", 2, "A&ddress:"), "Address: " + prefix + "! [0 - 255]");
}

TEST_F(DeviceField, NumberTexts)
{
    const CDeviceField dec = LoadField(m_install, "format=10\nCaption=D\ndefaultnumber=7\n");
    const CDeviceField hex = LoadField(m_install, "format=16\nCaption=.\ndefaultnumber=A\n");
    const CDeviceField oct = LoadField(m_install, "format=8\n");
    const CDeviceField odd = LoadField(m_install, "format=5\n");
    // FormatNumber marks the base with 0x or a leading 0; FormatWithCaption puts the caption there
    // instead, and EditText gives bare digits, in upper case for hex.
    EXPECT_EQ(dec.FormatNumber(255), "255");
    EXPECT_EQ(hex.FormatNumber(255), "0xff");
    EXPECT_EQ(oct.FormatNumber(8), "010");
    EXPECT_EQ(odd.FormatNumber(8), "");
    EXPECT_EQ(dec.FormatWithCaption(12), "D12");
    EXPECT_EQ(hex.FormatWithCaption(255), ".ff");
    EXPECT_EQ(oct.FormatWithCaption(8), "10");

    EXPECT_EQ(dec.EditText(-1), "7");
    EXPECT_EQ(hex.EditText(255), "FF");
    EXPECT_EQ(oct.EditText(9), "11");
    EXPECT_EQ(odd.EditText(9), "");
    // A typed number is all of the text: the digits before another
    // character are no number (an octal "378" is not 037).
    EXPECT_EQ(dec.ParseEditText("42x"), -1);
    EXPECT_EQ(dec.ParseEditText(" 42 "), 42);
    EXPECT_EQ(dec.ParseEditText("x"), -1);
    EXPECT_EQ(oct.ParseEditText("378"), -1);
    EXPECT_EQ(hex.ParseEditText("0x1f"), 31);
    EXPECT_EQ(hex.ParseEditText("1fg"), -1);
    EXPECT_EQ(hex.ParseEditText("1f"), 31);
    EXPECT_EQ(oct.ParseEditText("17"), 15);
    EXPECT_EQ(odd.ParseEditText("17"), 15) << "any other base reads octal";

    const CDeviceField list = LoadField(m_install, "type=3\ndefaultnumber=4\n");
    // The first argument wins if it is a valid index of the 16 items, then the second, then the
    // field's default 4; 16 is one too far.
    EXPECT_EQ(list.ChooseListIndex(5, 9), 5);
    EXPECT_EQ(list.ChooseListIndex(16, 9), 9);
    EXPECT_EQ(list.ChooseListIndex(-1, -1), 4);
    EXPECT_EQ(list.ChooseListIndex(-1, 16), 4);
}
