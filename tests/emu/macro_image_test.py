#!/usr/bin/env python3
"""Runs macro images the program built in an emulated panel core and checks
what the macros of tests/emu/macros do to the panel's registers.

    macro_image_test.py MANIFEST

MANIFEST (JSON, written by the test that builds and downloads the images):
    {"toolChain": its ToolChain.ini, "functions": [names in function-table order],
     "images": [{"name": ..., "layout": [flash base, flash size, RAM base,
                 RAM size, macro table address], "path": NAME.bin}, ...]}

Each image is loaded at its flash base; the layout's RAM and everything past
the image is filled, in turn, with each of the patterns of FILLS, as a panel's
memory may be (a memory test's alternating words among them). The panel's
registers and its service table lie outside the layout, the services are
firmware stubs. Before InitEnvironment a macro may write only to the image's
RAM and its stack, and every library call answers zero or FALSE. Exits 0 when
every check of every image holds, else 1 with the failures listed.
"""

import json
import random
import struct
import sys
import os

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from armemu import ArmEmu, EmuError, tool_chain_cpu  # noqa: E402

PANEL = 0x60000000          # the panel's registers and service table
PSW = PANEL                 # 4096 system words
PSW_COUNT = 4096
PSB = PANEL + 0x4000        # 1024 system bits, a byte each
PSB_COUNT = 1024
ENVIRONMENT = PANEL + 0x5000
ANSWERS = PANEL + 0x6000    # where the early macro leaves its answers (tests/emu/macros/Common.c)
ANSWER_COUNT = 20
HEAP = PANEL + 0x8000


