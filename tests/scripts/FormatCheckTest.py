#!/usr/bin/env python3
"""scripts/format --check in a scratch git repository: new files are checked before they are
added, ignored ones are not, and a tracked file deleted from the tree is no error."""
import os
import shutil
import subprocess
import sys
import tempfile
import unittest
from dataclasses import dataclass

SOURCE = os.path.realpath(os.path.join(os.path.dirname(__file__), "..", ".."))
FORMATTED = "int a = 1;\n"
LONG_LINE = "int a = " + " + ".join(["1"] * 34) + ";\n"  # some 140 columns



@dataclass
class Case:
    label: str
    name: str  # a new file beside engine/Kept.cpp
    text: str
    formatted: bool  # passes, both files counted; else fails naming the file's first line


CASES = [
    # Every C++ suffix is checked, not only .cpp and .h.
    Case("hpp", "engine/New.hpp", LONG_LINE, formatted=False),
    Case("cc", "engine/New.cc", LONG_LINE, formatted=False),
    Case("inl", "engine/New.inl", LONG_LINE, formatted=False),
    Case("ipp", "engine/New.ipp", LONG_LINE, formatted=False),
    Case("hpp_counted", "engine/New.hpp", FORMATTED, formatted=True),
    # At the root, the name as listed begins with "-": a file, not an option.
    Case("leading_dash", "-New.cpp", LONG_LINE, formatted=False),
    Case("leading_dash_counted", "-New.cpp", FORMATTED, formatted=True),
]


class FormatCheck(unittest.TestCase):
    def setUp(self):
        if not shutil.which("clang-format-14") or not shutil.which("git"):
            self.skipTest("needs git and clang-format-14 (scripts/setup installs them)")
        self.root = tempfile.mkdtemp()
        self.addCleanup(shutil.rmtree, self.root)
        os.makedirs(os.path.join(self.root, "scripts"))
        shutil.copy(os.path.join(SOURCE, "scripts", "format"), os.path.join(self.root, "scripts"))
        shutil.copy(os.path.join(SOURCE, ".clang-format"), self.root)
        self.write(".gitignore", "/build/\n")
        self.write("engine/Kept.cpp", FORMATTED)
        self.git("init", "-q")
        self.git("add", ".")

    def write(self, name, text):
        os.makedirs(os.path.join(self.root, os.path.dirname(name)), exist_ok=True)
        with open(os.path.join(self.root, name), "w") as f:
            f.write(text)

    def git(self, *args):
        subprocess.run(["git", *args], cwd=self.root, check=True)

    def check(self):
        return subprocess.run([os.path.join(self.root, "scripts", "format"), "--check"], capture_output=True,
                              text=True, timeout=60)

    def test_a_new_file_is_checked_before_it_is_added(self):
        self.write("engine/New.cpp", LONG_LINE)
        run = self.check()
        self.assertEqual(run.returncode, 1, run.stdout + run.stderr)
        self.assertIn("engine/New.cpp:1:", run.stderr)

    def test_ignored_and_deleted_files_are_left_out(self):
        self.write("build/Generated.cpp", LONG_LINE)
        self.write("engine/Gone.cpp", FORMATTED)
        self.git("add", "engine/Gone.cpp")
        os.remove(os.path.join(self.root, "engine", "Gone.cpp"))
        run = self.check()
        self.assertEqual(run.returncode, 0, run.stdout + run.stderr)
        self.assertIn("all 1 C++ files", run.stdout)

    def test_file_table(self):
        for case in CASES:
            with self.subTest(case=case.label):
                self.write(case.name, case.text)
                try:
                    run = self.check()
                finally:
                    os.remove(os.path.join(self.root, case.name))
                said = run.stdout + run.stderr
                if case.formatted:
                    self.assertEqual(run.returncode, 0, said)
                    self.assertIn("all 2 C++ files", run.stdout)
                else:
                    self.assertEqual(run.returncode, 1, said)
                    self.assertIn(f"{case.name}:1:", run.stderr)


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1], verbosity=2)
