/*
 * Ties the numeric keys and names of the unit classes to functions that construct them, and hands
 * this to CUnitFactory. Make supplies the constructing functions, kClassKeys lists them by key,
 * and kOldKeys leads further keys to current ones. InstallUnitClassTable() passes both tables to
 * the factory, while UnitClassTable() shows only the first to other readers. A new class needs its
 * header, an entry at its sorted place and a larger array size. With a size above the number of
 * entries, the array would end in zeroed ones, which breaks the sort order.
 */
#include "units/UnitClassTable.h"

#include "model/Unit.h"
#include "model/UnitGroup.h"
#include "model/UnitNop.h"
#include "units/actions/UnitActATriangle.h"
#include "units/actions/UnitActCall.h"
#include "units/actions/UnitActCallMacro.h"
#include "units/actions/UnitActConvert.h"
#include "units/actions/UnitActConvertEx.h"
#include "units/actions/UnitActDataAssign.h"
#include "units/actions/UnitActDataValue.h"
#include "units/actions/UnitActExponentPow.h"
#include "units/actions/UnitActExponentSqrt.h"
#include "units/actions/UnitActCode.h"
#include "units/actions/UnitActCounter.h"
#include "units/actions/UnitActDatabase.h"
#include "units/actions/UnitActDatalocationInput.h"
#include "units/actions/UnitActFor.h"
#include "units/actions/UnitActInput.h"
#include "units/actions/UnitActInputchar.h"
#include "units/actions/UnitActInputdata.h"
#include "units/actions/UnitActPulse.h"
#include "units/actions/UnitActJump.h"
#include "units/actions/UnitActNot.h"
#include "units/actions/UnitActOpenpassword.h"
#include "units/actions/UnitActOpteCompare.h"
#include "units/actions/UnitActOpteGeneral.h"
#include "units/actions/UnitActOpteLogic.h"
#include "units/actions/UnitActPassword.h"
#include "units/actions/UnitActQueueLocate.h"
#include "units/actions/UnitActQueuePick.h"
#include "units/actions/UnitActQueueRecord.h"
#include "units/actions/UnitActQueueSearch.h"
#include "units/actions/UnitActRange.h"
#include "units/actions/UnitActStruct.h"
#include "units/actions/UnitActTriangle.h"
#include "units/actions/UnitActWindow.h"
#include "units/data/UnitAlarm.h"
#include "units/data/UnitAlterIf.h"
#include "units/data/UnitAlterSwitch.h"
#include "units/data/UnitArray.h"
#include "units/data/UnitCamera.h"
#include "units/data/UnitExplorer.h"
#include "units/data/UnitHorse.h"
#include "units/data/UnitKey.h"
#include "units/data/UnitLog.h"
#include "units/data/UnitPrint.h"
#include "units/data/UnitTable.h"
#include "units/data/UnitText.h"
#include "units/data/UnitTimeChart.h"
#include "units/data/UnitTrend.h"
#include "units/data/UnitXYTrend.h"
#include "units/data/UnitXYTrendEx.h"
#include "units/data/UnitValueArray.h"
#include "units/data/UnitVarRead.h"
#include "units/data/UnitVarWrite.h"
#include "units/data/UnitWindow.h"
#include "units/shapes/UnitBlock.h"
#include "units/shapes/UnitFrame.h"
#include "units/shapes/UnitOrbitProgress.h"
#include "units/shapes/UnitPaintArc.h"
#include "units/shapes/UnitPaintBlockEx.h"
#include "units/shapes/UnitPaintEllipse.h"
#include "units/shapes/UnitPaintFold.h"
#include "units/shapes/UnitPaintLine.h"
#include "units/shapes/UnitPaintRect.h"
#include "units/shapes/UnitPaintRectRound.h"

#include <array>

