#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Writes a Windows dynamic-link library (a PE image) from a laid-out
// program: its sections at their final addresses, the places that hold an
// absolute address (the base relocations), the exported functions and the
// entry point. The Windows CE panels load the C-code actions' library in
// this form; `CElfToPeDll` lays it out from the ARM linker's output.
//
// The file: the DOS header ("MZ", the PE header at 0x40), "PE\0\0", the file
// header, the 32-bit optional header with 16 data directories, the section
// table, then each section's bytes at a multiple of the file alignment
// (0x200). Sections follow one another in memory at multiples of the section
// alignment (0x1000); the export table (".edata") and the base relocations
// (".reloc") are added after the given sections. The time stamp is 0, so the
// same input gives the same bytes.
class CPeDllWriter
{
public:
    static constexpr uint32_t kFileAlignment = 0x200;
    static constexpr uint32_t kSectionAlignment = 0x1000;
    static constexpr uint16_t kMachineArm = 0x01C0;
    static constexpr uint16_t kMachineThumb = 0x01C2;
    static constexpr uint16_t kSubsystemWindowsCeGui = 9;
    // Section characteristics.
    static constexpr uint32_t kCode = 0x60000020;              // code, execute, read
    static constexpr uint32_t kReadOnlyData = 0x40000040;      // initialised data, read
    static constexpr uint32_t kData = 0xC0000040;              // initialised data, read, write
    static constexpr uint32_t kZeroData = 0xC0000080;          // uninitialised data, read, write
    static constexpr uint32_t kDiscardableData = 0x42000040;   // initialised data, discardable, read

    struct SSection
    {
        std::string name;              // up to 8 bytes
        uint32_t rva = 0;              // a multiple of kSectionAlignment
        uint32_t virtualSize = 0;      // bytes in memory (at least data.size())
        std::vector<uint8_t> data;     // the initialised bytes (none for zero data)
        uint32_t characteristics = 0;
    };
    struct SExport
    {
        std::string name;
        uint32_t rva = 0;
    };
    struct SLayout
    {
        uint16_t machine = kMachineThumb;
        uint16_t subsystem = kSubsystemWindowsCeGui;
        uint16_t subsystemMajor = 5;
        uint16_t subsystemMinor = 0;
        uint32_t imageBase = 0x00100000;
        uint32_t stackReserve = 0x10000;
        uint32_t stackCommit = 0x1000;
        uint32_t entryRva = 0;
        // The library's own name in its export table ("StdCpp.dll").
        std::string dllName;
        // In ascending order of address, none overlapping the headers or another.
        std::vector<SSection> sections;
        // Places holding a 32-bit absolute address (each inside a section's data).
        std::vector<uint32_t> relocations;
        std::vector<SExport> exports;
    };

    // The image; empty with the reason in `error` when the layout cannot be
    // written (sections out of order or unaligned, a relocation outside the
    // data, an export or the entry outside the image, a duplicate export).
    static std::vector<uint8_t> Write(const SLayout& layout, std::string* error);

    // The PE checksum of an image (its checksum field at `checksumOffset` counted as 0).
    static uint32_t Checksum(const std::vector<uint8_t>& image, size_t checksumOffset);
    // An address or offset as the messages show it ("0x00101000").
    static std::string Hex(uint32_t value);
};
