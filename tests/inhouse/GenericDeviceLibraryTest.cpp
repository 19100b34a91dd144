/*
 * Checks how sets of polled addresses are merged into runs, how one address is turned into a
 * four-byte reference to its run, and how a device ini becomes the binary rules block. The
 * download tests fill a CDeviceFrameIndex by hand, let FrameForm replace the addresses by runs and
 * read the results from the same index, so FrameForm has to come before DownUnit. The last test
 * finds spec and download libraries by their file names.
 */
#include "../app/DeviceTestSupport.h"

#include "inhouse/GenericDeviceRules.h"
#include "inhouse/GenericDownloadLibrary.h"
#include "inhouse/GenericSpecLibrary.h"
#include "model/DeviceFrameIndex.h"
#include "model/DeviceLibraryRegistry.h"
#include "platform/ByteWriter.h"

namespace {

// Knows two areas: type 7 with 16-bit units and type 0 with single bits. The third number of an
// expected item comes from here; for a type outside the two it is 0.
CGenericDeviceRules Rules(uint16_t maxRun, uint16_t maxGap)
{
    CGenericDeviceRules r;
    r.maxRunLength = maxRun;
    r.maxGap = maxGap;
    r.areas = {{7, 1, 16, 1, 0x44}, {0, 0, 1, 1, 0x58}};
    return r;
}

// Order and repeats are kept as given, because FrameForm itself has to sort and drop duplicates.
std::vector<SPollAddress> Words(std::initializer_list<uint16_t> words)
{
    std::vector<SPollAddress> out;
    for (uint16_t w : words)
        out.push_back({w, 0});
    return out;
}

} // namespace

