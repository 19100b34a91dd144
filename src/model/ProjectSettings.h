#pragma once

#include "model/LogFont.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// The most bytes of the project name and of its second text: the project
// file keeps each behind a length byte that counts the closing zero. The
// wizard, the system settings and the save hold the same limit.
constexpr size_t kMaxProjectText = 254;

// The panel's memory layout as the project keeps it.
struct SMemoryLayout
{
    uint32_t PFW_Number = 1024;
    uint32_t PSW_Visible = 1024;
    uint32_t PSW_Invisible = 1024;
    uint32_t CACHE_Number = 1;
    uint32_t PSB_Size = 1024; // "PSB_Number" in the panel ini of new projects

    bool operator==(const SMemoryLayout&) const = default;
};

// Initial values of a run of PFW registers, first to last inclusive.
struct PfwRange
{
    uint32_t first = 0;
    uint32_t last = 0;
    std::vector<uint16_t> values; // last - first + 1 values

    bool operator==(const PfwRange&) const = default;
};

// What the project file carries beside the panel, the devices, the tree
// nodes and the macros: the project font, the memory layout and PFW words,
// the system settings words (whose meaning is the system template library's
// and the panel's), the texts, the upload protection, the PFW ranges and the
// multi-panel settings. One per project (CProject); tests call
// ResetProjectSettings(). The undo switch (g_bUndoEnabled) is the project's
// own (CProject::undoEnabled, UndoEnabled()),
// the background colour with the panel settings (g_ProjectBackground), the
// remote device address with the device configuration.
struct SProjectSettings
{
    static constexpr const char* kSoftwareVersion = "V2.C6m";
    static constexpr uint32_t kDefaultSysTimeMs = 300000;

    uint16_t TemplateVersion = 0;
    SLogFont SystemFont;
    SMemoryLayout MemoryLayout;
    std::vector<uint16_t> PfwWordTable;
    uint32_t g_SysHeadWord = 0;
    std::array<uint32_t, 9> g_SysParamWords{};
    uint16_t g_SysShortA = 0;
    uint16_t g_SysShortB = 0;
    uint32_t g_ConvertStatePictures = 1;
    uint32_t g_SysOptionFlag = 0;
    uint32_t g_SysShortC = 10;
    uint32_t g_ImageFeatureFlag = 0;
    uint32_t g_ReservedSetting = 0;
    std::string g_ProjectName;
    std::string g_ProjectTextB;
    std::string g_ProjectTextC;
    uint32_t g_UploadPasswordEnabled = 0;
    uint32_t g_UploadPassword = 0;
    std::vector<PfwRange> PfwRanges;
    uint32_t g_MultiPanelMode = 0; // 0 none, 1 host, 2 slave
    std::string g_MultiPanelStations;
    // A time the options command sets; the file closes with it and no reader
    // takes it back.
    uint32_t g_SysTimeMs = kDefaultSysTimeMs;
};

// The current project's settings (CProject).
SProjectSettings& ProjectSettings();
void ResetProjectSettings();
