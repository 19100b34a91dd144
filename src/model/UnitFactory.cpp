#include "model/UnitFactory.h"

#include "app/DisplayApp.h"
#include "model/Unit.h"
#include "model/UnitGroup.h"
#include "model/UnitNop.h"
#include "platform/IniStore.h"
#include "units/actions/UnitActATriangle.h"
#include "units/actions/UnitActCall.h"
#include "units/actions/UnitActCallMacro.h"
#include "units/actions/UnitActConvert.h"
#include "units/actions/UnitActConvertEx.h"
#include "units/actions/UnitActDataAssign.h"
#include "units/actions/UnitActDataValue.h"
#include "units/actions/UnitActExponentPow.h"
#include "units/actions/UnitActExponentSqrt.h"
#include "units/actions/UnitActFor.h"
#include "units/actions/UnitActJump.h"
#include "units/actions/UnitActNot.h"
#include "units/actions/UnitActOpenpassword.h"
#include "units/actions/UnitActOpteCompare.h"
#include "units/actions/UnitActOpteGeneral.h"
#include "units/actions/UnitActOpteLogic.h"
#include "units/actions/UnitActPassword.h"
#include "units/actions/UnitActRange.h"
#include "units/actions/UnitActTriangle.h"
#include "units/actions/UnitActWindow.h"
#include "units/data/UnitAlterIf.h"
#include "units/data/UnitArray.h"
#include "units/data/UnitAlterSwitch.h"
#include "units/data/UnitKey.h"
#include "units/data/UnitLog.h"
#include "units/data/UnitText.h"
#include "units/data/UnitValueArray.h"
#include "units/data/UnitVarRead.h"
#include "units/data/UnitVarWrite.h"
#include "units/shapes/UnitPaintEllipse.h"
#include "units/shapes/UnitPaintRect.h"
#include "units/shapes/UnitPaintRectRound.h"

#include <algorithm>
#include <array>
#include <cstdio>

