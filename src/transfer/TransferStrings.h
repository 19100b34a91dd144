#pragma once

// Language library string ids the transfer layer shows. Their wording belongs
// to the language library; only the numbers are fixed.
namespace TransferStrings {
constexpr unsigned OpenLink = 57711;         // looking for the panel
constexpr unsigned SendingFiles = 57712;
constexpr unsigned Compiling = 57713;
constexpr unsigned SendingPictures = 57714;
constexpr unsigned Complete = 57715;
constexpr unsigned CloseCaption = 57718;
constexpr unsigned TryingPort = 57719;       // followed by the port name and "..."
constexpr unsigned PortNotOpened = 57720;    // followed by the port name and " !"
constexpr unsigned PanelFound = 57721;       // followed by the port name and "."
constexpr unsigned Cancelled = 57726;
constexpr unsigned NoReply = 57727;
constexpr unsigned WrongPanelModel = 57728;
constexpr unsigned WrongDeviceModel = 57729;
constexpr unsigned ImageTooLarge = 57730;
constexpr unsigned NoPort = 57851;
constexpr unsigned PswOverflow = 386;
constexpr unsigned DownloadFileWritten = 58096;
} // namespace TransferStrings
