#!/usr/bin/env python3
"""scripts/run --headless in a scratch tree, pointed at a built program (KETTLEBROOK_PROGRAM):
the verdict reads the trace where the run wrote it, a refused run keeps the last output, nothing
the user has in the output folder is lost, and a stop signal keeps what the run wrote."""
import json
import os
import shutil
import signal
import subprocess
import sys
import tempfile
import time
import unittest
from dataclasses import dataclass, field

SOURCE = os.path.realpath(os.path.join(os.path.dirname(__file__), "..", ".."))


@dataclass
class Case:
    label: str
    args: list  # "{root}" stands for the scratch tree
    status: int
    said: str  # part of what the script says last
    not_said: str = ""  # what it must not say
    trace: str = ""  # the trace the run left ("out/..." or "caller/..."), "" for none
    trace_ends: str = ""  # part of the trace's last line
    stdout_is_trace: bool = False
    keeps_last_output: bool = False  # the last demo's output is still in place afterwards
    last_output: bool = True  # there is a last demo's output before the run
    made: str = "01-loading.png"  # a file the run leaves in build/demo-out
    files: dict = field(default_factory=dict)  # the user's files ("caller/..." or "{root}/..."): content
    links: dict = field(default_factory=dict)  # links in the caller's folder: their targets
    signal: int = 0  # sent once the trace has begun
    signal_group: bool = False  # to the script's whole process group, not the script alone

    def __str__(self):
        return self.label


# A run of a script of the user's that lasts until it is stopped (or some 20 s of real time).
ENDLESS = {"args": ["--headless", "--script", "endless.script", "--until", "100000", "--trace", "mine.jsonl"],
           "files": {"caller/endless.script": "at 1 dump\n"}, "trace": "caller/mine.jsonl", "made": "data"}

