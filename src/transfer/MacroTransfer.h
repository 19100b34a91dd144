#pragma once

#include <cstdint>
#include <optional>
#include <span>

#include "compile/DownloadResult.h"
#include "compile/PanelMemoryLayout.h"

struct SDownloadJob;

// The project's macro functions as one binary image built for the panel's
// macro memory (asked for with 0x3A), sent with 0x3B, 0x3D blocks and 0x3C.
// Panels without macro support and projects without macro code send
// nothing. Shows its own failures. `asked` is the panel's macro memory when
// the download has asked for it already (a download again, before it chose
// to compile anew). The macro memory the image is built for is kept in the
// job (`builtMacroLayout`).
DownloadResult SendMacroBinary(SDownloadJob& job, const std::optional<PanelMacroLayout>& asked = std::nullopt);
// The 0x3D blocks; each reply must echo its offset (outside download-file mode).
DownloadResult SendMacroBinaryData(std::span<const uint8_t> image);
// hmi.ini [Panel] Support_Macro, 1 when absent.
bool PanelSupportsMacros(const SDownloadJob& job);
