#!/usr/bin/env python3
"""The Windows CE panels' C-code library as a panel's loader sees it.

    cedll_test.py BUILDER CECODE

BUILDER (tests/support/CeDllBuild.cpp) compiles C-code actions with the
program's tool chain and links the library with the Windows CE download's own
link step, using the installation's Windows CE code folder CECODE. The library
is then read with pefile, a PE reader no one here wrote, and its actions run
in an emulated ARM core (unicorn) at a base other than the preferred one,
after the library's base relocations were applied as a loader applies them.
The actions reach the panel's registers through `CRegister` (the code folder's
Register.h) as on the panel; the writes to the register words are hooked.
"""
import os
import re
import struct
import subprocess
import sys
import tempfile
import unittest

import pefile
import unicorn
from unicorn import arm_const

BUILDER = None
CECODE = None

PREFERRED_BASE = 0x00100000
LOAD_BASE = 0x00460000          # where the test loads it instead
REGISTERS = 0x00800000          # the register areas and their CRegister objects
STACK = 0x00900000
STACK_SIZE = 0x10000
RETURN = 0x00A00000             # a return address that ends the run
WORDS = 64                      # words in each register area

# f3: a table reached through absolute pointers (base relocations), data
# kept between calls in zero-initialised memory, a division of the compiler's
# run-time library, a bit. f7: plain arithmetic on words.
ACTIONS = {
    3: "static const WORD steps[4] = {1, 10, 100, 1000};\r\n"
       "static const WORD* const pick[2] = {&steps[0], &steps[2]};\r\n"
       "static WORD calls;\r\n"
       "calls++;\r\n"
       "const WORD* p = pick[PSW(0) & 1];\r\n"
       "PSW(1) = p[0] + p[1] + calls;\r\n"
       "PSW(2) = dPSW(4) / PSW(3);\r\n"
       "PSB(5) = PSW(1) > 100;",
    7: "PSW(10) = PSW(11) * 3 + PSW(12);",
    # f5: the C library the code folder's headers declare (strlen, memset,
    # sqrt), a zero-initialised array (which the compiler fills with a call
    # of memset of its own), and a function-local static made on the first
    # call (its guard).
    5: "WORD buf[100] = {0};\r\n"
       "buf[PSW(20) % 100] = 7;\r\n"
       "PSW(21) = buf[5];\r\n"
       "static int calls = PSW(22);\r\n"
       "calls++;\r\n"
       "char text[40];\r\n"
       "memset(text, 'a', PSW(23) % 30);\r\n"
       "text[PSW(23) % 30] = 0;\r\n"
       "PSW(24) = strlen(text);\r\n"
       "PSW(25) = (WORD)sqrt((double)PSW(26));\r\n"
       "PSW(27) = calls;",
    # f11: what the C library's stdio, stdlib and string headers declare,
    # the same code for the panel and the PC run-time: formatted output
    # (with a floating-point number), the heap (malloc, realloc, free,
    # calloc), qsort with a comparison of the action's own, strtol,
    # aligned_alloc.
    11: "char text[40];\r\n"
        "PSW(40) = sprintf(text, \"%d-%u\", PSW(41), PSW(42));\r\n"
        "PSW(43) = strcmp(text, \"12-345\") == 0;\r\n"
        "char real[16];\r\n"
        "snprintf(real, sizeof real, \"%.2f\", PSW(44) / 4.0);\r\n"
        "PSW(45) = strcmp(real, \"2.50\") == 0;\r\n"
        "int* values = (int*)malloc(3 * sizeof(int));\r\n"
        "if (!values) return;\r\n"
        "values[0] = PSW(46); values[1] = PSW(47); values[2] = PSW(48);\r\n"
        "int* more = (int*)realloc(values, 4 * sizeof(int));\r\n"
        "if (!more) { free(values); return; }\r\n"
        "more[3] = 5;\r\n"
        "qsort(more, 4, sizeof(int), [](const void* a, const void* b) { return *(const int*)a - *(const int*)b; });\r\n"
        "PSW(49) = more[0]; PSW(50) = more[1]; PSW(51) = more[3];\r\n"
        "free(more);\r\n"
        "PSW(52) = (WORD)strtol(\"7f\", 0, 16);\r\n"
        "void* aligned = aligned_alloc(64, 100);\r\n"
        "PSW(53) = aligned && ((uintptr_t)aligned & 63) == 0;\r\n"
        "free(aligned);\r\n"
        # calloc whose count times size does not fit (2 x 0x80000008 on the
        # panel) refuses; a small one gives zeros.
        "void* huge = calloc(2, (size_t)-1 / 2 + 9);\r\n"
        "PSW(54) = huge == 0;\r\n"
        "free(huge);\r\n"
        "char* zeros = (char*)calloc(3, 5);\r\n"
        "PSW(55) = zeros && zeros[14] == 0;\r\n"
        "free(zeros);",
    # f13: C++ objects made with new and delete: a class with virtual
    # functions deleted through its base, arrays of numbers and of objects
    # with destructors (new[], delete[] and their sized forms), new
    # (std::nothrow) that gets no memory and one that does, an over-aligned
    # type (the aligned forms). With PSW(29) set, a plain new of that many
    # KiB, more than the library's heap has.
    13: "static int destroyed;\r\n"
        "static void* volatile last;\r\n"
        "struct Lamp { virtual ~Lamp() {} virtual int Light() const = 0; };\r\n"
        "struct Red : Lamp { int level; explicit Red(int l = 1) : level(l) {} ~Red() { destroyed++; }\r\n"
        "    int Light() const override { return level * 2; } };\r\n"
        "destroyed = 0;\r\n"
        "Lamp* lamp = new Red(PSW(30));\r\n"
        "last = lamp;\r\n"
        "PSW(31) = lamp->Light();\r\n"
        "delete lamp;\r\n"
        "int n = PSW(32);\r\n"
        "int* numbers = new int[n];\r\n"
        "last = numbers;\r\n"
        "for (int i = 0; i < n; i++) numbers[i] = i * 3;\r\n"
        "PSW(33) = numbers[n - 1];\r\n"
        "delete[] numbers;\r\n"
        "Red* reds = new Red[PSW(34)];\r\n"
        "last = reds;\r\n"
        "PSW(35) = reds[PSW(34) - 1].Light();\r\n"
        "delete[] reds;\r\n"
        "PSW(36) = destroyed;\r\n"
        "char* huge = new (std::nothrow) char[PSW(37) * 1024];\r\n"
        "struct alignas(64) Block { char bytes[64]; };\r\n"
        "Block* block = new Block;\r\n"
        "last = block;\r\n"
        "PSW(38) = (huge == 0) | (((uintptr_t)block & 63) == 0) << 1;\r\n"
        "delete[] huge;\r\n"
        "delete block;\r\n"
        "int* one = new (std::nothrow) int(PSW(30));\r\n"
        "PSW(39) = one ? *one : 0;\r\n"
        "delete one;\r\n"
        "if (PSW(29)) {\r\n"
        "    char* more = new char[PSW(29) * 1024];\r\n"
        "    last = more;\r\n"
        "    PSW(28) = 1;\r\n"
        "    delete[] more;\r\n"
        "}",
}

