#!/usr/bin/env python3
"""Tests of check_layers.py on small source trees of its own."""
import os
import subprocess
import sys
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
CHECK = os.path.join(HERE, "check_layers.py")


class CheckLayersTest(unittest.TestCase):
    def run_on(self, files):
        with tempfile.TemporaryDirectory() as src:
            for path, text in files.items():
                full = os.path.join(src, path)
                os.makedirs(os.path.dirname(full), exist_ok=True)
                with open(full, "w", encoding="utf-8") as f:
                    f.write(text)
            done = subprocess.run([sys.executable, CHECK, src], capture_output=True, text=True)
            return done.returncode, done.stdout.splitlines()

    def test_includes_that_point_down_pass(self):
        code, lines = self.run_on({
            "platform/A.h": "#pragma once\n#include <vector>\n",
            "model/B.h": '#include "platform/A.h"\n#include "model/C.h"\n',
            "units/data/D.cpp": '#include "model/B.h"\n#include "units/shapes/E.h"\n',
            "transfer/F.cpp": '#include "compile/G.h"\n#include "units/data/D.h"\n',
            "app/H.cpp": '#include "transfer/F.h"\n#include "macros/I.h"\n#include "inhouse/J.h"\n',
            "editor/K.cpp": '#include "app/H.h"\n',
            "units/data/ui/L.cpp": '#include "units/data/D.h"\n#include "inhouse/ui/M.h"\n',
            "app/ui/N.cpp": '#include "editor/K.h"\n#include "editor/ui/O.h"\n',
            "main.cpp": '#include "app/ui/N.h"\n',
        })
        self.assertEqual(code, 0, lines)

    def test_each_upward_include_is_named_with_file_and_line(self):
        cases = [
            ("model/Pic.cpp", '#include "app/DisplayApp.h"\n', "model may not include app"),
            ("model/UnitFactory.cpp", '\n#include "units/data/UnitText.h"\n', "model may not include units"),
            ("units/data/UnitVar.cpp", '#include "app/DeviceConfig.h"\n', "units may not include app"),
            ("compile/X.cpp", '#include "transfer/LinkSwitch.h"\n', "compile may not include transfer"),
            ("compile/Y.cpp", '#include "macros/MacroManager.h"\n', "compile may not include macros"),
            ("inhouse/Z.cpp", '#include "app/OptionFile.h"\n', "inhouse may not include app"),
            ("app/W.cpp", '#include "editor/PicDoc.h"\n', "app may not include editor"),
            ("transfer/ui/V.cpp", '#include "app/DisplayApp.h"\n', "transfer/ui may not include app"),
            ("model/U.cpp", '#include "model/ui/Page.h"\n', "code outside ui/ never includes a ui/ header"),
        ]
        for path, text, why in cases:
            with self.subTest(path=path):
                code, lines = self.run_on({path: text})
                self.assertEqual(code, 1)
                self.assertEqual(len(lines), 1, lines)
                line = 2 if text.startswith("\n") else 1
                include = text.strip().split(" ", 1)[1]
                self.assertEqual(lines[0], f"src/{path}:{line}: includes {include}: {why}")

    def test_a_file_outside_the_layers_is_named(self):
        code, lines = self.run_on({"tools/Q.cpp": "\n"})
        self.assertEqual(code, 1)
        self.assertEqual(lines, ["src/tools/Q.cpp: the file lies outside the folders of the layers"])


if __name__ == "__main__":
    unittest.main()
