#pragma once

#include "model/ComInfo.h"
#include "model/ProjectSettings.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

struct SLogFont;

// Everything the system settings dialog of the system template library
// edits, handed to it in one block. Its byte form is 216 bytes:
//     0 u32 head word           4 9 x u32 parameter words
//    40 u16 short A            42 u16 short B
//    44 u32 multi-panel mode (0 none, 1 host, 2 slave)
//    48 slave port, 88 main port, 128 expansion port settings (40 bytes each)
//   168 memory layout: PFW_Number, PSW_Visible, PSW_Invisible, CACHE_Number,
//       PSB_Size (u32 each)
//   188 PFW word table, 192 project font, 196 name, 200 second text,
//   204 third text, 208 multi-panel stations: the objects the library edits
//       in place (4-byte slots; the built-in library reaches them through
//       the pointers below, so the byte form leaves them 0)
//   212 i32 scaling mode of a panel change (0 proportional positions,
//       1 each axis by its factor, 2 both by the smaller, 3 by the larger)
struct SPanelSettingsBlock
{
    static constexpr size_t kSize = 216;
    // The most the panel keeps of the head word: its system block holds it
    // in 16 bits (the project file in 32). The parameter words go to the
    // panel in 32 bits.
    static constexpr uint32_t kHeadWordMax = 0xFFFF;

    uint32_t sysHeadWord = 0;
    std::array<uint32_t, 9> sysParamWords{};
    uint16_t sysShortA = 0;
    uint16_t sysShortB = 0;
    uint32_t multiPanelMode = 0;
    ComInfo slavePort;
    ComInfo mainPort;
    ComInfo expandPort;
    SMemoryLayout memory;
    std::vector<uint16_t>* pfwWordTable = nullptr;
    SLogFont* systemFont = nullptr;
    std::string* projectName = nullptr;
    std::string* projectTextB = nullptr;
    std::string* projectTextC = nullptr;
    std::string* multiPanelStations = nullptr;
    int32_t scalingMode = 0;

    std::vector<uint8_t> ToBytes() const;
    // Takes the value fields of a byte form (the object slots are passed
    // over); false when fewer than 216 bytes are given.
    bool FromBytes(const std::vector<uint8_t>& bytes);
};
