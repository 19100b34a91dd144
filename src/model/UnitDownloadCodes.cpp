#include "model/UnitDownloadCodes.h"

#include <array>
#include <cstddef>

namespace {

// Indexed by code; null where no class answers.
constexpr std::array<const char*, UnitDownloadCodes::kCodeCount> kClassOfCode = {{
    "CUnitPaintLine",       // 0x00
    "CUnitPaintRect",       // 0x01
    "CUnitFrame",           // 0x02
    "CUnitPaintFold",       // 0x03
    "CUnitPaintFold",       // 0x04
    "CUnitPaintEllipse",    // 0x05
    "CUnitPaintEllipse",    // 0x06
    "CUnitPaintArc",        // 0x07
    "CUnitPaintArc",        // 0x08
    "CUnitPaintArc",        // 0x09
    "CUnitPaintArc",        // 0x0A
    "CUnitText",            // 0x0B
    "CUnitText",            // 0x0C
    "CUnitMap",             // 0x0D
    "CUnitNop",             // 0x0E
    "CUnitText",            // 0x0F
    nullptr,                // 0x10
    "CUnitText",            // 0x11
    "CUnitText",            // 0x12
    "CUnitGroup",           // 0x13
    "CUnitAlterSwitch",     // 0x14
    "CUnitAlterIf",         // 0x15
    "CUnitArray",           // 0x16
    "CUnitActOpteLogic",    // 0x17
    "CUnitActJump",         // 0x18
    "CUnitActCall",         // 0x19
    "CUnitActInput",        // 0x1A
    "CUnitVarRead",         // 0x1B
    "CUnitVarRead",         // 0x1C
    "CUnitVarRead",         // 0x1D
    "CUnitVarWrite",        // 0x1E
    "CUnitVarWrite",        // 0x1F
    "CUnitActPassword",     // 0x20
    "CUnitActOpenpassword", // 0x21
    "CUnitKey",             // 0x22
    "CUnitKey",             // 0x23
    "CUnitActRange",        // 0x24
    "CUnitActInputdata",    // 0x25
    "CUnitActInputdata",    // 0x26
    "CUnitActSpecial",      // 0x27
    "CUnitActOpteGeneral",  // 0x28
    "CUnitActOpteLogic",    // 0x29
    "CUnitActOpteLogic",    // 0x2A
    "CUnitActOpteCompare",  // 0x2B
    "CUnitActEdge",         // 0x2C
    "CUnitActEdge",         // 0x2D
    "CUnitActWindow",       // 0x2E
    "CUnitActWindow",       // 0x2F
    "CUnitActWindow",       // 0x30
    "CUnitActDataValue",    // 0x31
    "CUnitActConvert",      // 0x32
    "CUnitBlock",           // 0x33
    "CUnitWindow",          // 0x34
    "CUnitActRtc",          // 0x35
    "CUnitActCounter",      // 0x36
    "CUnitActPulse",        // 0x37
    "CUnitActLight",        // 0x38
    "CUnitActDataAssign",   // 0x39
    "CUnitPrint",           // 0x3A
    "CUnitTrend",           // 0x3B
    "CUnitActQueuePick",    // 0x3C
    "CUnitActQueueRecord",  // 0x3D
    "CUnitActStruct",       // 0x3E
    nullptr,                // 0x3F
    nullptr,                // 0x40
    nullptr,                // 0x41
    nullptr,                // 0x42
    nullptr,                // 0x43
    nullptr,                // 0x44
    nullptr,                // 0x45
    nullptr,                // 0x46
    nullptr,                // 0x47
    nullptr,                // 0x48
    "CUnitPaintBlockEx",    // 0x49
    nullptr,                // 0x4A
    nullptr,                // 0x4B
    nullptr,                // 0x4C
    nullptr,                // 0x4D
    nullptr,                // 0x4E
    "CUnitActConvertEx",    // 0x4F
    "CUnitActBenchmark",    // 0x50
    "CUnitXYTrend",         // 0x51
}};

} // namespace

const char* UnitDownloadCodes::ClassNameOfCode(int downloadType)
{
    if (downloadType < 0 || downloadType >= kCodeCount)
        return nullptr;
    return kClassOfCode[std::size_t(downloadType)];
}
