#!/usr/bin/env python3
"""Checks that the folders under src/ include one another in one direction only.

The layers, from the bottom:
    platform <- model <- units <- (compile, macros, inhouse) <- app <- editor
with transfer above compile (and beside macros and inhouse). compile, macros and
inhouse do not include one another. A file may include its own folder and the
folders below it.

A ui/ folder sits on top of its own folder: it may include what its folder may
include, its folder itself and any other ui/ folder (the ui/ folders build one
library). The application shell (app/ui: the main window and the project tree)
hosts the editor's documents and may include editor/ as well. Code outside ui/
never includes a ui/ header. src/main.cpp is the top and may include anything.

Usage: check_layers.py [SRC_DIR]. Prints one line per include that points the
wrong way, naming the file, the line and the include, and exits 1 if there is
any.
"""
import os
import re
import sys

# Each layer with the layers it may include (besides itself).
BELOW = {
    "platform": set(),
    "model": {"platform"},
    "units": {"platform", "model"},
    "compile": {"platform", "model", "units"},
    "macros": {"platform", "model", "units"},
    "inhouse": {"platform", "model", "units"},
    "transfer": {"platform", "model", "units", "compile"},
    "app": {"platform", "model", "units", "compile", "macros", "inhouse", "transfer"},
    "editor": {"platform", "model", "units", "compile", "macros", "inhouse", "transfer", "app"},
}

# What a layer's ui/ folder may include beyond its own layer's rules.
UI_ALSO = {
    "app": {"editor"},
}

INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"')


def layer_of(path):
    """(layer, is_ui) of a path relative to src/."""
    parts = path.split("/")
    if len(parts) < 2:
        return None, False
    return parts[0], "ui" in parts[1:-1]


def check_include(rel, layer, ui, target):
    """The complaint about one include of a file, or None when it points down."""
    if "/" not in target:
        return None  # a file of the same folder
    to_layer, to_ui = layer_of(target)
    if to_layer not in BELOW:
        return None  # not a file under src/
    if to_ui and not ui:
        return "code outside ui/ never includes a ui/ header"
    if to_ui and ui:
        return None
    if to_layer == layer or to_layer in BELOW[layer]:
        return None
    if ui and to_layer in UI_ALSO.get(layer, set()):
        return None
    return f"{layer}{'/ui' if ui else ''} may not include {to_layer}"


def check(src):
    problems = []
    for root, dirs, files in os.walk(src):
        dirs.sort()
        for name in sorted(files):
            if not name.endswith((".h", ".cpp")):
                continue
            full = os.path.join(root, name)
            rel = os.path.relpath(full, src).replace(os.sep, "/")
            if rel == "main.cpp":
                continue
            layer, ui = layer_of(rel)
            if layer not in BELOW:
                problems.append(f"src/{rel}: the file lies outside the folders of the layers")
                continue
            with open(full, encoding="utf-8", errors="replace") as f:
                for number, line in enumerate(f, 1):
                    m = INCLUDE.match(line)
                    if not m:
                        continue
                    why = check_include(rel, layer, ui, m.group(1))
                    if why:
                        problems.append(f"src/{rel}:{number}: includes \"{m.group(1)}\": {why}")
    return problems


def main(argv):
    here = os.path.dirname(os.path.abspath(__file__))
    src = argv[1] if len(argv) > 1 else os.path.join(here, "..", "..", "src")
    if not os.path.isdir(src):
        print(f"no source folder {src}", file=sys.stderr)
        return 2
    problems = check(src)
    for p in problems:
        print(p)
    if problems:
        print(f"{len(problems)} include(s) against the layers", file=sys.stderr)
        return 1
    print("layers: every include points down")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
