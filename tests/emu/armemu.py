"""A small ARM emulator for tests, over Debian's python3-unicorn.

Runs code the panels' tool chains built, instruction by instruction, in the
core the tool chain names: memory is mapped region by region, functions are
called with the ARM procedure call standard, and firmware entries are stubs
whose calls a test answers and records. Any access outside the mapped memory,
an undefined instruction or a run that does not come back ends the call with
an EmuError that says where.
"""

import struct

try:
    from unicorn import (Uc, UcError, UC_ARCH_ARM, UC_MODE_ARM, UC_HOOK_CODE, UC_HOOK_MEM_INVALID,
                         UC_HOOK_MEM_WRITE, UC_PROT_ALL)
    from unicorn import arm_const as A
except ImportError as error:  # pragma: no cover - a machine without the package
    raise SystemExit("python3-unicorn is not installed (scripts/setup installs it): %s" % error)

PAGE = 0x1000

# The cores the tool chains name (-mcpu) as the emulator knows them.
CPU_MODELS = {
    "arm926ej-s": A.UC_CPU_ARM_926,
    "arm946e-s": A.UC_CPU_ARM_946,
    "arm1136j-s": A.UC_CPU_ARM_1136,
    "arm1176jzf-s": A.UC_CPU_ARM_1176,
    "cortex-a8": A.UC_CPU_ARM_CORTEX_A8,
    "cortex-a9": A.UC_CPU_ARM_CORTEX_A9,
}

ARG_REGISTERS = (A.UC_ARM_REG_R0, A.UC_ARM_REG_R1, A.UC_ARM_REG_R2, A.UC_ARM_REG_R3)
BX_LR = struct.pack("<I", 0xE12FFF1E)


class EmuError(Exception):
    pass


def tool_chain_cpu(ini_path):
    """The core a tool chain's ini file names (Cpu=...), as the driver reads it."""
    with open(ini_path, encoding="latin-1") as ini:
        for line in ini:
            key, _, value = line.partition("=")
            if key.strip().lower() == "cpu":
                return value.split(";")[0].strip()
    return "arm926ej-s"


