#pragma once

// What every fuzz harness shares: the program's start-up without a window,
// a fresh project on one of the installation's panels, and the second stage
// that uses what a reader gave the way the program does (draw it, walk its
// named items, compile it, write it and read it again).
//
// A harness defines LLVMFuzzerTestOneInput. With libFuzzer (scripts/fuzz) it
// runs under the fuzzer; in the test build it is linked with
// RegressionDriver.cpp, which feeds it every file of its corpus.
//
// Whatever an input does, a harness may only end by returning: a reader that
// refuses is fine, a crash, a sanitizer report, a hang or a broken promise
// (Fail) is a finding.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class CPic;
class CTreeNode;
class CUnit;

namespace fuzz {

// Once per process: Qt on the offscreen platform, test-mode standard paths,
// the build's installation as the program folder, Qt's messages silenced.
void Init();

// The input as a byte vector.
std::vector<uint8_t> Bytes(const uint8_t* data, size_t size);

// Writes the input to `name` in the process's own temporary folder and
// returns its path (readers that take a path).
std::string TempFile(const std::string& name, const uint8_t* data, size_t size);

// Puts the transfer back to its start state with short time-outs and selects
// the USB link over a panel that answers each request written with the next
// reply in `data`: a length byte (255: a u16 length follows) and that many
// reply bytes, sent as one USB packet the way a device sends it; length 0 is
// silence. When `data` runs out the panel is silent.
void AnswerLinkFrom(const uint8_t* data, size_t size);

// Replaces the open project by a new empty one on the installation's first
// panel with its first device (the state New leaves).
void NewProject();

// A broken promise of the program: prints `what` and aborts (a finding).
[[noreturn]] void Fail(const std::string& what);

// The unit as the editor and the compiler use it: drawn (also zoomed and
// selected), every named item read and written back with its own value, its
// download record sized and written (never more bytes than the size), and its record
// written, read and written again (the two writes must agree; a unit the
// reader gave must be writable).
void UseUnit(CUnit& unit);
// Every unit of the screen through UseUnit, then the screen drawn, compiled
// and its body written, read and written again.
void UseScreen(CPic& screen);
// Every screen below the node through UseScreen.
void UseTree(const CTreeNode& node);

// The open project written, read back and written again: both writes must be
// the same bytes. Then compiled into a download image.
void UseProject();

} // namespace fuzz