def words(*values):
    """A page of the 32-bit words `values`, repeated."""
    return lambda page: struct.pack("<%dI" % len(values), *values) * (0x1000 // (4 * len(values)))


def random_page(page):
    return random.Random(page).randbytes(0x1000)


# What a panel's memory may hold before InitEnvironment.
FILLS = [
    ("random", random_page),
    ("0x00", 0x00),
    ("0xFF", 0xFF),
    ("0xA5", 0xA5),
    ("0xAAAAAAAA/0x55555555", words(0xAAAAAAAA, 0x55555555)),
    ("0x55555555/0xAAAAAAAA", words(0x55555555, 0xAAAAAAAA)),
]

# The early macro's answers (Early.c): before InitEnvironment every library
# call gives zero or FALSE, while the C library converts as always and its
# errno works; after it, the run-time's answers.
ANSWERS_BEFORE = [0] * 13 + [123, 3, -45 & 0xFFFFFFFF, 1, 34, 15, 1]
ANSWERS_AFTER = [1, 1, 1, 0x4320, 0, 0, HEAP, 3, 0, 0, 1, 5, 1, 123, 3, -45 & 0xFFFFFFFF, 1, 34, 15, 1]

# MacroEnvironment of Lib.h, member by member after `size`.
SERVICES = ["read", "reads", "write", "writes", "send", "receive", "enter", "leave", "alloc", "release",
            "lock", "unlock", "delay", "screenJump", "openWindow", "closeWindow", "beep", "wakeupScreen"]
ARGUMENT_COUNTS = {"read": 7, "reads": 6, "write": 7, "writes": 6, "send": 3, "receive": 5, "openWindow": 3}
ENVIRONMENT_SIZE = 4 * (5 + len(SERVICES))

PLC = 2
TYPE_WORD = 4


class Failures(list):
    def check(self, what, got, expected):
        if got != expected:
            self.append("%s: got %r, expected %r" % (what, got, expected))


def page_up(value):
    return -(-value // 0x1000) * 0x1000


def image_ram(image, layout):
    """The memory the image may write: the layout's RAM, or for a download
    file's image everything after it."""
    if layout == [0, 0, 0, 0, 0]:
        return len(image), page_up(len(image)) + 0x10000
    return layout[2], layout[2] + layout[3]


def make_panel(image, layout, cpu, fill, gives_memory=True):
    """An emulated core with the image at its flash base and the panel's
    registers and services mapped; RAM and the rest of the image's area hold
    `fill` (a byte, or a function giving a page's bytes). The run-time's
    allocator gives blocks from HEAP (none unless `gives_memory`); a block
    given back that this run of it never gave is noted in
    `emu.foreign_releases`, and `restart_runtime(emu)` starts it anew."""
    flash_base, flash_size, ram_base, ram_size, table = layout
    emu = ArmEmu(cpu)
    if layout == [0, 0, 0, 0, 0]:
        # A download file's image: everything follows the image from address 0.
        emu.map(0, image_ram(image, layout)[1], fill)
    else:
        emu.map(flash_base, max(flash_size, len(image)), fill)
        emu.map(ram_base, ram_size, fill)
    emu.write(flash_base, image)

    emu.map(PANEL, 0x20000)
    emu.foreign_releases = []
    restart_runtime(emu)

    def read(emu, args):
        emu.set_u32(args[6], 0x4320)
        return 1

    def alloc(emu, args):
        if not gives_memory:
            return 0
        block = emu.next_block
        emu.next_block += (args[0] + 7) & ~7
        emu.given.add(block)
        return block

    def release(emu, args):
        if args[0] in emu.given:
            emu.given.remove(args[0])
        else:
            emu.foreign_releases.append(args[0])

    answers = {"read": read, "write": lambda e, a: 1, "alloc": alloc, "release": release,
               "screenJump": lambda e, a: a[0]}
    words = [ENVIRONMENT_SIZE, PSW, PSW_COUNT, PSB, PSB_COUNT]
    for name in SERVICES:
        words.append(emu.stub(name, answers.get(name), ARGUMENT_COUNTS.get(name, 4)))
    emu.environment = struct.pack("<%dI" % len(words), *words)
    emu.write(ENVIRONMENT, emu.environment)
    return emu


def restart_runtime(emu):
    """The run-time's allocator as at its start: it has given nothing."""
    emu.next_block = HEAP
    emu.given = set()


def function_table(emu, flash_base, names, failures):
    count = emu.u32(flash_base)
    failures.check("the function count", count, len(names))
    entries = [emu.u32(flash_base + 4 * (1 + i)) for i in range(1 + len(names))]
    return entries[0], dict(zip(names, entries[1:]))


def psw(emu, index):
    return emu.u16(PSW + 2 * index)


def set_psw(emu, index, value):
    emu.set_u16(PSW + 2 * index, value)


def answers(emu, function):
    """Calls the early macro; the answers it left."""
    emu.write(ANSWERS, b"\xEE" * (4 * ANSWER_COUNT))
    emu.call(function)
    return [emu.u32(ANSWERS + 4 * i) for i in range(ANSWER_COUNT)]


def run_image(image, layout, names, cpu, fill):
    failures = Failures()
    emu = make_panel(image, layout, cpu, fill)
    init, functions = function_table(emu, layout[0], names, failures)

    # Before InitEnvironment, with RAM as the panel left it: every library
    # call answers without the run-time and without a fault, and nothing
    # but the image's RAM and the stack is written (not the image, not the
    # panel's registers).
    start, end = image_ram(image, layout)
    emu.watch_writes([(start, end), (ANSWERS, ANSWERS + 4 * ANSWER_COUNT)])
    failures.check("the early macro's answers before InitEnvironment", answers(emu, functions["Early"]),
                   ANSWERS_BEFORE)
    emu.watch_writes(None)
    failures.check("writes outside the image's RAM before InitEnvironment (pc, address, size)",
                   ["0x%08X 0x%08X %d" % w for w in emu.stray_writes[:5]], [])
    failures.check("run-time services called before InitEnvironment", emu.calls, [])
    failures.check("PSW[2] before InitEnvironment (not the panel's)", psw(emu, 2), 0)

    emu.call(init, ENVIRONMENT)

    failures.check("the early macro's answers after InitEnvironment", answers(emu, functions["Early"]),
                   ANSWERS_AFTER)
    failures.check("PSW[2] after InitEnvironment", psw(emu, 2), 5)
    failures.check("PSW[3] (the environment is known)", psw(emu, 3), 1)
    failures.check("PSW[1] (the screen jump's answer)", psw(emu, 1), 3)
    called = [c[0] for c in emu.calls]
    failures.check("services the early macro reaches after InitEnvironment", called,
                   ["write", "read", "writes", "reads", "alloc", "release", "lock", "unlock", "delay", "screenJump",
                    "openWindow", "closeWindow", "beep", "wakeupScreen", "send", "receive", "enter", "leave"])
    del emu.calls[:]

    # Arithmetic, with a helper of the common code and soft floating point.
    set_psw(emu, 0, 1234)
    set_psw(emu, 1, 56)
    emu.call(functions["Arith"])
    failures.check("Arith PSW[10]", psw(emu, 10), (1234 * 3 + 56 - 7) & 0xFFFF)
    failures.check("Arith PSW[11]", psw(emu, 11), 1234 // 56)
    failures.check("Arith PSW[12]", psw(emu, 12), 1234 % 7)
    failures.check("Arith FPSW[20]", struct.unpack("<f", emu.read(PSW + 80, 4))[0], 617.25)

    # A loop over a block of registers.
    for i in range(10):
        set_psw(emu, 100 + i, i + 1)
    emu.call(functions["Block"])
    failures.check("Block PSW[13]", psw(emu, 13), 55)
    failures.check("Block PSW[110..119]", [psw(emu, 110 + i) for i in range(10)], list(range(10, 0, -1)))

    # Branches: an if chain and a switch with a table, every way.
    for value, expected in ((150, 1), (50, 2), (7, 3)):
        set_psw(emu, 2, value)
        emu.call(functions["Branch"])
        failures.check("Branch PSW[14] for PSW[2]=%d" % value, psw(emu, 14), expected)
    for value in range(8):
        set_psw(emu, 3, value)
        emu.call(functions["Branch"])
        failures.check("Branch PSW[15] for PSW[3]=%d" % value, psw(emu, 15), 10 + value if value < 6 else 99)

    # Library calls that reach the run-time through its service table.
    set_psw(emu, 4, 0xBEEF)
    emu.write(PSB + 5, b"\x01")
    emu.call(functions["Library"])
    failures.check("Library calls", [c[0] for c in emu.calls], ["read", "write", "screenJump"])
    if len(emu.calls) == 3:
        failures.check("Read's arguments", emu.calls[0][1][:6], [PLC, 1, 4, 200, 0, TYPE_WORD])
        failures.check("Write's arguments", emu.calls[1][1], [PLC, 1, 4, 100, 0, TYPE_WORD, 0xBEEF])
        failures.check("ScreenJump's screen", emu.calls[2][1][0], 7)
    failures.check("Library PSW[16] (the value read, plus one)", psw(emu, 16), 0x4321)
    failures.check("Library PSB[3]", emu.read(PSB + 3, 1), b"\x01")
    failures.check("Library PSW[17]", psw(emu, 17), 1)
    failures.check("Library PSW[18] (Modbus CRC of 123456789)", psw(emu, 18), 0x4B37)
    failures.check("Library PSW[19]", psw(emu, 19), 7)

    # Zero-initialised and initialised data, as C promises them, and again
    # after a second InitEnvironment (the panel restarting its macros).
    for start in (1, 2):
        if start == 2:
            emu.call(init, ENVIRONMENT)
        for call in (1, 2):
            what = "call %d after InitEnvironment %d" % (call, start)
            emu.call(functions["Statics"])
            failures.check("Statics PSW[20] (a counter from zero), " + what, psw(emu, 20), call)
            failures.check("Statics PSW[21] (from 0x1234), " + what, psw(emu, 21), 0x1234 + call)
            failures.check("Statics PSW[22] (5 + 6 + 7, then one more), " + what, psw(emu, 22), 17 + call)

    # The macro table's initialised data.
    emu.call(functions["Table"])
    failures.check("Table PSW[23] (1 + 2 + 3 + 4)", psw(emu, 23), 10)

    # The C library's allocator, from a block of the run-time's allocator:
    # taken once, and taken anew after InitEnvironment runs again.
    del emu.calls[:]
    for start in (1, 2):
        if start == 2:
            emu.call(init, ENVIRONMENT)
        for call in (1, 2):
            emu.call(functions["Heap"])
            failures.check("Heap PSW[30..35], call %d after InitEnvironment %d" % (call, start),
                           [psw(emu, 30 + i) for i in range(6)], [1] * 6)
    # A start forgets the block of the start before: the run-time may have
    # started anew, its allocator with it.
    failures.check("the run-time's allocator calls of the heap", [c[0] for c in emu.calls], ["alloc", "alloc"])
    failures.check("blocks given back that the run-time's allocator never gave", emu.foreign_releases, [])
    return failures


def run_manifest(argv, usage, run_image):
    """Runs `run_image` on every image of the manifest argv[1] names, with RAM
    holding each of FILLS in turn; prints a line for each run, and the
    failures of each run that has some. 0 when every run holds, 1 when one
    fails, 2 (and `usage`) without a manifest."""
    if len(argv) != 2:
        print(usage)
        return 2
    with open(argv[1], encoding="utf-8") as f:
        manifest = json.load(f)
    cpu = tool_chain_cpu(manifest["toolChain"])
    failed = False
    for entry in manifest["images"]:
        with open(entry["path"], "rb") as f:
            image = f.read()
        for fill_name, fill in FILLS:
            label = "%s (layout %s, %d bytes, %s, memory %s)" % (
                entry["name"], ", ".join("0x%X" % v for v in entry["layout"]), len(image), cpu, fill_name)
            try:
                failures = run_image(image, entry["layout"], manifest["functions"], cpu, fill)
            except EmuError as error:
                failures = ["the run stopped: %s" % error]
            if failures:
                failed = True
                print("FAIL %s" % label)
                for failure in failures:
                    print("    %s" % failure)
            else:
                print("ok   %s" % label)
    return 1 if failed else 0


def main(argv):
    return run_manifest(argv, __doc__, run_image)


if __name__ == "__main__":
    sys.exit(main(sys.argv))