TEST(GenericDownloadLibrary, FormsRunsFromAddressSets)
{
    struct Case {
        const char* what;
        uint16_t maxRun, maxGap;
        int objectType;
        std::vector<SPollAddress> addresses;
        std::vector<SPollItem> items;
    };
    // Seventeen bit addresses, all of word 10 and the first of word 11, shrink to one run of two
    // words, {10, 2, 16}.
    std::vector<SPollAddress> bits;
    for (uint16_t b = 0; b < 16; ++b)
        bits.push_back({10, b});
    bits.push_back({11, 0});
    // An item is start, length and bits per unit. MaxGap counts the numbers left out: between 2
    // and 5 lie 3 and 4, so a limit of 2 joins them and a limit of 1 does not. Numbers polled
    // through use up run length: with a limit of 4, words 0 and 3 already fill the run 0 to 3, and
    // 4 opens the next.
    const std::vector<Case> cases = {
        {"nothing", 32, 0, 7, {}, {}},
        {"one register", 32, 0, 7, Words({5}), {{5, 1, 16}}},
        {"unsorted with repeats", 32, 0, 7, Words({3, 1, 2, 2}), {{1, 3, 16}}},
        {"a gap opens a frame", 32, 0, 7, Words({1, 2, 5, 6}), {{1, 2, 16}, {5, 2, 16}}},
        {"a gap within MaxGap is polled through", 32, 2, 7, Words({1, 2, 5, 6}), {{1, 6, 16}}},
        {"a gap one beyond MaxGap", 32, 1, 7, Words({1, 2, 5, 6}), {{1, 2, 16}, {5, 2, 16}}},
        {"runs end at MaxRunLength", 4, 0, 7, Words({0, 1, 2, 3, 4, 5, 6, 7, 8, 9}),
         {{0, 4, 16}, {4, 4, 16}, {8, 2, 16}}},
        {"gaps count toward the run length", 4, 3, 7, Words({0, 3, 4}), {{0, 4, 16}, {4, 1, 16}}},
        {"ends of the number range", 32, 0, 7, Words({65535, 0}), {{0, 1, 16}, {65535, 1, 16}}},
        {"bits of two words", 32, 0, 7, bits, {{10, 2, 16}}},
        {"bit area", 32, 0, 0, Words({8, 9, 10}), {{8, 3, 1}}},
        {"area the rules do not know", 32, 0, 42, Words({1}), {{1, 1, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CGenericDownloadLibrary lib(Rules(c.maxRun, c.maxGap));
        CDeviceFrameIndex index;
        // The pointer is read again after FrameForm, which therefore has to change this frame in
        // place.
        CDeviceFrame* frame = index.FindOrAdd(0, 1, c.objectType);
        frame->addresses = c.addresses;
        lib.FrameForm(index);
        EXPECT_EQ(frame->items, c.items);
        EXPECT_TRUE(frame->addresses.empty());
        EXPECT_EQ(index.ItemCount(), c.items.size());
    }
}

TEST(GenericDownloadLibrary, PollReferenceIsFrameNumberAndOffset)
{
    CGenericDownloadLibrary lib(Rules(4, 0));
    CDeviceFrameIndex index;
    // The table lists station 1's areas (7, then 0) before station 2.
    index.FindOrAdd(0, 1, 7)->addresses = Words({0, 1, 2, 3, 4, 10}); // items 0 (0..3), 1 (4), 2 (10)
    index.FindOrAdd(0, 2, 7)->addresses = Words({100, 101});          // item 4
    index.FindOrAdd(0, 1, 0)->addresses = Words({20});                // item 3
    index.FindOrAdd(3, 1, 7)->addresses = Words({7});                 // item 5
    lib.FrameForm(index);
    ASSERT_EQ(index.ItemCount(), 6u);

    // Items are numbered in table order, not in the order the frames were added: station 2 was
    // added before area 0 of station 1, yet gets item 4 after its item 3. Byte 0 carries the item
    // and byte 2 the distance from the run's start, so word 101 in the run from 100 gives {4, 0,
    // 1, 0}. A word in no run, such as 5, or an unknown station gives four times 0xFF.
    const struct {
        int vir, station, object;
        uint16_t part;
        std::array<uint8_t, 4> ref;
    } cases[] = {
        {0, 1, 7, 0, {0, 0, 0, 0}},      {0, 1, 7, 3, {0, 0, 3, 0}},     {0, 1, 7, 4, {1, 0, 0, 0}},
        {0, 1, 7, 10, {2, 0, 0, 0}},     {0, 2, 7, 101, {4, 0, 1, 0}},   {0, 1, 0, 20, {3, 0, 0, 0}},
        {3, 1, 7, 7, {5, 0, 0, 0}},      {0, 1, 7, 5, {0xFF, 0xFF, 0xFF, 0xFF}},
        {0, 9, 7, 0, {0xFF, 0xFF, 0xFF, 0xFF}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.station) + "/" + std::to_string(c.object) + "/" + std::to_string(c.part));
        EXPECT_EQ(lib.DownUnit(index, c.vir, c.station, uint8_t(c.object), c.part, 0xFFFF), c.ref);
    }
}

TEST(GenericSpecLibrary, RulesBlockFromTheDeviceIni)
{
    CTempInstall install;
    // Supplies defaults for what the device's own ini leaves out: MaxRunLength=32 is overruled by
    // the 300 there, while MaxGap=1 stays in force.
    install.Write("Device/Descript.ini", "[GenericRules]\nMaxRunLength=32\nMaxGap=1\n[StationNo]\nDeviceWithStationNo=1\n");
    const std::string ini = install.Write("Device/Dev/Dev.ini", R"([descript]
DeviceModelCode=0x0102
[GenericRules]
Protocol=9
MaxRunLength=300
[object]
objectnum=3
[object1]
CanAct=0
TypeNO=4
BitLength=1
DescripNum=1
DeviceCode=0x58
[object2]
CanAct=1
TypeNO=7
BitLength=16
ObjNoIncrement=2
DescripNum=0
[object3]
CanAct=2
TypeNO=9
BitLength=16
DescripNum=1
)");
    CGenericSpecLibrary lib;
    lib.InitLibrary(ini);
    EXPECT_TRUE(lib.IsInitialised());
    std::vector<uint8_t> block;
    ASSERT_TRUE(lib.DownRules(ini, block));
    // Numbers wider than a byte are stored low byte first: 300 is 0x012C and appears as 0x2C,
    // 0x01.
    const std::vector<uint8_t> expect = {
        0x01, 0x00,             // format 1
        0x02, 0x01,             // model code 0x0102
        9,                      // protocol
        1,                      // addressed with a station number
        0x2C, 0x01,             // run length 300
        0x01, 0x00,             // gap 1 (from Descript.ini)
        0x02, 0x00,             // two areas (object 2 has no parts)
        4, 0, 0x01, 0x00, 0x01, 0x00, 0x58, 0x00, // bits, code 'X'
        9, 2, 0x10, 0x00, 0x01, 0x00, 0x09, 0x00, // word block, code = type number
    };
    EXPECT_EQ(block, expect);
    lib.DeleteData();
    lib.TerminateLibrary();
    EXPECT_FALSE(lib.IsInitialised());
}

TEST(DeviceLibraryRegistry, SelectsByBaseNameWithoutRegardToCase)
{
    // Nothing is registered here, so the two libraries have to be available after Reset alone.
    CDeviceLibraryRegistry::Reset();
    const struct {
        const char* file;
        bool spec, download;
    } cases[] = {
        {"\\Device\\KvGenSpec.dll", true, false}, {"\\Device\\KvGenDown.dll", false, true},
        {"kvgendown", false, true},               {"C:/x/KVGENSPEC.DLL", true, false},
        {"\\Device\\Other.dll", false, false},    {"", false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        EXPECT_EQ(CDeviceLibraryRegistry::CreateSpecLibrary(c.file) != nullptr, c.spec);
        EXPECT_EQ(CDeviceLibraryRegistry::CreateDownloadLibrary(c.file) != nullptr, c.download);
    }
    // Just the last extension is cut; the dot in the folder and the one inside the name do not
    // count.
    EXPECT_EQ(CDeviceLibraryRegistry::KeyOf("\\a.b\\Name.x.dll"), "NAME.X");
}