CASES = [
    Case("default_trace", ["--headless"], 0, "reached the balloon's conclusion board", trace="out/trace.jsonl"),
    Case("users_file", ["--headless", "--trace", "mine.jsonl"], 0, "reached the balloon's conclusion board",
         trace="caller/mine.jsonl"),
    Case("standard_output", ["--headless", "--trace", "-"], 0, "reached the balloon's conclusion board",
         trace="out/trace.jsonl", stdout_is_trace=True),
    # Standard output is a file here: a verdict reading /dev/stdout by name would read its own output.
    Case("standard_output_by_name", ["--headless", "--trace", "/dev/stdout"], 0,
         "reached the balloon's conclusion board", trace="out/trace.jsonl", stdout_is_trace=True),
    Case("trace_not_read_back", ["--headless", "--trace", "/dev/null"], 0, "no verdict on the demo"),
    # The verdict can say no: the demo cut off before its conclusion board, or played at a size
    # its points are not for.
    Case("demo_cut_short", ["--headless", "--until", "20"], 1, "did not reach the balloon's conclusion board: --until",
         not_said="1024x768", trace="out/trace.jsonl", trace_ends='"why":"until"'),
    Case("other_size", ["--headless", "--size", "800x800"], 1, "(its points are for 1024x768, not 800x800)",
         trace="out/trace.jsonl"),
    Case("bad_option", ["--headless", "--trace", "--stats"], 2, "as it was", keeps_last_output=True),
    Case("bad_option_first_run", ["--headless", "--trace", "--stats"], 2, "the run was refused; nothing was written",
         not_said="as it was", keeps_last_output=True, last_output=False),
    # What the user has in build/demo-out would go with it: every name is refused there, also
    # through a link or "..".
    Case("trace_inside_output", ["--headless", "--trace", "{root}/build/demo-out/mine.jsonl"], 2,
         "inside build/demo-out", keeps_last_output=True),
    Case("script_inside_output", ["--headless", "--script", "out-link/my.script"], 2, "--script", not_said="reached",
         keeps_last_output=True, files={"{root}/build/demo-out/my.script": "at 0.5 quit\n"},
         links={"out-link": "{root}/build/demo-out"}),
    Case("assets_inside_output", ["--headless", "--assets", "{root}/build/../build/demo-out/pack"], 2,
         "inside build/demo-out", keeps_last_output=True, files={"{root}/build/demo-out/pack/README": "mine\n"}),
    Case("screenshot_inside_output", ["--headless", "--script", "shots.script"], 2,
         "the screenshot ../demo-out/shot.png of --script", keeps_last_output=True,
         files={"caller/shots.script": "at 0.5 screenshot ../demo-out/shot.png\n"}),
    # A stop signal ends the run as the program's own does: its trace ends, its output is kept.
    Case("sigterm", status=143, said="kettlebrook ended with status 143; what it wrote is in", signal=signal.SIGTERM,
         trace_ends='"why":"signal","signal":15', **ENDLESS),
    Case("sigterm_to_the_group", status=143, said="kettlebrook ended with status 143", signal=signal.SIGTERM,
         signal_group=True, trace_ends='"why":"signal","signal":15', **ENDLESS),
    Case("sigint_to_the_group", status=130, said="kettlebrook ended with status 130", signal=signal.SIGINT,
         signal_group=True, trace_ends='"why":"signal","signal":2', **ENDLESS),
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
        os.makedirs(caller)
        shutil.copy(os.path.join(SOURCE, "scripts", "run"), os.path.join(root, "scripts"))
        shutil.copy(os.path.join(SOURCE, "desktop", "demo", "demo.script"), os.path.join(root, "desktop", "demo"))
        os.makedirs(os.path.join(root, "build", "demo-out") if case.last_output else os.path.join(root, "build"))
        if case.last_output:
            with open(os.path.join(root, "build", "demo-out", "last-run"), "w") as f:
                f.write("the last demo's output\n")
        for name, content in case.files.items():
            path = self.place(name, root, caller)
            os.makedirs(os.path.dirname(path), exist_ok=True)
            with open(path, "w") as f:
                f.write(content)
        for name, target in case.links.items():
            os.symlink(target.replace("{root}", root), os.path.join(caller, name))
        args = [a.replace("{root}", root) for a in case.args]
        env = dict(os.environ, KETTLEBROOK_PROGRAM=self.program)
        # Standard output is a file, as when a user sends it to one.
        with open(os.path.join(base, "stdout"), "w+") as stdout:
            run = subprocess.Popen([os.path.join(root, "scripts", "run"), *args], cwd=caller, env=env,
                                   stdout=stdout, stderr=subprocess.PIPE, text=True, start_new_session=True)
            try:
                if case.signal:
                    self.signal_once_traced(case, run, root, caller)
                _, stderr = run.communicate(timeout=240)
            finally:
                if run.poll() is None:
                    os.killpg(run.pid, signal.SIGKILL)
            stdout.seek(0)
            return root, caller, subprocess.CompletedProcess(run.args, run.returncode, stdout.read(), stderr)

    @staticmethod
    def place(name, root, caller):
        """A name of the table ("caller/...", "out/..." or "{root}/...") as a path."""
        place, rest = name.split("/", 1)
        folders = {"caller": caller, "out": os.path.join(root, "build", "demo-out"), "{root}": root}
        return os.path.join(folders[place], rest)

    def signal_once_traced(self, case, run, root, caller):
        trace = self.place(case.trace, root, caller)
        for _ in range(2000):
            if os.path.exists(trace) and os.path.getsize(trace) > 0:
                break
            time.sleep(0.01)
        else:
            self.fail("nothing of the trace reached its file in 20 s")
        if case.signal_group:
            os.killpg(run.pid, case.signal)
        else:
            run.send_signal(case.signal)

    def check(self, case, root, caller, run):
        said = run.stdout + run.stderr
        self.assertEqual(run.returncode, case.status, said)
        self.assertIn(case.said, said)
        if case.not_said:
            self.assertNotIn(case.not_said, said)
        out = os.path.join(root, "build", "demo-out")
        self.assertEqual(os.path.exists(os.path.join(out, "last-run")), case.keeps_last_output and case.last_output)
        self.assertEqual(os.path.exists(os.path.join(out, case.made)), not case.keeps_last_output)
        left = ["demo-out"] if case.last_output or not case.keeps_last_output else []
        self.assertEqual(os.listdir(os.path.join(root, "build")), left, "a scratch folder was left")
        for name, content in case.files.items():
            with open(self.place(name, root, caller)) as f:
                self.assertEqual(f.read(), content, f"the user's {name} was changed or lost")
        if case.trace:
            with open(self.place(case.trace, root, caller)) as f:
                trace = f.read()
            self.assertIn('"ev":"tree"', trace)
            if case.trace_ends:
                self.assertIn(case.trace_ends, trace.splitlines()[-1])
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
