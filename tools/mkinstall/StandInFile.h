#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The bytes of a stand-in of one of the panel maker's binaries: an 8-byte
// magic, what it stands for (u16 kind), its version (u32), its name (u16
// length and bytes), then a body of `bodySize` made-up bytes long enough to
// go in several transfer blocks. A simulated panel only stores what it
// gets; the real files replace these in a deployed installation.
namespace StandInFile {

std::vector<uint8_t> Bytes(const char (&magic)[9], uint16_t kind, const std::string& name, uint32_t version,
                           size_t bodySize);

} // namespace StandInFile
