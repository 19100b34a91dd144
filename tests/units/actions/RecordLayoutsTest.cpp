/*
 * Runs each listed action class through its own record layouts and compares the bytes with hex
 * fixtures. FillAll walks the layouts and gives each field a value from one running counter, so a
 * value in a fixture tells which step of the fill set it last. Exercise does this twice, once with
 * every binding bound to a child and once with none, then saves, reloads and downloads. The order
 * of the fill is therefore part of the fixtures: a field added to or moved within a layout shifts
 * the numbers after it.
 */
#include "model/UnitRecordLayout.h"
#include "units/actions/UnitActBeep.h"
#include "units/actions/UnitActCall.h"
#include "units/actions/UnitActCallMacro.h"
#include "units/actions/UnitActCounter.h"
#include "units/actions/UnitActData.h"
#include "units/actions/UnitActDataValue.h"
#include "units/actions/UnitActDatalocationInput.h"
#include "units/actions/UnitActEdge.h"
#include "units/actions/UnitActFor.h"
#include "units/actions/UnitActInput.h"
#include "units/actions/UnitActInputchar.h"
#include "units/actions/UnitActJump.h"
#include "units/actions/UnitActLcd.h"
#include "units/actions/UnitActNot.h"
#include "units/actions/UnitActOpenpassword.h"
#include "units/actions/UnitActPassword.h"
#include "units/actions/UnitActPulse.h"
#include "units/actions/UnitActRtc.h"
#include "units/actions/UnitActSpecial.h"

#include "ActionRecordSupport.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>
#include <type_traits>

// Every class whose records come from its record layouts: a unit with a
// distinct value in every field of its layouts saves, reads back into a new
// unit and saves the same bytes, and its records are the ones the classes
// wrote by hand before (the fixtures were taken from those writers).

using namespace actiontest;

