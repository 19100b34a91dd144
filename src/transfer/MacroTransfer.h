#pragma once

#include <cstdint>
#include <span>

#include "compile/DownloadResult.h"

struct SDownloadJob;

// The project's macro functions as one binary image built for the panel's
// macro memory (asked for with 0x3A), sent with 0x3B, 0x3D blocks and 0x3C.
// Panels without macro support and projects without macro code send
// nothing. Shows its own failures.
DownloadResult SendMacroBinary(const SDownloadJob& job);
// The 0x3D blocks; each reply must echo its offset (outside download-file mode).
DownloadResult SendMacroBinaryData(std::span<const uint8_t> image);
// hmi.ini [Panel] Support_Macro, 1 when absent.
bool PanelSupportsMacros(const SDownloadJob& job);