# What f13 is given and what it must leave; each run takes 4000 bytes for its
# numbers, so a dozen runs need the heap to take back what delete gives.
OBJECTS_IN = {30: 21, 32: 1000, 34: 4, 37: 64}
OBJECTS_OUT = {31: 42, 33: 2997, 35: 2, 36: 5, 38: 3, 39: 21, 28: 0}

# What f11 is given and what it must leave: (word, value) pairs.
C_LIBRARY_IN = {41: 12, 42: 345, 44: 10, 46: 9, 47: 1, 48: 7}
C_LIBRARY_OUT = {40: 6, 43: 1, 45: 1, 49: 1, 50: 5, 51: 9, 52: 0x7F, 53: 1, 54: 1, 55: 1}


def build(work, actions, via_panel=False, pc=False):
    """Builds the library of `actions` in `work`; (exit status, output, library path).
    `via_panel`: the path is that of the bytes a simulated panel received.
    `pc`: built for the PC run-time with the code folder beside CECODE."""
    folder = os.path.join(CECODE, "..", "Code") if pc else CECODE
    arguments = [BUILDER] + (["--panel"] if via_panel else []) + (["--pc"] if pc else []) + [folder, work]
    for number, code in actions.items():
        path = os.path.join(work, "f%d.txt" % number)
        with open(path, "w", newline="") as f:
            f.write(code)
        arguments.append("%d=%s" % (number, path))
    run = subprocess.run(arguments, capture_output=True, text=True, timeout=300)
    lines = run.stdout.strip().splitlines()
    return run.returncode, run.stdout + run.stderr, lines[-1] if lines else ""


