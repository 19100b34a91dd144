#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

// Run-length packer for the picture data sent to a normal panel over a serial
// link; the panel unpacks it. The stream is a sequence of blocks, each one
// header byte followed by data, in units of one byte or (16-bit form) two:
//   header 0x00..0x7F: h + 1 literal units follow, copied as they are;
//   header 0x80..0xFF: one unit follows, repeated h - 126 times (2..129).
// The packer never writes a run shorter than 2, a literal block longer than
// 128 units, or a literal block holding two equal neighbouring units.

// Packs `data` in 2-byte units when `unitWidth` is 16, else in 1-byte units.
// In the 2-byte form a last odd byte is not packed. The result holds exactly
// the packed bytes (never more than RleCompressBound of the input size).
std::vector<uint8_t> RleCompress(std::span<const uint8_t> data, int unitWidth);

// The most bytes the packer writes for `size` input bytes: about 4/3 of the
// size in 1-byte units, 257/256 in 2-byte units (always below 2 * size + 5).
size_t RleCompressBound(size_t size, int unitWidth);

// Where the processor has them, the packers count and find flag bits with
// the POPCNT and BMI instructions (chosen when the program runs); `Portable`
// keeps to the instructions every x86-64 processor has. Both give the same
// bytes.
enum class ERlePath { Auto, Portable };

// The two packers behind RleCompress: they write into `out`, which must hold
// at least RleCompressBound(data.size()) bytes of their width, and return the
// number of bytes written.
size_t RleCompress8(std::span<const uint8_t> data, uint8_t* out, ERlePath path = ERlePath::Auto);
size_t RleCompress16(std::span<const uint8_t> data, uint8_t* out, ERlePath path = ERlePath::Auto);
