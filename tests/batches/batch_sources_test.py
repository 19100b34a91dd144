#!/usr/bin/env python3
"""Tests of cmake/batch_sources.py on small source trees of its own: which sources may share a
batch, and that every source lands in exactly one batch."""
import os
import subprocess
import sys
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
BATCH = os.path.join(HERE, "..", "..", "cmake", "batch_sources.py")

VECTOR_BYTES = "using Bytes = std::vector<uint8_t>;\n"
SUPPORT = {
    # A support namespace, and one that passes a name of it on.
    "support/Builder.h": "#pragma once\nnamespace builders {\nstruct Bytes {};\n"
                         "inline int Make(int key) { return key; }\n}\n",
    "support/Screens.h": "#pragma once\n#include \"support/Builder.h\"\nnamespace screens {\n"
                         "using builders::Bytes;\ninline int Rect() { return 1; }\n}\n",
}


class BatchSourcesTest(unittest.TestCase):
    def batches(self, sources, size=8, env=None):
        with tempfile.TemporaryDirectory() as root:
            paths = []
            for path, text in {**SUPPORT, **sources}.items():
                full = os.path.join(root, path)
                os.makedirs(os.path.dirname(full), exist_ok=True)
                with open(full, "w", encoding="utf-8") as f:
                    f.write(text)
                if path.endswith(".cpp"):
                    paths.append(full)
            out = os.path.join(root, "out")
            done = subprocess.run(
                [sys.executable, BATCH, str(size), root, out, "t", os.path.join(root, "support"), "--"]
                + paths, capture_output=True, text=True, env={**os.environ, **(env or {})})
            self.assertEqual(done.returncode, 0, done.stderr)
            result = []
            for batch in done.stdout.split(";"):
                with open(batch, encoding="utf-8") as f:
                    result.append(sorted(line.split('"')[1] for line in f.read().splitlines()))
            self.stderr = done.stderr
            return sorted(result)

    def test_which_sources_share_a_batch(self):
        cases = [
            # (what the two sources hold, whether they may share a batch)
            ("the same type alias", VECTOR_BYTES, VECTOR_BYTES, True),
            ("one alias name for two types", VECTOR_BYTES, "using Bytes = std::string;\n", False),
            ("a helper of one name in both", "int Helper() { return 1; }\n",
             "int Helper() { return 2; }\n", False),
            ("a further declarator of one line", "constexpr int kLine = 1, kFill = 2;\n",
             "constexpr int kFill = 3;\n", False),
            ("helpers of names of their own", "int FirstHelper() { return 1; }\n",
             "int SecondHelper() { return 2; }\n", True),
            ("a using-declaration beside the namespace it names",
             '#include "support/Builder.h"\nusing builders::Bytes;\n',
             '#include "support/Builder.h"\nusing namespace builders;\n', True),
            ("a name passed on by another namespace", '#include "support/Screens.h"\nusing namespace screens;\n',
             '#include "support/Builder.h"\nusing namespace builders;\n', True),
            ("a helper against a name of the other's namespace", "int Make(int key) { return key + 1; }\n",
             '#include "support/Builder.h"\nusing namespace builders;\n', False),
            ("an alias against a namespace's type of that name", VECTOR_BYTES,
             '#include "support/Builder.h"\nusing namespace builders;\n', False),
        ]
        for what, first, second, shared in cases:
            with self.subTest(what):
                batches = self.batches({"a/First.cpp": first, "a/Second.cpp": second})
                expected = [["a/First.cpp", "a/Second.cpp"]] if shared else [["a/First.cpp"], ["a/Second.cpp"]]
                self.assertEqual(batches, expected)

    def test_every_source_lands_in_one_batch_of_at_most_the_size(self):
        sources = {"a/S%02d.cpp" % i: "int Own%02d() { return %d; }\n" % (i, i) for i in range(11)}
        sources["a/Clash.cpp"] = "int Own03() { return 0; }\n"
        batches = self.batches(sources, size=4)
        names = [name for batch in batches for name in batch]
        self.assertEqual(sorted(names), sorted(sources))
        self.assertTrue(all(len(batch) <= 4 for batch in batches))
        self.assertFalse(any("a/Clash.cpp" in batch and "a/S03.cpp" in batch for batch in batches))

    def test_statistics_name_what_keeps_sources_apart(self):
        self.batches({"a/First.cpp": "int Helper() { return 1; }\n",
                      "a/Second.cpp": "int Helper() { return 2; }\n"},
                     env={"KORVINEL_BATCH_STATS": "1"})
        self.assertIn("t: 2 sources in 2 batches; 1 of 1 pairs clash (Helper 1)", self.stderr)


if __name__ == "__main__":
    unittest.main()