namespace {

// Gives the classes one common function type: no arguments, and a result the caller owns as a
// CUnit. That is what lets the addresses stand in one table. For example, &Make<CUnitText> in the
// entry with key 32804 is a function that creates a CUnitText and returns it as a
// std::unique_ptr<CUnit>. T must be derived from CUnit, have a default constructor and be fully
// defined here, which is why the header of each class with a constructor entry is included. The
// unit is later deleted through the base pointer, so CUnit needs a virtual destructor.
template <typename T> std::unique_ptr<CUnit> Make() { return std::make_unique<T>(); }

// Keys of the built-in classes. A class that is not built yet has no
// constructor here; its key is still known so that a reader can say which
// class it met. Sorted by key.
const std::array<CUnitFactory::ClassKey, 84> kClassKeys = {{
    {107, "CUnitGroup", &Make<CUnitGroup>},
    {109, "CUnitNop", &Make<CUnitNop>},
    {32776, "CUnitPaintBlockEx", &Make<CUnitPaintBlockEx>},
    {32780, "CUnitActInputchar", &Make<CUnitActInputchar>},
    {32781, "CUnitLog", &Make<CUnitLog>},
    {32785, "CUnitActComsend", nullptr},
    {32801, "CUnitPaintLine", &Make<CUnitPaintLine>},
    {32802, "CUnitPaintRect", &Make<CUnitPaintRect>},
    {32803, "CUnitPaintEllipse", &Make<CUnitPaintEllipse>},
    {32804, "CUnitText", &Make<CUnitText>},
    {32809, "CUnitPaintRectRound", &Make<CUnitPaintRectRound>},
    {32827, "CUnitHorse", &Make<CUnitHorse>},
    {32833, "CUnitActConvertEx", &Make<CUnitActConvertEx>},
    {32834, "CUnitPaintArc", &Make<CUnitPaintArc>},
    {32835, "CUnitPaintFold", &Make<CUnitPaintFold>},
    {32836, "CUnitActBenchmark", nullptr},
    {32837, "CUnitMap", nullptr},
    {32838, "CUnitXYTrend", &Make<CUnitXYTrend>},
    {32839, "CUnitAlterSwitch", &Make<CUnitAlterSwitch>},
    {32840, "CUnitActNot", &Make<CUnitActNot>},
    {32841, "CUnitTable", &Make<CUnitTable>},
    {32854, "CUnitAlarm", &Make<CUnitAlarm>},
    {32856, "CUnitActInput", &Make<CUnitActInput>},
    {32858, "CUnitKey", &Make<CUnitKey>},
    {32859, "CUnitActJump", &Make<CUnitActJump>},
    {32860, "CUnitArray", &Make<CUnitArray>},
    {32861, "CUnitVarRead", &Make<CUnitVarRead>},
    {32862, "CUnitVarWrite", &Make<CUnitVarWrite>},
    {32863, "CUnitAlterIf", &Make<CUnitAlterIf>},
    {32872, "CUnitActIOExport", nullptr},
    {32873, "CUnitXYTrendEx", &Make<CUnitXYTrendEx>},
    {32881, "CUnitActCall", &Make<CUnitActCall>},
    {32882, "CUnitActPassword", &Make<CUnitActPassword>},
    {32883, "CUnitActRange", &Make<CUnitActRange>},
    {32884, "CUnitActInputdata", &Make<CUnitActInputdata>},
    {32885, "CUnitActIOImport", nullptr},
    {32888, "CUnitActAnimalRotateEx", nullptr},
    {32897, "CUnitActOpenpassword", &Make<CUnitActOpenpassword>},
    {32899, "CUnitTimeChart", &Make<CUnitTimeChart>},
    {32901, "CUnitActCopyFile", nullptr},
    {32907, "CUnitActFileOpA", nullptr},
    {32910, "CUnitActEnumerate", nullptr},
    {32911, "CUnitActFileOpB", nullptr},
    {32916, "CUnitOrbitProgress", &Make<CUnitOrbitProgress>},
    {32920, "CUnitFrame", &Make<CUnitFrame>},
    {32922, "CUnitActSpecial", nullptr},
    {32926, "CUnitActOpteGeneral", &Make<CUnitActOpteGeneral>},
    {32928, "CUnitActOpteLogic", &Make<CUnitActOpteLogic>},
    {32929, "CUnitExplorer", &Make<CUnitExplorer>},
    {32931, "CUnitActOpteCompare", &Make<CUnitActOpteCompare>},
    {32932, "CUnitActDatabase", &Make<CUnitActDatabase>},
    {32934, "CUnitActEdge", nullptr},
    {32935, "CUnitActWindow", &Make<CUnitActWindow>},
    {32938, "CUnitActConvert", &Make<CUnitActConvert>},
    {32939, "CUnitBlock", &Make<CUnitBlock>},
    {32942, "CUnitWindow", &Make<CUnitWindow>},
    {32943, "CUnitActRtc", nullptr},
    {32944, "CUnitActCounter", &Make<CUnitActCounter>},
    {32946, "CUnitActPulse", &Make<CUnitActPulse>},
    {32951, "CUnitActLight", nullptr},
    {32954, "CUnitPrint", &Make<CUnitPrint>},
    {32957, "CUnitActDataValue", &Make<CUnitActDataValue>},
    {32958, "CUnitActDataAssign", &Make<CUnitActDataAssign>},
    {32967, "CUnitCamera", &Make<CUnitCamera>},
    {32973, "CUnitTrend", &Make<CUnitTrend>},
    {32974, "CUnitActQueuePick", &Make<CUnitActQueuePick>},
    {32975, "CUnitActQueueRecord", &Make<CUnitActQueueRecord>},
    {32976, "CUnitActStruct", &Make<CUnitActStruct>},
    {32989, "CUnitActSpell", nullptr},
    {32990, "CUnitActTriangle", &Make<CUnitActTriangle>},
    {32991, "CUnitActATriangle", &Make<CUnitActATriangle>},
    {32992, "CUnitActExponentPow", &Make<CUnitActExponentPow>},
    {32993, "CUnitActExponentSqrt", &Make<CUnitActExponentSqrt>},
    {32995, "CUnitActBeep", nullptr},
    {32996, "CUnitActLcd", nullptr},
    {33012, "CUnitActQueueLocate", &Make<CUnitActQueueLocate>},
    {33014, "CUnitActQueueSearch", &Make<CUnitActQueueSearch>},
    {33019, "CUnitActFor", &Make<CUnitActFor>},
    {33020, "CUnitActDatalocationInput", &Make<CUnitActDatalocationInput>},
    {33024, "CUnitActCode", &Make<CUnitActCode>},
    {33025, "CUnitActAnimalRotate", nullptr},
    {33026, "CUnitMoveAnimal", nullptr},
    {33029, "CUnitValueArray", &Make<CUnitValueArray>},
    {33030, "CUnitActCallMacro", &Make<CUnitActCallMacro>},
}};

// Keys that older files stored for a class now under another key, and the
// second command of the log action.
constexpr std::array<CUnitFactory::OldKey, 4> kOldKeys = {{
    {CUnitLog::kCommandKey, CUnitLog::kTypeKey},
    {CUnitPaintRect::kOldTypeKey, CUnitPaintRect::kTypeKey},
    {CUnitPaintLine::kOldTypeKey, CUnitPaintLine::kTypeKey},
    {CUnitPaintBlockEx::kOldTypeKey, CUnitPaintBlockEx::kTypeKey},
}};

} // namespace

// Returns a view of the table, not a copy; the array has static storage, so the caller frees
// nothing and cannot change an entry. The span also covers the classes without a constructor, so
// the function pointer must be tested before it is called: key 32804 has one for CUnitText, while
// key 32785 gives the name CUnitActComsend and a null pointer. Callers may rely on ascending keys,
// for a binary search for instance, as long as new entries keep that order. The pairs of kOldKeys
// are not in this view.
std::span<const CUnitFactory::ClassKey> UnitClassTable() { return kClassKeys; }

// Nothing in this file registers the classes by itself at program start, so this has to be called
// before the factory is expected to know them from these tables. Both tables go over in one call
// because they belong together: each pair in kOldKeys holds the stored key first and the key to
// use instead second. A key equal to CUnitPaintRect::kOldTypeKey, for example, is paired with
// CUnitPaintRect::kTypeKey, so the class needs no second entry in kClassKeys. A repeated call
// passes the same two tables again.
void InstallUnitClassTable() { CUnitFactory::SetClassTable(kClassKeys, kOldKeys); }
