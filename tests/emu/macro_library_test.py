#!/usr/bin/env python3
"""Runs macro images the program built in an emulated panel core and checks
that the macro library never crashes or hangs the panel's run-time: before
InitEnvironment, when the run-time starts again with RAM kept, when the heap
is used up or the run-time gives none, and when a macro ends early.

    macro_library_test.py MANIFEST

MANIFEST as for macro_image_test.py; the functions are the macros of
tests/emu/macros named there: Early, Heap, Alloc, Ending, Exhaust and
Statics. Each image runs with RAM holding, in turn, each of the patterns of
FILLS. Exits 0 when every check of every image holds, else 1 with the
failures listed.
"""

import random
import sys
import os

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from armemu import EmuError  # noqa: E402
from macro_image_test import (ANSWERS, ANSWERS_BEFORE, ENVIRONMENT, FILLS, HEAP, PLC, Failures,  # noqa: E402
                              function_table, image_ram, make_panel, psw, restart_runtime, run_manifest, set_psw)

ANSWER_COUNT = 28
UNTOUCHED = 0xEEEEEEEE
TEXT = ord("4") | ord("2") << 8 | ord("-") << 16 | ord("x") << 24

# The allocator macro's answers (Alloc.c, from 20 on): strdup, calloc and
# realloc got a block, sprintf's count and text without a float, that the
# float's formatting began, and its count and text. Without a heap (before
# InitEnvironment, or when the run-time gives no memory) the float's
# formatting ends the macro.
ALLOC_WITHOUT_HEAP = [0, 0, 0, 4, TEXT, 1, UNTOUCHED, UNTOUCHED]
ALLOC_WITH_HEAP = [1, 1, 1, 4, TEXT, 1, 5, 1]

# The ways Ending.c ends (PSW[51]); 0 runs to its end.
ENDINGS = {1: "exit(1)", 2: "abort()", 3: "_Exit(2)"}


def answers(emu, function, count=ANSWER_COUNT):
    emu.write(ANSWERS, b"\xEE" * (4 * ANSWER_COUNT))
    emu.call(function)
    return [emu.u32(ANSWERS + 4 * i) for i in range(count)]


def watched(emu, image, layout, failures, what, run):
    """Runs `run()`, which must neither call the run-time nor write anything
    but the image's RAM, its stack and the answers."""
    start, end = image_ram(image, layout)
    del emu.calls[:]
    del emu.stray_writes[:]
    emu.watch_writes([(start, end), (ANSWERS, ANSWERS + 4 * ANSWER_COUNT)])
    try:
        run()
    finally:
        emu.watch_writes(None)
    failures.check("%s: writes outside the image's RAM (pc, address, size)" % what,
                   ["0x%08X 0x%08X %d" % w for w in emu.stray_writes[:5]], [])
    failures.check("%s: run-time services called" % what, [c[0] for c in emu.calls], [])


def before_environment(emu, image, layout, functions, failures, what):
    """Every macro called before this start's InitEnvironment answers without
    the run-time: no heap, zeros and FALSE."""
    def run():
        failures.check("%s: the early macro's answers" % what, answers(emu, functions["Early"], 20), ANSWERS_BEFORE)
        emu.call(functions["Heap"])
        failures.check("%s: the allocator macro's answers" % what, answers(emu, functions["Alloc"])[20:],
                       ALLOC_WITHOUT_HEAP)
        # Without a heap nothing is taken, and the float's formatting ends the macro.
        emu.call(functions["Exhaust"])
    watched(emu, image, layout, failures, what, run)


def heap_works(emu, functions, failures, what):
    del emu.calls[:]
    emu.call(functions["Heap"])
    failures.check("%s: Heap PSW[30..35]" % what, [psw(emu, 30 + i) for i in range(6)], [1] * 6)


def started(panel, functions, failures, what):
    """A panel after InitEnvironment whose macros have taken the heap."""
    emu = panel()
    emu.call(functions["init"], ENVIRONMENT)
    heap_works(emu, functions, failures, what)
    return emu


def early_calls(panel, image, layout, functions, failures):
    before_environment(panel(), image, layout, functions, failures, "before InitEnvironment")


def heap_used_up(panel, image, layout, functions, failures):
    # With the heap used up, formatting a float and converting a long number
    # end the macro; given back, the heap works again. Right after
    # InitEnvironment: the C library keeps the memory its conversions took
    # for the next ones.
    emu = panel()
    emu.call(functions["init"], ENVIRONMENT)
    set_psw(emu, 67, 3)
    for mode, began, ended in ((0, 62, 63), (1, 64, 65)):
        set_psw(emu, 60, mode)
        set_psw(emu, 61, 0)
        emu.call(functions["Exhaust"])
        what = "the heap used up, then %s" % ("sprintf %.3f" if mode == 0 else "atof of a long number")
        failures.check("%s: PSW[61] (blocks taken)" % what, psw(emu, 61), 1)
        failures.check("%s: PSW[%d] (begun), PSW[%d] (ended there)" % (what, began, ended),
                       [psw(emu, began), psw(emu, ended)], [1, 0])
    set_psw(emu, 60, 2)
    emu.call(functions["Exhaust"])
    failures.check("the heap given back: PSW[66]", psw(emu, 66), 1)
    heap_works(emu, functions, failures, "the heap given back")
    failures.check("the heap given back: the allocator macro's answers", answers(emu, functions["Alloc"])[20:],
                   ALLOC_WITH_HEAP)


