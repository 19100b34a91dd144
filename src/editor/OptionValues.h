#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "transfer/LinkOptions.h"

// The values of the editor's options dialog, taken from the current settings
// and copied back after OK, with the rules of its two hand-filled controls:
// the COM port list ("COM1" to "COM16") and the autosave minutes.
class COptionValues
{
public:
    // Minutes the autosave list offers, in list order.
    static constexpr std::array<int, 8> kSaveMinutes = {1, 2, 3, 5, 10, 15, 30, 60};
    static constexpr int kComPorts = 16;
    static constexpr int kMinGrid = 2;
    static constexpr int kMaxGrid = 50;

    int gridStep = 0;
    int gridDotSpacing = 0;
    std::string comPort;
    int savePeriod = -1;         // milliseconds; 0 = no autosave
    int sysTimeMs = 0;
    int viewRatio = 100;         // percent
    int sysParameter = 0;
    int imageFeature = 0;
    bool convertStatePictures = false;
    bool undoEnabled = false;
    bool sysOptionFlag = false;
    bool macroExitBuild = false;
    // The PC run-time's folder (the program's "SelvanePath" setting; empty:
    // not installed).
    std::string runtimeDir;
    // The panel links of this machine (section "Link" of the option file).
    SLinkOptions link;

    // The editor's, the project's and the screens' current settings, the
    // run-time's folder and the link settings.
    static COptionValues FromSettings();
    // Copies every value back into the settings and writes the port, the
    // autosave period, the zoom and the macro check to the user's option
    // file (section "software"), the link settings to its section "Link"
    // (nothing written when `optionFile` is empty) and the run-time's folder
    // to the program's settings. Starting or stopping the autosave timer is
    // the caller's: it compares the period before and after. False, with
    // the reason, when a setting could not be stored.
    bool ApplyToSettings(const std::string& optionFile, std::string* error = nullptr) const;

    // The list entry of a port name read as "COM%d" (entry n - 1); -1 when
    // the name is no "COM" and a number from 1 to 16.
    static int ComPortIndex(const std::string& name);
    // The autosave entry of a period: the first whose minutes give it, the
    // last when none does; -1 for period 0 (autosave off).
    static int SavePeriodIndex(int period);
    // The period of a choice: the entry's minutes in milliseconds when
    // autosave is on, else 0.
    static int SavePeriodOf(bool on, int index);
    // The user-mode button: the user mode in effect at the next start,
    // "0" when it is on now, "1" when off, into "usermode" of the option
    // file. The running program's mode does not change. False with the
    // reason when the file cannot be written.
    static bool WriteUserModeToggle(int userMode, const std::string& optionFile, std::string* error = nullptr);
};
