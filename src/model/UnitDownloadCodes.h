#pragma once

#include <cstdint>

// The unit classes by the download type code that starts their download
// records. Several codes share a class, which writes one of them according to
// its settings; the table is its own and is not derived from what the classes
// write.
namespace UnitDownloadCodes {

// Codes run from 0x00 to 0x51.
constexpr int kCodeCount = 0x52;

// The class that belongs to a code ("CUnitPaintArc" for 0x07); null for a
// code without a class and for every code outside 0x00..0x51.
const char* ClassNameOfCode(int downloadType);

} // namespace UnitDownloadCodes
