#!/usr/bin/env python3
"""scripts/run --headless in a scratch tree, pointed at a built program (KETTLEBROOK_PROGRAM):
the verdict reads the trace where the run wrote it, and a refused run keeps the last output."""
import json
import os
import shutil
import subprocess
import sys
import tempfile
import unittest
from dataclasses import dataclass

SOURCE = os.path.realpath(os.path.join(os.path.dirname(__file__), "..", ".."))


@dataclass
class Case:
    label: str
    args: list  # "{root}" stands for the scratch tree
    status: int
    said: str  # part of what the script says last
    trace: str = ""  # the trace the run left ("out/..." or "caller/..."), "" for none
    stdout_is_trace: bool = False
    keeps_last_output: bool = False  # the last demo's output is still in place afterwards

    def __str__(self):
        return self.label


CASES = [
    Case("default_trace", ["--headless"], 0, "reached the balloon's conclusion board", trace="out/trace.jsonl"),
    Case("users_file", ["--headless", "--trace", "mine.jsonl"], 0, "reached the balloon's conclusion board",
         trace="caller/mine.jsonl"),
    Case("standard_output", ["--headless", "--trace", "-"], 0, "reached the balloon's conclusion board",
         trace="out/trace.jsonl", stdout_is_trace=True),
    Case("trace_not_read_back", ["--headless", "--trace", "/dev/null"], 0, "no verdict on the demo"),
    # The verdict can say no: the demo cut off before its conclusion board.
    Case("demo_cut_short", ["--headless", "--until", "20"], 1, "did not reach", trace="out/trace.jsonl"),
    Case("bad_option", ["--headless", "--trace", "--stats"], 2, "as it was", keeps_last_output=True),
    Case("trace_inside_output", ["--headless", "--trace", "{root}/build/demo-out/mine.jsonl"], 2,
         "inside build/demo-out", keeps_last_output=True),
]


class RunScript(unittest.TestCase):
    def setUp(self):
        self.program = os.environ.get("KETTLEBROOK_PROGRAM", "")
        if not os.access(self.program, os.X_OK):
            self.fail(f"KETTLEBROOK_PROGRAM must name the built program, got {self.program!r}")

    def play(self, case, base):
        root = os.path.join(base, "tree")
        caller = os.path.join(base, "caller")
        os.makedirs(os.path.join(root, "scripts"))
        os.makedirs(os.path.join(root, "desktop", "demo"))
        os.makedirs(os.path.join(root, "build", "demo-out"))
        os.makedirs(caller)
        shutil.copy(os.path.join(SOURCE, "scripts", "run"), os.path.join(root, "scripts"))
        shutil.copy(os.path.join(SOURCE, "desktop", "demo", "demo.script"), os.path.join(root, "desktop", "demo"))
        with open(os.path.join(root, "build", "demo-out", "last-run"), "w") as f:
            f.write("the last demo's output\n")
        args = [a.replace("{root}", root) for a in case.args]
        env = dict(os.environ, KETTLEBROOK_PROGRAM=self.program)
        run = subprocess.run([os.path.join(root, "scripts", "run"), *args], cwd=caller, env=env,
                             capture_output=True, text=True, timeout=240)
        return root, caller, run

    def check(self, case, root, caller, run):
        said = run.stdout + run.stderr
        self.assertEqual(run.returncode, case.status, said)
        self.assertIn(case.said, said)
        out = os.path.join(root, "build", "demo-out")
        self.assertEqual(os.path.exists(os.path.join(out, "last-run")), case.keeps_last_output)
        self.assertEqual(os.path.exists(os.path.join(out, "01-loading.png")), not case.keeps_last_output)
        self.assertEqual(os.listdir(os.path.join(root, "build")), ["demo-out"], "a scratch folder was left")
        if case.trace:
            place, name = case.trace.split("/", 1)
            with open(os.path.join(out if place == "out" else caller, name)) as f:
                trace = f.read()
            self.assertIn('"ev":"tree"', trace)
            if case.stdout_is_trace:
                self.assertEqual(run.stdout, trace)
                for line in run.stdout.splitlines():
                    json.loads(line)

    def test_verdict_table(self):
        for case in CASES:
            with self.subTest(case=case.label), tempfile.TemporaryDirectory() as base:
                self.check(case, *self.play(case, base))


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1], verbosity=2)