namespace {

// Gives two lower-case digits per byte without separators, the form the fixtures are written in.
// No bytes give an empty string.
std::string Hex(const Bytes& bytes)
{
    std::string out;
    // Two digits and the terminating zero that snprintf writes.
    char two[3];
    for (uint8_t b : bytes) {
        // The padding to two digits matters: a byte 5 has to become "05", or the digits after it
        // would no longer pair up.
        std::snprintf(two, sizeof two, "%02x", b);
        out += two;
    }
    return out;
}

// Distinct values, each in the width it is stored in.
class CDistinct
{
public:
    // The counter goes up before it is used, so the first value is number 1. One object serves a
    // whole unit and all kinds of values share its counter, texts and property indices included.
    uint32_t Next(ERecordForm form)
    {
        ++m_n;
        switch (form) {
        // Number 1 gives 0x11. The sum fits in a byte up to number 239, far more than the fields
        // of a unit here.
        case ERecordForm::U8: return 0x10 + m_n;
        // Both bytes are non-zero, so swapped or lost bytes show: number 7 gives 0x1107, stored as
        // 07 11.
        case ERecordForm::U16: return 0x1100 + m_n;
        case ERecordForm::Panel: return 0x100 + m_n; // a coordinate
        // The number is in the low byte and, plus two, in the third. Number 3 gives 0x01050303,
        // stored as 03 03 05 01; if only one byte is sent, that is 03.
        default: return 0x01020300u + m_n * 0x00010001u;
        }
    }
    // The quarter is exact in binary and would be lost if the value passed through an integer.
    double NextDouble() { return ++m_n + 0.25; }
    // Number 3 gives "text3", which the CallMacro fixture holds as the length 05000000 followed by
    // 7465787433.
    std::string NextText() { return "text" + std::to_string(++m_n); }
    // Used as the property index of a binding, so the index in a fixture tells which binding it
    // belongs to.
    int NextIndex() { return ++m_n; }

private:
    uint32_t m_n = 0;
};

// The return type has to match exactly. A class that merely inherits Record() gets its base's
// layout type and counts as having none, which is why such bases are named separately in the calls
// to Exercise.
template <class U> constexpr bool kHasRecord = requires {
    { U::Record() } -> std::same_as<CUnitRecordLayout<U>>;
};
// As for the record, an inherited layout does not count. Neither does a Download that needs an
// argument, because the call without one does not compile.
template <class U> constexpr bool kHasDownload = requires {
    { U::Download() } -> std::same_as<SDownloadLayout<U>>;
};

// Fills every field of the layouts that class L states (L is U or one of
// its bases) with distinct values; binds every binding to a new child when
// `bind` is set.
template <class L, class U> void Fill(U& unit, CDistinct& d, bool bind)
{
    // The layout's members belong to L, so the fields are reached through the base, while children
    // are added to the whole unit.
    L& u = unit;
    if constexpr (kHasRecord<L>) {
        for (const SRecordItem<L>& item : L::Record()) {
            // An item without a member has no field to fill and uses up no number.
            if (!item.member.IsSet())
                continue;
            switch (item.form) {
            // The version is not a field to vary, so it is left alone and takes no number either.
            case ERecordForm::Version: break;
            case ERecordForm::Double: item.member.Double(u) = d.NextDouble(); break;
            case ERecordForm::Text: item.member.Text(u) = d.NextText(); break;
            case ERecordForm::Binding:
                // Without `bind` the index is not drawn, so the counters of the two fills drift
                // apart: the same field has a lower number in the plain record than in the bound
                // one.
                if (bind)
                    BindToChild(unit, item.member.Binding(u), d.NextIndex());
                break;
            default: item.member.Set(u, d.Next(item.form)); break;
            }
        }
    }
    // Runs after the record layout. A field named in both gets a second, later number, and since
    // saving comes after the whole fill, the saved record shows that one too.
    if constexpr (kHasDownload<L>) {
        for (const SDownloadItem<L>& item : L::Download().items) {
            if (item.member.IsSet())
                item.member.Set(u, d.Next(item.form));
            // A binding already bound, by the record layout or as the operand's in FillAll, keeps
            // its child. Binding it again would add another child and change the child count and
            // numbers in the fixtures.
            if (bind && item.bound && !item.binding.Of(u).IsBound())
                BindToChild(unit, item.binding.Of(u), d.NextIndex());
        }
    }
}

// The action operand, then the layouts of the class and of the bases named.
template <class U, class... Bases> void FillAll(U& u, bool bind)
{
    // Shared by all the fills below, so that numbers do not repeat between a class and its bases.
    CDistinct d;
    // Keeps the code compiling for a unit that is not an action and so has no operand field.
    if constexpr (std::is_base_of_v<CUnitAct, U>) {
        // The operand takes number 1, so it is 0x11 unless a layout sets it again; its binding,
        // when bound, takes number 2 and the first child.
        u.m_operand = int32_t(d.Next(ERecordForm::U8));
        if (bind)
            BindToChild(u, u.m_bindOperand, d.NextIndex());
    }
    (Fill<Bases>(u, d, bind), ...);
    // The class itself comes after its bases, which the fold expression above fills from left to
    // right in the order given. Another order would give the same fields other numbers.
    Fill<U>(u, d, bind);
}

struct SLayoutResult
{
    // Taken from the unit with its bindings set; no saved record of the plain unit is kept.
    std::string record;
    std::string plain; // download record, nothing bound
    std::string bound; // download record, every binding bound
};

// The bases to name are those that state layouts of their own, such as CUnitActQueue for the queue
// kinds. A base left out would keep its default values, and its fields would go unchecked.
template <class U, class... Bases> SLayoutResult Exercise()
{
    SLayoutResult out;
    U bound;
    FillAll<U, Bases...>(bound, true);
    std::string error;
    const Bytes bytes = CUnitRecord::ToBytes(bound, &error);
    // A failed save gives no bytes, and the message tells why. The test goes on, since an
    // expectation does not stop it.
    EXPECT_FALSE(bytes.empty()) << error;
    auto copy = CUnitRecord::FromBytes(bytes, Make, &error);
    EXPECT_TRUE(copy) << error;
    // Guards the comparisons below, which need a unit that was read back.
    if (copy) {
        EXPECT_EQ(copy->GetTypeKey(), bound.GetTypeKey());
        // Comparing bytes instead of fields means that a field read into the wrong place, or not
        // read, shows up as soon as it is written again.
        EXPECT_EQ(CUnitRecord::ToBytes(*copy), bytes);
        // The size is worked out separately from the writing, so it is checked on the reloaded
        // unit too.
        EXPECT_EQ(copy->GetSaveSize(), int(bytes.size()));
    }
    out.record = Hex(bytes);
    out.bound = Hex(Download(bound));
    // A new unit is needed because the first one now has children and bindings, which would appear
    // in the download.
    U plain;
    FillAll<U, Bases...>(plain, false);
    out.plain = Hex(Download(plain));
    return out;
}

struct SLayoutCase
{
    const char* name;
    // Holds the call to Exercise, not its result, so the units are built inside the loop, where a
    // failure is reported under the name of the case.
    std::function<SLayoutResult()> run;
    const char* record;
    // Two hex digits per byte, as Hex writes them; long ones are split into adjacent literals that
    // the compiler joins.
    const char* plain;
    const char* bound;
};

} // namespace