class ArmEmu:
    """One emulated core with its memory.

    The firmware area (stubs, the return address of calls) and the stack are
    placed where a test asks; both must lie outside the memory under test.
    """

    def __init__(self, cpu="arm926ej-s", firmware=0x7F000000, stack=0x7E000000, stack_size=0x10000,
                 max_instructions=2000000):
        if cpu not in CPU_MODELS:
            raise EmuError("the emulator does not know the core %r" % cpu)
        self.cpu = cpu
        self.uc = Uc(UC_ARCH_ARM, UC_MODE_ARM)
        self.uc.ctl_set_cpu_model(CPU_MODELS[cpu])
        self.max_instructions = max_instructions
        self.pages = set()
        self.calls = []  # (stub name, argument words) in call order
        self.fault = None
        self.writable = None  # [(start, end)] while writes are watched, else None
        self.stray_writes = []  # (pc, address, size) of watched writes outside `writable`
        self.map(stack, stack_size)
        self.stack_size = stack_size
        self.stack_top = stack + stack_size
        self.map(firmware, PAGE)
        self.firmware = firmware
        self.return_address = firmware
        self.uc.mem_write(firmware, BX_LR)
        self.next_stub = firmware + 0x10
        self.uc.hook_add(UC_HOOK_MEM_INVALID, self._invalid)
        self.uc.hook_add(UC_HOOK_MEM_WRITE, self._written)

    # ---- memory -----------------------------------------------------------------
    def map(self, start, size, fill=0):
        """Maps [start, start + size) (whole pages; pages mapped before stay
        as they are) and fills the new pages with the byte `fill`, or with
        what `fill(page address)` gives (PAGE bytes) when it is callable."""
        first = start // PAGE * PAGE
        end = -(-(start + size) // PAGE) * PAGE
        for page in range(first, end, PAGE):
            if page not in self.pages:
                self.uc.mem_map(page, PAGE, UC_PROT_ALL)
                self.uc.mem_write(page, fill(page) if callable(fill) else bytes([fill]) * PAGE)
                self.pages.add(page)

    def watch_writes(self, writable):
        """From now on every write outside the ranges [(start, end)] of
        `writable` and outside the stack is recorded in `stray_writes`;
        None ends the watch."""
        self.writable = None if writable is None else list(writable) + [(self.stack_top - self.stack_size,
                                                                          self.stack_top)]

    def write(self, address, data):
        self.uc.mem_write(address, bytes(data))

    def read(self, address, size):
        return bytes(self.uc.mem_read(address, size))

    def u32(self, address):
        return struct.unpack("<I", self.read(address, 4))[0]

    def u16(self, address):
        return struct.unpack("<H", self.read(address, 2))[0]

    def set_u32(self, address, value):
        self.write(address, struct.pack("<I", value & 0xFFFFFFFF))

    def set_u16(self, address, value):
        self.write(address, struct.pack("<H", value & 0xFFFF))

    # ---- firmware entries -------------------------------------------------------
    def stub(self, name, answer=None, arguments=4):
        """A firmware entry: its address. A call records (name, the first
        `arguments` argument words) and returns what `answer(emu, args)`
        gives (0 when it gives None or there is none)."""
        address = self.next_stub
        self.next_stub += 4
        self.uc.mem_write(address, BX_LR)

        def hook(uc, _address, _size, _data):
            args = self.arguments(arguments)
            self.calls.append((name, args))
            value = answer(self, args) if answer else None
            uc.reg_write(A.UC_ARM_REG_R0, (value or 0) & 0xFFFFFFFF)

        self.uc.hook_add(UC_HOOK_CODE, hook, begin=address, end=address)
        return address

    def arguments(self, count):
        """The first `count` argument words of the call being made."""
        words = [self.uc.reg_read(r) for r in ARG_REGISTERS[:count]]
        sp = self.uc.reg_read(A.UC_ARM_REG_SP)
        for i in range(max(0, count - 4)):
            words.append(self.u32(sp + 4 * i))
        return words

    # ---- calls ------------------------------------------------------------------
    def call(self, address, *args):
        """Calls the function at `address` (bit 0 set: Thumb) with up to four
        word arguments; its r0 when it has returned."""
        if len(args) > 4:
            raise EmuError("at most four arguments")
        for register, value in zip(ARG_REGISTERS, args):
            self.uc.reg_write(register, value & 0xFFFFFFFF)
        self.uc.reg_write(A.UC_ARM_REG_SP, self.stack_top)
        self.uc.reg_write(A.UC_ARM_REG_LR, self.return_address)
        self.fault = None
        try:
            self.uc.emu_start(address, self.return_address, count=self.max_instructions)
        except UcError as error:
            pc = self.uc.reg_read(A.UC_ARM_REG_PC)
            where = " (%s)" % self.fault if self.fault else ""
            raise EmuError("fault at pc 0x%08X: %s%s" % (pc, error, where)) from None
        pc = self.uc.reg_read(A.UC_ARM_REG_PC)
        if pc != self.return_address:
            raise EmuError("the call of 0x%08X did not return within %d instructions (pc 0x%08X)"
                           % (address, self.max_instructions, pc))
        return self.uc.reg_read(A.UC_ARM_REG_R0)

    def _written(self, uc, _access, address, size, _value, _data):
        if self.writable is not None and not any(s <= address and address + size <= e for s, e in self.writable):
            self.stray_writes.append((uc.reg_read(A.UC_ARM_REG_PC), address, size))

    def _invalid(self, _uc, access, address, size, value, _data):
        self.fault = "access %d of %d bytes at 0x%08X (value 0x%X)" % (access, size, address, value)
        return False