namespace {

template <typename T> std::unique_ptr<CUnit> Make() { return std::make_unique<T>(); }

// Keys of the built-in classes. A class that is not built yet has no
// constructor here; its key is still known so that a reader can say which
// class it met. Sorted by key.
const std::array<CUnitFactory::ClassKey, 84> kClassKeys = {{
    {107, "CUnitGroup", &Make<CUnitGroup>},
    {109, "CUnitNop", &Make<CUnitNop>},
    {32776, "CUnitPaintBlockEx", nullptr},
    {32780, "CUnitActInputchar", nullptr},
    {32781, "CUnitLog", &Make<CUnitLog>},
    {32785, "CUnitActComsend", nullptr},
    {32801, "CUnitPaintLine", nullptr},
    {32802, "CUnitPaintRect", &Make<CUnitPaintRect>},
    {32803, "CUnitPaintEllipse", &Make<CUnitPaintEllipse>},
    {32804, "CUnitText", &Make<CUnitText>},
    {32809, "CUnitPaintRectRound", &Make<CUnitPaintRectRound>},
    {32827, "CUnitHorse", nullptr},
    {32833, "CUnitActConvertEx", &Make<CUnitActConvertEx>},
    {32834, "CUnitPaintArc", nullptr},
    {32835, "CUnitPaintFold", nullptr},
    {32836, "CUnitActBenchmark", nullptr},
    {32837, "CUnitMap", nullptr},
    {32838, "CUnitXYTrend", nullptr},
    {32839, "CUnitAlterSwitch", &Make<CUnitAlterSwitch>},
    {32840, "CUnitActNot", &Make<CUnitActNot>},
    {32841, "CUnitTable", nullptr},
    {32854, "CUnitAlarm", nullptr},
    {32856, "CUnitActInput", nullptr},
    {32858, "CUnitKey", &Make<CUnitKey>},
    {32859, "CUnitActJump", &Make<CUnitActJump>},
    {32860, "CUnitArray", &Make<CUnitArray>},
    {32861, "CUnitVarRead", &Make<CUnitVarRead>},
    {32862, "CUnitVarWrite", &Make<CUnitVarWrite>},
    {32863, "CUnitAlterIf", &Make<CUnitAlterIf>},
    {32872, "CUnitActIOExport", nullptr},
    {32873, "CUnitXYTrendEx", nullptr},
    {32881, "CUnitActCall", &Make<CUnitActCall>},
    {32882, "CUnitActPassword", &Make<CUnitActPassword>},
    {32883, "CUnitActRange", &Make<CUnitActRange>},
    {32884, "CUnitActInputdata", nullptr},
    {32885, "CUnitActIOImport", nullptr},
    {32888, "CUnitActAnimalRotateEx", nullptr},
    {32897, "CUnitActOpenpassword", &Make<CUnitActOpenpassword>},
    {32899, "CUnitTimeChart", nullptr},
    {32901, "CUnitActCopyFile", nullptr},
    {32907, "CUnitActFileOpA", nullptr},
    {32910, "CUnitActEnumerate", nullptr},
    {32911, "CUnitActFileOpB", nullptr},
    {32916, "CUnitOrbitProgress", nullptr},
    {32920, "CUnitFrame", nullptr},
    {32922, "CUnitActSpecial", nullptr},
    {32926, "CUnitActOpteGeneral", &Make<CUnitActOpteGeneral>},
    {32928, "CUnitActOpteLogic", &Make<CUnitActOpteLogic>},
    {32929, "CUnitExplorer", nullptr},
    {32931, "CUnitActOpteCompare", &Make<CUnitActOpteCompare>},
    {32932, "CUnitActDatabase", nullptr},
    {32934, "CUnitActEdge", nullptr},
    {32935, "CUnitActWindow", &Make<CUnitActWindow>},
    {32938, "CUnitActConvert", &Make<CUnitActConvert>},
    {32939, "CUnitBlock", nullptr},
    {32942, "CUnitWindow", nullptr},
    {32943, "CUnitActRtc", nullptr},
    {32944, "CUnitActCounter", nullptr},
    {32946, "CUnitActPulse", nullptr},
    {32951, "CUnitActLight", nullptr},
    {32954, "CUnitPrint", nullptr},
    {32957, "CUnitActDataValue", &Make<CUnitActDataValue>},
    {32958, "CUnitActDataAssign", &Make<CUnitActDataAssign>},
    {32967, "CUnitCamera", nullptr},
    {32973, "CUnitTrend", nullptr},
    {32974, "CUnitActQueuePick", nullptr},
    {32975, "CUnitActQueueRecord", nullptr},
    {32976, "CUnitActStruct", nullptr},
    {32989, "CUnitActSpell", nullptr},
    {32990, "CUnitActTriangle", &Make<CUnitActTriangle>},
    {32991, "CUnitActATriangle", &Make<CUnitActATriangle>},
    {32992, "CUnitActExponentPow", &Make<CUnitActExponentPow>},
    {32993, "CUnitActExponentSqrt", &Make<CUnitActExponentSqrt>},
    {32995, "CUnitActBeep", nullptr},
    {32996, "CUnitActLcd", nullptr},
    {33012, "CUnitActQueueLocate", nullptr},
    {33014, "CUnitActQueueSearch", nullptr},
    {33019, "CUnitActFor", &Make<CUnitActFor>},
    {33020, "CUnitActDatalocationInput", nullptr},
    {33024, "CUnitActCode", nullptr},
    {33025, "CUnitActAnimalRotate", nullptr},
    {33026, "CUnitMoveAnimal", nullptr},
    {33029, "CUnitValueArray", &Make<CUnitValueArray>},
    {33030, "CUnitActCallMacro", &Make<CUnitActCallMacro>},
}};

// Tool keys of the template units installed with the program, and the
// template type whose file the panel names. Sorted by key.
const std::array<CUnitFactory::TemplateKey, 62> kTemplateKeys = {{
    {110, 32},    {111, 69},    {411, 139},   {32772, 115}, {32773, 114}, {32775, 80},  {32777, 93},
    {32778, 85},  {32782, 103}, {32784, 104}, {32815, 129}, {32831, 131}, {32845, 138}, {32847, 134},
    {32867, 143}, {32868, 154}, {32880, 110}, {32886, 150}, {32887, 112}, {32889, 113}, {32890, 105},
    {32892, 116}, {32893, 118}, {32894, 117}, {32895, 130}, {32896, 108}, {32898, 119}, {32900, 144},
    {32917, 10},  {32918, 13},  {32919, 12},  {32921, 160}, {32923, 111}, {32933, 162}, {32940, 123},
    {32941, 16},  {32955, 109}, {32956, 121}, {32959, 107}, {32969, 97},  {32970, 98},  {32971, 26},
    {32978, 30},  {32980, 31},  {32983, 86},  {32984, 38},  {32986, 40},  {32987, 39},  {32988, 57},
    {32994, 59},  {32997, 60},  {33000, 61},  {33002, 122}, {33006, 124}, {33007, 126}, {33008, 127},
    {33015, 66},  {33016, 128}, {33021, 151}, {33022, 102}, {33023, 70},  {33028, 149},
}};

// Routed to the template path like the keys above, but no template type
// belongs to it, so it never yields a unit.
constexpr uint32_t kTemplateKeyWithoutType = 32850;

// Keys of the device-chosen template: the main device's ini file may name
// another template in its [Template] section.
constexpr uint32_t kDeviceTemplateKey = 32772;

// The Windows profile calls filled buffers of this size (the terminator
// included), so longer values were cut there.
constexpr size_t kIniBuffer = 260;

std::string Printf(const char* fmt, int value)
{
    char buf[32];
    std::snprintf(buf, sizeof buf, fmt, value);
    return buf;
}

void SetError(std::string* error, std::string text)
{
    if (error)
        *error = std::move(text);
}

} // namespace