def allocator(panel, image, layout, functions, failures):
    emu = panel()
    emu.call(functions["init"], ENVIRONMENT)
    failures.check("the allocator macro's answers after InitEnvironment", answers(emu, functions["Alloc"])[20:],
                   ALLOC_WITH_HEAP)
    heap_works(emu, functions, failures, "after InitEnvironment")


def ending_early(panel, image, layout, functions, failures):
    # A macro that ends early returns to the run-time, which gets back what
    # the macro took of it; the next macro call works.
    emu = panel()
    emu.call(functions["init"], ENVIRONMENT)
    for mode in (0, 1, 2, 3):
        what = ENDINGS.get(mode, "a macro running to its end")
        set_psw(emu, 51, mode)
        set_psw(emu, 50, 0)
        del emu.calls[:]
        emu.call(functions["Ending"])
        failures.check("%s: PSW[50] (where the macro ended)" % what, psw(emu, 50), 1 if mode else 2)
        failures.check("%s: the run-time's services" % what, [c[0] for c in emu.calls],
                       ["lock", "enter", "leave", "unlock"])
        failures.check("%s: the port given back" % what,
                       [c[1][0] for c in emu.calls if c[0] in ("enter", "leave")], [PLC, PLC])
        before = psw(emu, 20)
        emu.call(functions["Statics"])
        failures.check("%s: the next macro call (Statics PSW[20])" % what, psw(emu, 20), (before + 1) & 0xFFFF)


def start_again_at_the_same_place(panel, image, layout, functions, failures):
    # The run-time starts again with RAM as it was, builds its table at the
    # same place and calls InitEnvironment: nothing goes back to its
    # allocator, which has given nothing yet, and the heap is taken anew.
    emu = started(panel, functions, failures, "the first start")
    restart_runtime(emu)
    emu.write(ENVIRONMENT, emu.environment)
    del emu.calls[:]
    emu.call(functions["init"], ENVIRONMENT)
    what = "a start with the table at the same place"
    failures.check("%s: services InitEnvironment called" % what, [c[0] for c in emu.calls], [])
    heap_works(emu, functions, failures, what)
    failures.check("%s: the run-time's allocator calls" % what, [(c[0], c[1][0]) for c in emu.calls],
                   [("alloc", 16 * 1024)])
    failures.check("%s: the run-time's blocks" % what, sorted(emu.given), [HEAP])
    failures.check("%s: blocks given back that the allocator never gave" % what, emu.foreign_releases, [])


def start_again_elsewhere(panel, image, layout, functions, failures):
    # Again, with other data where the table was and the table elsewhere:
    # before InitEnvironment nothing of the start before is used, and
    # InitEnvironment uses only the table it is given.
    emu = started(panel, functions, failures, "the first start")
    restart_runtime(emu)
    moved = ENVIRONMENT + 0x800
    emu.write(ENVIRONMENT, random.Random(7).randbytes(len(emu.environment)))
    emu.write(moved, emu.environment)
    what = "a start with other data at the old table"
    before_environment(emu, image, layout, functions, failures, what + ", before InitEnvironment")
    emu.call(functions["init"], moved)
    failures.check("%s: services InitEnvironment called" % what, [c[0] for c in emu.calls], [])
    heap_works(emu, functions, failures, what)
    failures.check("%s: the run-time's blocks" % what, sorted(emu.given), [HEAP])
    failures.check("%s: blocks given back that the allocator never gave" % what, emu.foreign_releases, [])


def no_memory(panel, image, layout, functions, failures):
    # A run-time whose allocator gives nothing: malloc gives NULL and a
    # float's formatting ends the macro.
    emu = panel(gives_memory=False)
    emu.call(functions["init"], ENVIRONMENT)
    failures.check("no memory of the run-time: the allocator macro's answers",
                   answers(emu, functions["Alloc"])[20:], ALLOC_WITHOUT_HEAP)
    emu.call(functions["Heap"])
    failures.check("no memory of the run-time: Heap PSW[30..35]", [psw(emu, 30 + i) for i in range(6)],
                   [0, 0, 0, 1, 1, 1])


# Each on a panel of its own, so that one that stops the run leaves the
# others to be checked.
CASES = [early_calls, heap_used_up, allocator, ending_early, start_again_at_the_same_place, start_again_elsewhere,
         no_memory]


def run_image(image, layout, names, cpu, fill):
    failures = Failures()

    def panel(gives_memory=True):
        return make_panel(image, layout, cpu, fill, gives_memory)

    init, functions = function_table(panel(), layout[0], names, failures)
    functions["init"] = init
    for case in CASES:
        try:
            case(panel, image, layout, functions, failures)
        except EmuError as error:
            failures.append("%s: the run stopped: %s" % (case.__name__.replace("_", " "), error))
    return failures


def main(argv):
    return run_manifest(argv, __doc__, run_image)


if __name__ == "__main__":
    sys.exit(main(sys.argv))