class CRegisterAreas:
    """Three register areas (PSB, PSW, PFW) and their CRegister objects:
    {uint16_t* m_words; uint32_t m_count; uint16_t m_spare;} (12 bytes)."""

    def __init__(self, emu):
        self.emu = emu
        self.words = {}
        self.objects = {}
        for i, name in enumerate(("psb", "psw", "pfw")):
            words = REGISTERS + 0x1000 * (i + 1)
            obj = REGISTERS + 0x40 * i
            emu.mem_write(obj, struct.pack("<IIH2x", words, WORDS, 0))
            self.words[name] = words
            self.objects[name] = obj

    def set(self, area, index, value):
        self.emu.mem_write(self.words[area] + 2 * index, struct.pack("<H", value))

    def get(self, area, index):
        return struct.unpack("<H", self.emu.mem_read(self.words[area] + 2 * index, 2))[0]


class Panel:
    """The library mapped at `base` in an emulated ARM core."""

    def __init__(self, image, base, writes):
        self.emu = unicorn.Uc(unicorn.UC_ARCH_ARM, unicorn.UC_MODE_ARM)
        self.emu.ctl_set_cpu_model(arm_const.UC_CPU_ARM_926)
        size = (len(image) + 0xFFF) & ~0xFFF
        self.emu.mem_map(base, size)
        self.emu.mem_write(base, image)
        self.emu.mem_map(REGISTERS, 0x10000)
        self.emu.mem_map(STACK, STACK_SIZE)
        self.emu.mem_map(RETURN, 0x1000)
        self.areas = CRegisterAreas(self.emu)
        self.fault = None
        psw = self.areas.words["psw"]

        def on_write(emu, access, address, size, value, data):
            if psw <= address < psw + 2 * WORDS:
                writes.append(((address - psw) // 2, value & 0xFFFF))

        def on_unmapped(emu, access, address, size, value, data):
            self.fault = address
            return False

        self.emu.hook_add(unicorn.UC_HOOK_MEM_WRITE, on_write)
        self.emu.hook_add(unicorn.UC_HOOK_MEM_UNMAPPED, on_unmapped)

    def call(self, address, *arguments, steps=100000):
        """Calls the function at `address` (bit 0 set: Thumb code) and returns r0;
        at most `steps` instructions."""
        for register, value in zip((arm_const.UC_ARM_REG_R0, arm_const.UC_ARM_REG_R1,
                                    arm_const.UC_ARM_REG_R2, arm_const.UC_ARM_REG_R3), arguments):
            self.emu.reg_write(register, value)
        self.emu.reg_write(arm_const.UC_ARM_REG_SP, STACK + STACK_SIZE - 16)
        self.emu.reg_write(arm_const.UC_ARM_REG_LR, RETURN)
        self.emu.emu_start(address, RETURN, count=steps)
        return self.emu.reg_read(arm_const.UC_ARM_REG_R0)

    def action(self, address, steps=100000):
        a = self.areas.objects
        self.call(address, a["psb"], a["psw"], a["pfw"], steps=steps)
        self.assertReturned()

    def assertReturned(self):
        if self.fault is None and self.emu.reg_read(arm_const.UC_ARM_REG_PC) != RETURN:
            raise AssertionError("the action did not return within its steps")


def relocated(pe, new_base):
    """The memory image of `pe` loaded at `new_base`: each HIGHLOW place moved by the difference."""
    image = bytearray(pe.get_memory_mapped_image())
    delta = (new_base - pe.OPTIONAL_HEADER.ImageBase) & 0xFFFFFFFF
    for block in pe.DIRECTORY_ENTRY_BASERELOC:
        for entry in block.entries:
            if entry.type == pefile.RELOCATION_TYPE["IMAGE_REL_BASED_HIGHLOW"]:
                value = struct.unpack_from("<I", image, entry.rva)[0]
                struct.pack_into("<I", image, entry.rva, (value + delta) & 0xFFFFFFFF)
    return bytes(image)


class CeCodeLibrary(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.work = tempfile.TemporaryDirectory()
        status, output, cls.path = build(cls.work.name, ACTIONS, via_panel=True)
        if status != 0:
            raise AssertionError("the library was not built:\n" + output)
        with open(cls.path, "rb") as f:
            cls.data = f.read()
        cls.pe = pefile.PE(data=cls.data)

    @classmethod
    def tearDownClass(cls):
        cls.work.cleanup()

    def exports(self):
        return {e.name.decode(): e.address for e in self.pe.DIRECTORY_ENTRY_EXPORT.symbols}

    def section_of(self, rva):
        return next((s for s in self.pe.sections if s.contains_rva(rva)), None)

    def test_headers_ask_for_a_windows_ce_dll_on_arm(self):
        pe = self.pe
        self.assertEqual(self.data[:2], b"MZ")
        self.assertEqual(pe.FILE_HEADER.Machine, pefile.MACHINE_TYPE["IMAGE_FILE_MACHINE_THUMB"])
        self.assertTrue(pe.FILE_HEADER.Characteristics & pefile.IMAGE_CHARACTERISTICS["IMAGE_FILE_DLL"])
        self.assertTrue(pe.is_dll())
        o = pe.OPTIONAL_HEADER
        self.assertEqual(o.Magic, 0x10B)
        self.assertEqual(o.Subsystem, pefile.SUBSYSTEM_TYPE["IMAGE_SUBSYSTEM_WINDOWS_CE_GUI"])
        self.assertEqual((o.MajorSubsystemVersion, o.MinorSubsystemVersion), (5, 0))
        self.assertEqual(o.ImageBase, PREFERRED_BASE)
        self.assertEqual((o.SizeOfStackReserve, o.SizeOfStackCommit), (0x10000, 0x1000))
        self.assertTrue(pe.verify_checksum())
        # The entry point is in the code.
        text = self.section_of(o.AddressOfEntryPoint)
        self.assertIsNotNone(text)
        self.assertEqual(text.Name.rstrip(b"\0"), b".text")

    def test_sections_carry_their_flags(self):
        c = pefile.SECTION_CHARACTERISTICS
        flags = {s.Name.rstrip(b"\0").decode(): s.Characteristics for s in self.pe.sections}
        self.assertEqual(flags[".text"], c["IMAGE_SCN_CNT_CODE"] | c["IMAGE_SCN_MEM_EXECUTE"] | c["IMAGE_SCN_MEM_READ"])
        self.assertEqual(flags[".rdata"], c["IMAGE_SCN_CNT_INITIALIZED_DATA"] | c["IMAGE_SCN_MEM_READ"])
        self.assertEqual(flags[".data"], c["IMAGE_SCN_CNT_INITIALIZED_DATA"] | c["IMAGE_SCN_MEM_READ"]
                         | c["IMAGE_SCN_MEM_WRITE"])
        self.assertEqual(flags[".bss"], c["IMAGE_SCN_CNT_UNINITIALIZED_DATA"] | c["IMAGE_SCN_MEM_READ"]
                         | c["IMAGE_SCN_MEM_WRITE"])
        self.assertEqual(flags[".reloc"], c["IMAGE_SCN_CNT_INITIALIZED_DATA"] | c["IMAGE_SCN_MEM_DISCARDABLE"]
                         | c["IMAGE_SCN_MEM_READ"])
        for s in self.pe.sections:
            self.assertEqual(s.VirtualAddress % self.pe.OPTIONAL_HEADER.SectionAlignment, 0, s.Name)
            self.assertEqual(s.PointerToRawData % self.pe.OPTIONAL_HEADER.FileAlignment, 0, s.Name)

    def test_exports_every_action_and_the_version_function_by_name(self):
        exports = self.exports()
        self.assertEqual(set(exports), {"StdCppVersion", "f3", "f5", "f7", "f11", "f13"})
        names = [e.name for e in self.pe.DIRECTORY_ENTRY_EXPORT.symbols]
        self.assertEqual(names, sorted(names), "the loader searches the names in order")
        self.assertEqual(self.pe.get_string_at_rva(self.pe.DIRECTORY_ENTRY_EXPORT.struct.Name), b"StdCpp.dll")
        for name, rva in exports.items():
            section = self.section_of(rva & ~1)
            self.assertIsNotNone(section, name)
            self.assertEqual(section.Name.rstrip(b"\0"), b".text", name)

    def test_relocations_are_highlow_places_that_hold_addresses_in_the_image(self):
        image = self.pe.get_memory_mapped_image()
        size = self.pe.OPTIONAL_HEADER.SizeOfImage
        places = []
        for block in self.pe.DIRECTORY_ENTRY_BASERELOC:
            for entry in block.entries:
                if entry.type == pefile.RELOCATION_TYPE["IMAGE_REL_BASED_ABSOLUTE"]:
                    continue
                self.assertEqual(entry.type, pefile.RELOCATION_TYPE["IMAGE_REL_BASED_HIGHLOW"])
                places.append(entry.rva)
        # f3's two pointers into its table at least.
        self.assertGreaterEqual(len(places), 2)
        for rva in places:
            value = struct.unpack_from("<I", image, rva)[0]
            self.assertTrue(PREFERRED_BASE <= value < PREFERRED_BASE + size, hex(rva))

    def test_actions_run_at_another_base_after_relocation(self):
        writes = []
        panel = Panel(relocated(self.pe, LOAD_BASE), LOAD_BASE, writes)
        exports = self.exports()
        self.assertEqual(panel.call(LOAD_BASE + self.pe.OPTIONAL_HEADER.AddressOfEntryPoint,
                                    LOAD_BASE, 1, 0), 1, "the entry returns TRUE")
        self.assertEqual(panel.call(LOAD_BASE + exports["StdCppVersion"]), 1)

        areas = panel.areas
        areas.set("psw", 0, 1)
        areas.set("psw", 3, 7)
        areas.set("psw", 4, 1000)      # dPSW(4) = 1000
        areas.set("psw", 5, 0)
        panel.action(LOAD_BASE + exports["f3"])
        self.assertIsNone(panel.fault)
        self.assertEqual(areas.get("psw", 1), 100 + 1000 + 1)
        self.assertEqual(areas.get("psw", 2), 1000 // 7)
        self.assertEqual(areas.get("psb", 0) >> 5 & 1, 1)
        self.assertIn((1, 1101), writes, "the word was written through the register object")

        # The counter lives on between calls and started at 0.
        areas.set("psw", 0, 0)
        panel.action(LOAD_BASE + exports["f3"])
        self.assertEqual(areas.get("psw", 1), 1 + 10 + 2)
        self.assertEqual(areas.get("psb", 0) >> 5 & 1, 0)

        areas.set("psw", 11, 40)
        areas.set("psw", 12, 2)
        panel.action(LOAD_BASE + exports["f7"])
        self.assertEqual(areas.get("psw", 10), 122)
        self.assertIn((10, 122), writes)

    def test_code_with_the_c_library_runs_at_either_base(self):
        for base in (PREFERRED_BASE, LOAD_BASE):
            with self.subTest(base=hex(base)):
                writes = []
                panel = Panel(relocated(self.pe, base), base, writes)
                f5 = base + self.exports()["f5"]
                areas = panel.areas
                areas.set("psw", 20, 105)     # buf[5] = 7
                areas.set("psw", 22, 40)      # the static starts at 40
                areas.set("psw", 23, 12)      # 12 letters
                areas.set("psw", 26, 1000)    # sqrt(1000) = 31.6
                panel.action(f5)
                self.assertIsNone(panel.fault)
                self.assertEqual(areas.get("psw", 21), 7)
                self.assertEqual(areas.get("psw", 24), 12)
                self.assertEqual(areas.get("psw", 25), 31)
                self.assertEqual(areas.get("psw", 27), 41)
                # The second call: the array starts at zero again, the static
                # is not made again.
                areas.set("psw", 20, 6)
                areas.set("psw", 22, 900)
                areas.set("psw", 23, 29)
                areas.set("psw", 26, 65535)
                panel.action(f5)
                self.assertIsNone(panel.fault)
                self.assertEqual(areas.get("psw", 21), 0)
                self.assertEqual(areas.get("psw", 24), 29)
                self.assertEqual(areas.get("psw", 25), 255)
                self.assertEqual(areas.get("psw", 27), 42)
                self.assertIn((27, 42), writes)

    def test_the_c_library_headers_calls_run_at_either_base(self):
        for base in (PREFERRED_BASE, LOAD_BASE):
            with self.subTest(base=hex(base)):
                panel = Panel(relocated(self.pe, base), base, [])
                for word, value in C_LIBRARY_IN.items():
                    panel.areas.set("psw", word, value)
                # Twice: the heap gives back what was freed.
                for _ in range(2):
                    panel.action(base + self.exports()["f11"], steps=3000000)
                    self.assertIsNone(panel.fault)
                    self.assertEqual({w: panel.areas.get("psw", w) for w in C_LIBRARY_OUT}, C_LIBRARY_OUT)

    def test_objects_made_with_new_run_at_either_base(self):
        for base in (PREFERRED_BASE, LOAD_BASE):
            with self.subTest(base=hex(base)):
                panel = Panel(relocated(self.pe, base), base, [])
                for word, value in OBJECTS_IN.items():
                    panel.areas.set("psw", word, value)
                for _ in range(12):
                    panel.action(base + self.exports()["f13"], steps=3000000)
                    self.assertIsNone(panel.fault)
                    self.assertEqual({w: panel.areas.get("psw", w) for w in OBJECTS_OUT}, OBJECTS_OUT)

    def test_a_new_without_memory_stops_at_a_trap(self):
        # A plain new has no NULL to give (the code writes through what it
        # gets): the action stops at a trap, as abort() stops it.
        for base in (PREFERRED_BASE, LOAD_BASE):
            with self.subTest(base=hex(base)):
                panel = Panel(relocated(self.pe, base), base, [])
                for word, value in OBJECTS_IN.items():
                    panel.areas.set("psw", word, value)
                panel.areas.set("psw", 29, 64)
                with self.assertRaises(unicorn.UcError) as stopped:
                    panel.action(base + self.exports()["f13"], steps=3000000)
                self.assertEqual(stopped.exception.errno, unicorn.UC_ERR_INSN_INVALID)
                self.assertIsNone(panel.fault)
                pc = panel.emu.reg_read(arm_const.UC_ARM_REG_PC)
                self.assertEqual(struct.unpack("<I", panel.emu.mem_read(pc, 4))[0] & 0xFFF000F0, 0xE7F000F0,
                                 "stopped at a trap (udf)")
                self.assertEqual(panel.areas.get("psw", 28), 0)
                self.assertEqual(panel.areas.get("psw", 39), 21, "what came before the new ran")

    def test_without_its_relocations_the_moved_library_fails(self):
        # The check above depends on the relocations: loaded elsewhere as it
        # is, f3 follows its pointers to the preferred base, where nothing is.
        panel = Panel(bytes(self.pe.get_memory_mapped_image()), LOAD_BASE, [])
        panel.areas.set("psw", 3, 7)
        with self.assertRaises(unicorn.UcError):
            panel.action(LOAD_BASE + self.exports()["f3"])
        self.assertTrue(PREFERRED_BASE <= panel.fault < PREFERRED_BASE + 0x10000, panel.fault)


def elf_sections(elf):
    """(name, type, flags, addr, offset, size, link, info) of each section of a 32-bit ELF file."""
    shoff, = struct.unpack_from("<I", elf, 0x20)
    count, names = struct.unpack_from("<HH", elf, 0x30)
    raw = [struct.unpack_from("<10I", elf, shoff + 40 * i) for i in range(count)]
    strings = raw[names][4]
    out = []
    for s in raw:
        end = elf.index(b"\0", strings + s[0])
        out.append((bytes(elf[strings + s[0]:end]).decode(), s[1], s[2], s[3], s[4], s[5], s[6], s[7]))
    return out


def library_functions():
    """The functions the panel's C library (newlib's libc and libm for the
    panels' core) defines."""
    names = set()
    for library in ("libc.a", "libm.a"):
        path = subprocess.run(["arm-none-eabi-gcc", "-march=armv4t", "-marm", "-print-file-name=" + library],
                              capture_output=True, text=True, check=True, timeout=60).stdout.strip()
        listing = subprocess.run(["arm-none-eabi-nm", "--defined-only", "-g", path],
                                 capture_output=True, text=True, check=True, timeout=120).stdout
        for line in listing.splitlines():
            fields = line.split()
            if len(fields) == 3 and fields[1] in ("T", "W"):
                names.add(fields[2])
    return names


# Declared and defined, but asking for what the panels have no part of:
# rpmatch needs regular expressions, which the C library does not have.
NOT_ON_THE_PANEL = {"rpmatch"}


def declared_functions():
    """The functions that the code folder's Stdafx.h declares through the
    headers it includes, as the cross compiler lists them, and that the C
    library defines (the headers also declare POSIX functions such as popen
    that it does not have, and inline functions of their own)."""
    with open(os.path.join(CECODE, "..", "Code", "Stdafx.h")) as f:
        # The C headers (<new> is C++'s).
        headers = [line.strip() for line in f if line.startswith("#include <") and line.strip().endswith(".h>")]
    with tempfile.TemporaryDirectory() as work:
        source = os.path.join(work, "headers.c")
        with open(source, "w") as f:
            f.write("\n".join(headers) + "\n")
        listing = os.path.join(work, "protos.txt")
        # C17: the actions compile as C++17, whose headers also declare C11's
        # functions (aligned_alloc, quick_exit, ...).
        subprocess.run(["arm-none-eabi-gcc", "-march=armv4t", "-marm", "-std=gnu17", "-aux-info", listing,
                        "-c", source, "-o", os.path.join(work, "headers.o")], check=True, timeout=120)
        with open(listing) as f:
            text = f.read()
    names = set()
    for line in text.splitlines():
        if "headers.c:" in line:
            continue
        declaration = line.split("*/", 1)[-1]
        if re.search(r"\bstatic\b", declaration):
            continue
        match = re.search(r"([A-Za-z_][A-Za-z0-9_]*) \(", declaration)
        if match:
            names.add(match.group(1))
    return sorted((names & library_functions()) - NOT_ON_THE_PANEL)


class CLibrary(unittest.TestCase):
    def test_every_function_the_headers_declare_links_and_moves_with_the_library(self):
        names = declared_functions()
        self.assertGreater(len(names), 200)
        self.assertTrue({"strlen", "memset", "sqrt", "strdup", "strtok", "pow", "atan2", "sprintf", "snprintf",
                         "malloc", "realloc", "free", "qsort", "strtol", "exit"} <= set(names))
        # A table of the functions' addresses in the code, between two marks.
        code = "__asm__ volatile(\"b 1f\\n.word 0x4B4F5254\");\r\n"
        code += "".join("__asm__ volatile(\".word %s\");\r\n" % n for n in names)
        code += "__asm__ volatile(\".word 0x444E4554\\n1:\");\r\nPSW(0) = 1;"
        with tempfile.TemporaryDirectory() as work:
            status, output, path = build(work, {9: code})
            self.assertEqual(status, 0, output)
            pe = pefile.PE(path)
            image = pe.get_memory_mapped_image()
            text = next(s for s in pe.sections if s.Name.rstrip(b"\0") == b".text")
            start = image.index(struct.pack("<I", 0x4B4F5254), text.VirtualAddress) + 4
            end = image.index(struct.pack("<I", 0x444E4554), start)
            self.assertEqual((end - start) // 4, len(names))
            places = {e.rva for b in pe.DIRECTORY_ENTRY_BASERELOC for e in b.entries
                      if e.type == pefile.RELOCATION_TYPE["IMAGE_REL_BASED_HIGHLOW"]}
            size = pe.OPTIONAL_HEADER.SizeOfImage
            for i, name in enumerate(names):
                rva = start + 4 * i
                value = struct.unpack_from("<I", image, rva)[0]
                self.assertTrue(PREFERRED_BASE + 0x1000 <= value < PREFERRED_BASE + size, name)
                self.assertIn(rva, places, name)

    def test_an_absolute_address_the_dynamic_table_misses_is_still_relocated(self):
        with tempfile.TemporaryDirectory() as work:
            status, output, path = build(work, {5: ACTIONS[5]})
            self.assertEqual(status, 0, output)
            elf_path = os.path.join(work, "CeCode", "Release", "StdCpp.elf")
            with open(elf_path, "rb") as f:
                elf = bytearray(f.read())
            sections = elf_sections(elf)
            dyn = next(s for s in sections if s[0] == ".rel.dyn")
            # Every entry of the linker's dynamic table is taken out
            # (R_ARM_NONE): the relocations it kept (ld -q) still give each
            # absolute address of the code its base relocation.
            places = []
            for at in range(dyn[4], dyn[4] + dyn[5], 8):
                place, info = struct.unpack_from("<II", elf, at)
                if info & 0xFF == 23:
                    places.append(place - PREFERRED_BASE)
                struct.pack_into("<I", elf, at + 4, info & ~0xFF)
            self.assertTrue(places)
            patched = os.path.join(work, "patched.elf")
            with open(patched, "wb") as f:
                f.write(bytes(elf))
            out = os.path.join(work, "patched.dll")
            run = subprocess.run([os.path.join(CECODE, "elf2dll"), patched, out],
                                 capture_output=True, text=True, timeout=60)
            self.assertEqual(run.returncode, 0, run.stdout)
            pe = pefile.PE(out)
            kept = {e.rva for b in pe.DIRECTORY_ENTRY_BASERELOC for e in b.entries
                    if e.type == pefile.RELOCATION_TYPE["IMAGE_REL_BASED_HIGHLOW"]}
            self.assertEqual(set(places) - kept, set())

            # A MOVW of an absolute address cannot move with the library.
            rel_text = next(s for s in sections if s[0] == ".rel.text")
            for at in range(rel_text[4], rel_text[4] + rel_text[5], 8):
                place, info = struct.unpack_from("<II", elf, at)
                if info & 0xFF == 2:
                    struct.pack_into("<I", elf, at + 4, (info & ~0xFF) | 43)
                    break
            with open(patched, "wb") as f:
                f.write(bytes(elf))
            run = subprocess.run([os.path.join(CECODE, "elf2dll"), patched, out],
                                 capture_output=True, text=True, timeout=60)
            self.assertEqual(run.returncode, 1)
            self.assertEqual(run.stdout.strip(), "elf2dll: the relocation R_ARM_MOVW_ABS_NC at 0x%08X in .text "
                             "cannot be expressed in a Windows CE library" % place)


class PcLibrary(unittest.TestCase):
    """The same C code built for the PC run-time, loaded as the run-time loads it."""

    def test_the_c_library_code_runs_on_the_pc(self):
        import ctypes

        class CRegister(ctypes.Structure):
            _fields_ = [("words", ctypes.POINTER(ctypes.c_uint16)), ("count", ctypes.c_uint32),
                        ("spare", ctypes.c_uint16)]

        with tempfile.TemporaryDirectory() as work:
            status, output, path = build(work, {11: ACTIONS[11]}, pc=True)
            self.assertEqual(status, 0, output)
            library = ctypes.CDLL(path)
            areas = [(ctypes.c_uint16 * WORDS)() for _ in range(3)]
            registers = [CRegister(ctypes.cast(a, ctypes.POINTER(ctypes.c_uint16)), WORDS, 0) for a in areas]
            for word, value in C_LIBRARY_IN.items():
                areas[1][word] = value
            for _ in range(2):
                library.f11(*(ctypes.byref(r) for r in registers))
                self.assertEqual({w: areas[1][w] for w in C_LIBRARY_OUT}, C_LIBRARY_OUT)


class Refusals(unittest.TestCase):
    def test_code_calling_what_no_object_defines_is_not_linked(self):
        with tempfile.TemporaryDirectory() as work:
            status, output, _ = build(work, {4: "int PanelBeep(int);\r\nPSW(0) = PanelBeep(1);"})
            self.assertEqual(status, 1, output)
            self.assertIn("undefined reference", output)
            self.assertFalse(os.path.exists(os.path.join(work, "Panel", "KV85", "Exe", "StdCpp.dll")))

    def test_an_object_made_before_the_library_runs_is_refused_naming_its_action(self):
        # The code closes its function and makes a global object whose
        # constructor a Windows CE library would never run.
        code = ("PSW(0) = 1;\r\n}\r\nstruct Lamp { int on; Lamp() : on(rand()) {} };\r\nstatic Lamp lamp;\r\n"
                "void Helper() {")
        with tempfile.TemporaryDirectory() as work:
            status, output, _ = build(work, {4: code, 7: ACTIONS[7]})
            self.assertEqual(status, 1, output)
            self.assertIn("Release/f4.obj: static constructors or destructors (.init_array) are not run by a "
                          "Windows CE library", output)
            self.assertNotIn("f7.obj", output)
            self.assertFalse(os.path.exists(os.path.join(work, "Panel", "KV85", "Exe", "StdCpp.dll")))

    def test_a_relocation_a_pe_library_cannot_express_is_refused(self):
        with tempfile.TemporaryDirectory() as work:
            status, output, _ = build(work, {3: ACTIONS[3]})
            self.assertEqual(status, 0, output)
            elf_path = os.path.join(work, "CeCode", "Release", "StdCpp.elf")
            with open(elf_path, "rb") as f:
                elf = bytearray(f.read())
            # The first entry of .rel.dyn becomes R_ARM_JUMP_SLOT (22).
            shoff, = struct.unpack_from("<I", elf, 0x20)
            count, names = struct.unpack_from("<HH", elf, 0x30)
            sections = [struct.unpack_from("<10I", elf, shoff + 40 * i) for i in range(count)]
            strings = sections[names][4]
            rel = next(s for s in sections
                       if elf[strings + s[0]:strings + s[0] + 9] == b".rel.dyn\0")
            place, info = struct.unpack_from("<II", elf, rel[4])
            struct.pack_into("<I", elf, rel[4] + 4, (info & ~0xFF) | 22)
            patched = os.path.join(work, "patched.elf")
            with open(patched, "wb") as f:
                f.write(bytes(elf))
            out = os.path.join(work, "patched.dll")
            run = subprocess.run([os.path.join(CECODE, "elf2dll"), patched, out],
                                 capture_output=True, text=True, timeout=60)
            self.assertEqual(run.returncode, 1)
            self.assertEqual(run.stdout.strip(), "elf2dll: the relocation R_ARM_JUMP_SLOT at 0x%08X cannot be "
                             "expressed in a Windows CE library" % place)
            self.assertFalse(os.path.exists(out))


if __name__ == "__main__":
    if len(sys.argv) < 3:
        sys.exit("usage: cedll_test.py BUILDER CECODE")
    BUILDER, CECODE = sys.argv[1], sys.argv[2]
    unittest.main(argv=sys.argv[:1] + sys.argv[3:], verbosity=2)