std::span<const CUnitFactory::ClassKey> CUnitFactory::ClassKeys() { return kClassKeys; }

std::span<const CUnitFactory::TemplateKey> CUnitFactory::TemplateKeys() { return kTemplateKeys; }

const CUnitFactory::ClassKey* CUnitFactory::FindClassKey(uint32_t key)
{
    // Older files stored the rectangle under the key of its first tool.
    if (key == CUnitPaintRect::kOldTypeKey)
        key = CUnitPaintRect::kTypeKey;
    auto it = std::lower_bound(kClassKeys.begin(), kClassKeys.end(), key,
                               [](const ClassKey& k, uint32_t v) { return k.key < v; });
    return it != kClassKeys.end() && it->key == key ? &*it : nullptr;
}

int CUnitFactory::TemplateTypeOfKey(uint32_t key)
{
    auto it = std::lower_bound(kTemplateKeys.begin(), kTemplateKeys.end(), key,
                               [](const TemplateKey& k, uint32_t v) { return k.key < v; });
    return it != kTemplateKeys.end() && it->key == key ? it->templateType : -1;
}

CUnitFactory::EKind CUnitFactory::KindOf(uint32_t key)
{
    if (const ClassKey* k = FindClassKey(key))
        return k->create ? EKind::Class : EKind::ClassNotBuilt;
    if (TemplateTypeOfKey(key) >= 0 || key == kTemplateKeyWithoutType)
        return EKind::Template;
    return EKind::NoUnit;
}

std::unique_ptr<CUnit> CUnitFactory::Create(uint32_t key, std::string* error)
{
    if (const ClassKey* k = FindClassKey(key)) {
        if (!k->create) {
            SetError(error, "unit class " + std::string(k->className) + " of key " + std::to_string(key) +
                                " is not available");
            return nullptr;
        }
        return k->create();
    }
    if (TemplateTypeOfKey(key) >= 0 || key == kTemplateKeyWithoutType)
        return CreateTemplate(key, error);
    SetError(error, "unknown unit type key " + std::to_string(key));
    return nullptr;
}

std::unique_ptr<CUnit> CUnitFactory::CreateTemplate(uint32_t key, std::string* error)
{
    const int type = TemplateTypeOfKey(key);
    if (type < 0) {
        SetError(error, "no unit template for key " + std::to_string(key));
        return nullptr;
    }
    CDisplayApp& app = DisplayApp();
    std::string keyName = Printf("TempName%d", type);
    if (key == kDeviceTemplateKey) {
        // Read straight from the device's file, without the installation's
        // defaults: a device chooses its own template or gets the panel's one
        // type below.
        const std::string deviceIni = app.GetMainDeviceIniPath();
        std::string chosen = Printf("TempName%d", type - 1);
        if (!deviceIni.empty())
            chosen = CIniStore::ReadString(deviceIni, "Template", keyName, chosen);
        keyName = chosen.substr(0, std::min(chosen.size(), kIniBuffer - 1));
    }
    const std::string relative =
        app.ReadIniString("UnitTempPath", keyName, "", app.GetPanelIniPath(), kIniBuffer);
    const std::string stored = CDisplayApp::ReplaceLanguage(relative, app.GetLanguageName()) + ".dvt";
    std::string why;
    std::unique_ptr<CUnit> unit = app.LoadUnitTemplateFile(app.ProgramFile(stored), &why);
    if (!unit) {
        SetError(error, "unit template of key " + std::to_string(key) + " (" + keyName + ") not loaded" +
                            (why.empty() ? std::string() : ": " + why));
        return nullptr;
    }
    unit->m_display = 1;
    return unit;
}

std::function<std::unique_ptr<CUnit>(uint32_t)> CUnitFactory::RecordFactory()
{
    return [](uint32_t key) { return Create(key); };
}

std::unique_ptr<CUnit> CreateUnitByKey(uint32_t key) { return CUnitFactory::Create(key); }

std::unique_ptr<CUnit> CreateTemplateUnit(uint32_t key) { return CUnitFactory::CreateTemplate(key); }
