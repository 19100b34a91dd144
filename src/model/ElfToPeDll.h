#pragma once

#include "model/PeDllWriter.h"

#include <cstdint>
#include <string>
#include <vector>

// Turns the ARM linker's output for the Windows CE panels (a 32-bit
// little-endian ARM ELF shared object linked at the library's preferred
// base, install/CeCode/StdCpp.ld) into the PE library the panel's loader
// takes (`CPeDllWriter`):
// - the allocated sections become ".text" (executable), ".rdata" (read-only),
//   ".data" (writable) and ".bss" (zero-filled), each at the address the
//   linker gave it, so no byte of code changes; the ELF loader's own tables
//   (dynamic section, hash, symbols, relocations) are left out;
// - every dynamic relocation becomes a HIGHLOW base relocation: a relative
//   one keeps the address the linker wrote, one against a defined symbol
//   gets the symbol's address written first (a weak symbol no object
//   defines is 0 and is not relocated);
// - when the linker kept its own relocations (ld -q), every absolute address
//   they put into a word of the library gets its base relocation too, and
//   one put into a narrower field (MOVW/MOVT, 16 bits and less) is refused,
//   so that code of a position-dependent library (the C library) moves
//   with the library;
// - every global function or object of the dynamic symbol table is exported
//   by name; the entry point is the named function of the symbol table.
// What a PE library cannot express is refused with the reason: another
// relocation kind, a symbol no object defines (the library imports
// nothing), static constructors, thread-local data, a section below the
// base or off its page.
class CElfToPeDll
{
public:
    struct SOptions
    {
        uint16_t machine = CPeDllWriter::kMachineThumb;
        uint16_t subsystem = CPeDllWriter::kSubsystemWindowsCeGui;
        uint16_t subsystemMajor = 5;
        uint16_t subsystemMinor = 0;
        uint32_t imageBase = 0x00100000;
        uint32_t stackReserve = 0x10000;
        uint32_t stackCommit = 0x1000;
        std::string entry = "_DllMainCRTStartup";
        std::string dllName = "StdCpp.dll";
    };

    // The PE library's layout; false with the reason in `error`.
    static bool Layout(const std::vector<uint8_t>& elf, const SOptions& options, CPeDllWriter::SLayout* layout,
                       std::string* error);
    // The PE library's bytes; empty with the reason in `error`.
    static std::vector<uint8_t> Convert(const std::vector<uint8_t>& elf, const SOptions& options, std::string* error);
};