// When a class changes its layout on purpose, its three fixtures change together, since one fill
// feeds both the record and the downloads. An unexpected difference means that units already saved
// or panel data would be read differently.
TEST(RecordLayouts, ClassesWriteTheRecordsOfTheirHandWrittenWriters)
{
    // Reading the first row: the bound fill of For draws 1 for the operand, 2 for its index, 3 and
    // 4 for two fields, 5 for a binding, then 6 to 8 when the download layout sets the values
    // again. The bound download thus has 48ff, the child count 0200, 0e0000000000 per child and
    // 0000, then 06030801 with binding 02010002 (child 1, property 2), 07030901 with 02020005
    // (child 2, property 5), and 08030a01. The plain fill draws no indices, so its values are
    // numbers 4 to 6.
    const SLayoutCase cases[] = {
        {"For", Exercise<CUnitActFor>,
         "fb8000000800000002006d0000006d000000000000000100000000ffffffff00000000000000000000000000000000000000000000000"
         "0000100010000000000000000000000000000000000000000000000000000000000000000ffffffffffffffffffffffffffffffffffff"
         "ffffffffffffffffffffffffffff010006030801ffffffff01000000010200000000000703090108030a01ffffffff020000000105000"
         "000",
         "480000000000040306010503070106030801",
         "48ff02000e00000000000e000000000000000603080102010002070309010202000508030a01"},
        {"Password", Exercise<CUnitActPassword>,
         "728000000800000001006d000000000000000100000000ffffffff0000000000000000000000000000000000000000000000000001000"
         "10000000000000000000000000000000000000000000000000000000000000000ffffffffffffffffffffffffffffffffffffffffffff"
         "ffffffffffffffffffff010013000000ffffffff010000000102000000",
         "20000000000012", "200001000e0000000000000013"},
        {"Openpassword", Exercise<CUnitActOpenpassword>,
         "818000000800000001006d000000000000000100000000ffffffff0000000000000000000000000000000000000000000000000001000"
         "10000000000000000000000000000000000000000000000000000000000000000ffffffffffffffffffffffffffffffffffffffffffff"
         "ffffffffffffffffffff010003030501ffffffff010000000102000000",
         "21000000000002030401", "21ff01000e000000000000000303050102010002"},
        {"CallMacro", Exercise<CUnitActCallMacro>,
         "068100000800000001006d000000000000000100000000ffffffff0000000000000000000000000000000000000000000000000001000"
         "10000000000000000000000000000000000000000000000000000000000000000ffffffffffffffffffffffffffffffffffffffffffff"
         "ffffffffffffffffffff010011000000ffffffff010000000102000000000005000000746578743315000000",
         "5e000000000014ffffffff", "5e0001000e0000000000000015ffffffff"},
        {"Input", Exercise<CUnitActInput>,
         "588000000800000001006d000000000000000100000000ffffffff0000000000000000000000000000000000000000000000000001000"
         "10000000000000000000000000000000000000000000000000000000000000000ffffffffffffffffffffffffffffffffffffffffffff"
         "ffffffffffffffffffff010013000000ffffffff010000000102000000",
         "1a000000000012", "1aff01000e000000000000001302010002"},
        {"DatalocationInput", Exercise<CUnitActDatalocationInput>,
         "fc8000000800000001006d000000000000000100000000ffffffff0000000000000000000000000000000000000000000000000001000"
         "10000000000000000000000000000000000000000000000000000000000000000ffffffffffffffffffffffffffffffffffffffffffff"
         "ffffffffffffffffffff010003030501ffffffff010000000102000000",
         "47000000000002030401", "47ff01000e000000000000000303050102010002"},
        {"Jump", Exercise<CUnitActJump>,
         "5b8000000800000001006d000000000000000100000000ffffffff0000000000000000000000000000000000000000000000000001000"
         "10000000000000000000000000000000000000000000000000000000000000000ffffffffffffffffffffffffffffffffffffffffffff"
         "ffffffffffffffffffff010003110000ffffffff010000000102000000",
         "1800000000000211", "18ff01000e00000000000000031102010002"},
        {"Call", Exercise<CUnitActCall>,
         "718000000800000004006d0000006d0000006d0000006d000000000000000100000000ffffffff0000000000000000000501000007010"
         "00000000000000000000100010000000000000000000000000000000000000000000000000000000000000000ffffffff030000000106"
         "000000ffffffff040000000108000000ffffffffffffffffffffffffffffffff010009110000ffffffff010000000102000000010013f"
         "fffffff020000000104000000",
         "19000000000003010401051100",
         "19ff04000e00000000000e00000000000e00000000000e000000000000000501020300060701020400080911020100020002020004"},
        {"Beep", Exercise<CUnitActBeep>,
         "e38000000800000001006d000000000000000100000000ffffffff0000000000000000000000000000000000000000000000000001000"
         "10000000000000000000000000000000000000000000000000000000000000000ffffffffffffffffffffffffffffffffffffffffffff"
         "ffffffffffffffffffff010015000000ffffffff010000000102000000000014",
         "44ff00000000131400", "44ff01000e00000000000000141502010002"},
        {"Lcd", Exercise<CUnitActLcd>,
         "e48000000800000001006d000000000000000100000000ffffffff0000000000000000000000000000000000000000000000000001000"
         "10000000000000000000000000000000000000000000000000000000000000000ffffffffffffffffffffffffffffffffffffffffffff"
         "ffffffffffffffffffff010013000000ffffffff010000000102000000",
         "45ff000000001200", "45ff01000e000000000000001302010002"},
        {"Rtc", Exercise<CUnitActRtc>,
         "af8000000800000001006d000000000000000100000000ffffffff0000000000000000000000000000000000000000000000000001000"
         "10000000000000000000000000000000000000000000000000000000000000000ffffffffffffffffffffffffffffffffffffffffffff"
         "ffffffffffffffffffff010015000000ffffffff010000000102000000010014",
         "3500000000001314", "35ff01000e00000000000000141502010002"},
        {"Pulse", Exercise<CUnitActPulse>,
         "b28000000800000003006d0000006d0000006d000000000000000100000000ffffffff000000000000000000000000000000000000000"
         "000000000000100010000000000000000000000000000000000000000000000000000000000000000ffffffffffffffffffffffffffff"
         "ffffffffffffffffffffffffffffffffffff01000a110000ffffffff01000000010200000002001819ffffffff020000000105000000f"
         "fffffff0300000001060000001b",
         "3700000000001516071118",
         "37ff03000e00000000000e00000000000e00000000000000180202000519020300060a11020100021b"},
        {"Counter", Exercise<CUnitActCounter>,
         "b08000000800000005006d0000006d0000006d0000006d0000006d000000000000000100000000ffffffff00000000000000000000000"
         "0000000000000000000000000000100010000000000000000000000000000000000000000000000000000000000000000ffffffffffff"
         "ffffffffffffffffffffffffffffffffffffffffffffffffffff01000d110000ffffffff01000000010200000001001b1c0e111ffffff"
         "fff020000000107000000ffffffff030000000108000000ffffffff040000000109000000ffffffff05000000010a000000",
         "3600000000001617081109111a",
         "36ff05000e00000000000e00000000000e00000000000e00000000000e000000000000001b020200071c020300080d11020100020e111"
         "f"},
        {"DataValue", Exercise<CUnitActDataValue, CUnitActData>,
         "bd8000000800000001006d000000000000000100000000ffffffff0000000000000000000000000000000000000000000000000001000"
         "10000000000000000000000000000000000000000000000000000000000000000ffffffffffffffffffffffffffffffffffffffffffff"
         "ffffffffffffffffffff010004030601ffffffff010000000102000000010013",
         "31000000000003030501", "31ff01000e000000000000000403060102010002"},
        {"Not", Exercise<CUnitActNot>,
         "488000000800000001006d000000000000000100000000ffffffff0000000000000000000000000000000000000000000000000001000"
         "10000000000000000000000000000000000000000000000000000000000000000ffffffffffffffffffffffffffffffffffffffffffff"
         "ffffffffffffffffffff010011000000ffffffff010000000102000000",
         "17000000000000", "17ff01000e000000000000000002010002"},
        {"Edge", Exercise<CUnitActEdge>,
         "a68000000800000001006d000000000000000100000000ffffffff0000000000000000000000000000000000000000000000000001000"
         "10000000000000000000000000000000000000000000000000000000000000000ffffffffffffffffffffffffffffffffffffffffffff"
         "ffffffffffffffffffff010014000000ffffffff010000000102000000010013",
         "2d000000000013", "2dff01000e000000000000001402010002"},
        {"Inputchar", Exercise<CUnitActInputchar>,
         "0c8000000800000005006d0000006d0000006d0000006d0000006d000000000000000100000000ffffffff00090100000701000003010"
         "0000501000000000000000000000100010000000000000000000000000000000000000000000000000000000000000000ffffffff0200"
         "00000104000000ffffffff030000000106000000ffffffff05000000010a000000ffffffff04000000010800000000001bffffffff010"
         "000000102000000",
         "4a0000000000020103010401050116",
         "4aff05000e00000000000e00000000000e00000000000e00000000000e000000000000000301020200040501020300060701020400080"
         "9010205000a1b02010002"},
        {"Special", Exercise<CUnitActSpecial>,
         "9a8000000800000001006d000000000000000100000000ffffffff0000000000000000000000000000000000000000000000000001000"
         "10000000000000000000000000000000000000000000000000000000000000000ffffffffffffffffffffffffffffffffffffffffffff"
         "ffffffffffffffffffff010013000000ffffffff010000000102000000",
         "27ff0000000012", "27ff01000e0000000000000013"},
        {"QueueRecord", Exercise<CUnitActQueueRecord, CUnitActQueue>,
         "cf8000000800000005006d0000006d0000006d0000006d0000006d000000000000000100000000ffffffff00000000000000000000000"
         "0000000000000000000000000000100010000000000000000000000000000000000000000000000000000000000000000ffffffffffff"
         "ffffffffffffffffffffffffffffffffffffffffffffffffffff010011000000ffffffff0100000001020000000000030305010403060"
         "10503070106030801ffffffff020000000107000000ffffffff030000000108000000ffffffff040000000109000000ffffffff050000"
         "00010a000000",
         "3dff0000000011000000030203040104030601000503070100",
         "3dff05000e00000000000e00000000000e00000000000e00000000000e000000000000001100000004030305010503070102040009060"
         "308010205000a"},
        {"QueueLocate", Exercise<CUnitActQueueLocate, CUnitActQueue>,
         "f4800000080000000c006d0000006d0000006d0000006d0000006d0000006d0000006d0000006d0000006d0000006d0000006d0000006"
         "d000000000000000100000000ffffffff0000000000000000000000000000000000000000000000000001000100000000000000000000"
         "00000000000000000000000000000000000000000000ffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffff0"
         "10011000000ffffffff010000000102000000000003030501040306010503070106030801ffffffff020000000107000000ffffffff03"
         "0000000108000000ffffffff040000000109000000ffffffff05000000010a00000001000b030d010c030e010d030f0119031b010f031"
         "10110031201ffffffff060000000111000000ffffffff070000000112000000ffffffff080000000113000000ffffffff090000000114"
         "000000ffffffff0a0000000115000000ffffffff0b000000011600000017031901ffffffff0c0000000118000000",
         "46ff00000000110000000302030401040306010005030701000d030f01",
         "46ff0c000e00000000000e00000000000e00000000000e00000000000e00000000000e00000000000e00000000000e00000000000e000"
         "00000000e00000000000e00000000000e000000000000001100000004030305010503070102040009060308010205000a19031b01"},
        {"QueueSearch", Exercise<CUnitActQueueSearch, CUnitActQueue>,
         "f68000000800000008006d0000006d0000006d0000006d0000006d0000006d0000006d0000006d000000000000000100000000fffffff"
         "f000000000000000000000000000000000000000000000000000100010000000000000000000000000000000000000000000000000000"
         "000000000000ffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffff010011000000ffffffff0100000001020"
         "00000000003030501040306010503070106030801ffffffff020000000107000000ffffffff030000000108000000ffffffff04000000"
         "0109000000ffffffff05000000010a000000000012031401130315012500000024ffffffff06000000010f000000ffffffff070000000"
         "110000000ffffffff080000000111000000",
         "52000000000011000000030305010203040104030601050307010a030c010b030d011c1d",
         "52ff08000e00000000000e00000000000e00000000000e00000000000e00000000000e00000000000e00000000000e000000000000001"
         "100000004030601030305010503070102040009060308010205000a1203140113031501242502080011"},
        {"QueuePick", Exercise<CUnitActQueuePick, CUnitActQueue>,
         "ce8000000800000009006d0000006d0000006d0000006d0000006d0000006d0000006d0000006d0000006d00000000000000010000000"
         "0ffffffff0000000000000000000000000000000000000000000000000001000100000000000000000000000000000000000000000000"
         "00000000000000000000ffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffff010011000000ffffffff01000"
         "0000102000000000003030501040306010503070106030801ffffffff020000000107000000ffffffff030000000108000000ffffffff"
         "040000000109000000ffffffff05000000010a00000004001b0c111d0e110f11ffffffff060000000110000000ffffffff07000000011"
         "100000022ffffffff08000000011300000014031601ffffffff0900000001150000002627",
         "3cff00000000110000000711091117180003020304010403060100050307010001000c030e01001d1e",
         "3cff09000e00000000000e00000000000e00000000000e00000000000e00000000000e00000000000e00000000000e00000000000e000"
         "00000000000110000000c110e111c1d0207001104030305010503070102040009060308010205000a0102080013140316010209001526"
         "27"},
        {"Convert", Exercise<CUnitActConvert>,
         "aa8000000800000005006d0000006d0000006d0000006d0000006d000000000000000100000000ffffffff00000000000000000000000"
         "0000000000000000000000000000100010000000000000000000000000000000000000000000000000000000000000000ffffffffffff"
         "ffffffffffffffffffffffffffffffffffffffffffffffffffff010010031201ffffffff01000000010200000001001d0f031101fffff"
         "fff0200000001050000000e031001ffffffff0300000001070000002113031501ffffffff04000000010a00000012031401ffffffff05"
         "000000010c000000",
         "3200000000001809030b010a030c010b030d011c0d030f010e031001",
         "32ff05000e00000000000e00000000000e00000000000e00000000000e000000000000001d0e031001020300070f03110102020005100"
         "312010201000221120314010205000c130315010204000a"},
        {"ConvertEx", Exercise<CUnitActConvertEx, CUnitActConvert>,
         "418000000800000006006d0000006d0000006d0000006d0000006d0000006d000000000000000100000000ffffffff000000000000000"
         "000000000000000000000000000000000000100010000000000000000000000000000000000000000000000000000000000000000ffff"
         "ffffffffffffffffffffffffffffffffffffffffffffffffffffffffffff010019031b01ffffffff01000000010200000001002618031"
         "a01ffffffff02000000010500000017031901ffffffff0300000001070000002a1c031e01ffffffff04000000010a0000001b031d01ff"
         "ffffff05000000010c00000001001d031f01ffffffff060000000115000000",
         "4f00000000002011031301120314011303150124150317011603180117031901",
         "4fff06000e00000000000e00000000000e00000000000e00000000000e00000000000e0000000000000026170319010203000718031a0"
         "10202000519031b01020100022a1b031d010205000c1c031e010204000a1d031f0102060015"},
    };
    // A mismatch does not end the loop, so one run reports every class that differs.
    for (const SLayoutCase& c : cases) {
        // Adds the class name to each failure message, as the hex strings alone do not tell which
        // row failed.
        SCOPED_TRACE(c.name);
        const SLayoutResult r = c.run();
        EXPECT_EQ(r.record, c.record);
        // The plain and bound records are compared separately because binding changes the form: in
        // the Password row the child appears but the operand gets no binding and the second byte
        // stays 00, while Input gets FF and the binding 02010002.
        EXPECT_EQ(r.plain, c.plain);
        EXPECT_EQ(r.bound, c.bound);
    }
}
