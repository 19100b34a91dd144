#pragma once

#include <string>

#include "compile/DownloadResult.h"

// Finding the panel before a download or an upload: the USB link (for the
// families that have one), the Windows CE USB serial device (for Windows CE
// panels), the port that answered last time, then every listed port. The
// first link on which the panel answers stays open.

// The name under which the USB link is probed and shown.
inline constexpr const char* UsbPortName = "USB";

// Opens `port` and checks that a normal panel answers: the connect command at
// 57600 baud, then at 115200, three attempts; a download then asks for the
// panel information, an upload probes with the source-information request.
// On Done the link stays open.
DownloadResult ProbeSerialPanel(const std::string& port);
// The whole discovery; on Done a link is open and selected.
DownloadResult OpenPanelLink();
