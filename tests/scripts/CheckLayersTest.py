#!/usr/bin/env python3
"""scripts/check-layers on a small fixture tree: each include judged by the file it reaches."""
import os
import subprocess
import sys
import tempfile
import unittest
from dataclasses import dataclass

CHECK = os.path.join(os.path.dirname(os.path.realpath(__file__)), "..", "..", "scripts", "check-layers")

# The headers every fixture tree holds, one or two per layer.
HEADERS = ["engine/core/Node.h", "engine/ui/Button.h", "assets/Manifest.h", "shell/State.h",
           "screens/Title.h", "experiments/tray/Tray.h", "game/GameScenes.h", "desktop/Host.h"]


@dataclass
class Case:
    label: str
    file: str  # the including file
    text: str  # its content
    bad_line: int = 0  # the line the check must name; 0 when the file passes
    bad_file: str = ""  # the file it names, when not the including one
    symlink: tuple = ()  # (link, target) made in the tree first
    extra: tuple = ()  # ((name, text), ...): other files of the tree

    def __str__(self):
        return self.label


CASES = [
    Case("quoted_down", "shell/A.cpp", '#include "engine/core/Node.h"\n'),
    Case("quoted_up", "engine/core/A.cpp", '#include <vector>\n#include "game/GameScenes.h"\n', bad_line=2),
    Case("angle_up", "engine/core/A.cpp", "#include <game/GameScenes.h>\n", bad_line=1),
    Case("angle_system", "engine/core/A.cpp", "#include <vector>\n#include <SDL2/SDL.h>\n"),
    Case("relative_up", "engine/core/A.cpp", '#include "../../game/GameScenes.h"\n', bad_line=1),
    Case("relative_own_layer", "engine/core/A.cpp", '#include "../ui/Button.h"\n'),
    Case("beside", "game/A.cpp", '#include "GameScenes.h"\n'),
    Case("sideways", "screens/A.cpp", '#include "experiments/tray/Tray.h"\n', bad_line=1),
    Case("assets_beside_engine", "engine/A.cpp", '#include "assets/Manifest.h"\n', bad_line=1),
    Case("climbs_inside_name", "engine/core/A.cpp", '#include "engine/../game/GameScenes.h"\n', bad_line=1),
    Case("through_symlink", "engine/core/A.cpp", '#include "Link.h"\n', bad_line=1,
         symlink=("engine/core/Link.h", "../../game/GameScenes.h")),
    # Generated headers are not in the tree: judged by the folder they name.
    Case("generated_down", "desktop/A.cpp", '#include "shell/BuildSettings.h"\n'),
    Case("generated_up", "engine/A.cpp", '#include "shell/BuildSettings.h"\n', bad_line=1),
    Case("in_line_comment", "engine/A.cpp", '// #include "game/GameScenes.h"\n'),
    Case("in_block_comment", "engine/A.cpp", '/*\n#include "game/GameScenes.h"\n*/\n'),
    Case("after_block_comment", "engine/A.cpp", 'int a;\n/* why */ #include "game/GameScenes.h"\n', bad_line=2),
    Case("comment_opener_in_string", "engine/A.cpp", 'const char* s = "/*";\n#include "game/GameScenes.h"\n',
         bad_line=2),
    Case("spliced_line", "engine/A.cpp", '#include \\\n  "game/GameScenes.h"\n', bad_line=1),
    Case("through_included_inl", "engine/core/A.cpp", '#include "Detail.inl"\n', bad_line=2,
         bad_file="engine/core/Detail.inl",
         extra=(("engine/core/Detail.inl", '#pragma once\n#include "game/GameScenes.h"\n'),)),
    Case("through_macro", "engine/A.cpp", '#define H "game/GameScenes.h"\n#include H\n', bad_line=2),
    Case("byte_order_mark", "engine/A.cpp", '\ufeff#include "game/GameScenes.h"\n', bad_line=1),
    Case("in_if_0", "engine/A.cpp", '#if 0 // kept for later\n#ifdef X\n#else\n#include "game/GameScenes.h"\n'
         '#endif\n#endif\n'),
    Case("after_if_0_else", "engine/A.cpp", '#if 0\n#else\n#include "game/GameScenes.h"\n#endif\n', bad_line=3),
    # Files outside the libraries are read as the compiler reads them, for the library that reached them.
    Case("relay_through_tests", "engine/core/Director.cpp", '#include "tests/relay/Relay.h"\n', bad_line=2,
         bad_file="tests/relay/Relay.h",
         extra=(("tests/relay/Relay.h", '#pragma once\n#include "game/GameScenes.h"\n'),)),
    Case("tests_at_all", "engine/core/Director.cpp", '#include "tests/relay/Relay.h"\n', bad_line=1,
         extra=(("tests/relay/Relay.h", "#pragma once\n"),)),
    Case("bench_at_all", "engine/A.cpp", "#include <bench/Fixture.h>\n", bad_line=1,
         extra=(("bench/Fixture.h", "#pragma once\n"),)),
    Case("relay_through_root", "engine/A.cpp", '#include "Config.h"\n', bad_line=1, bad_file="Config.h",
         extra=(("Config.h", '#include "game/GameScenes.h"\n'),)),
    Case("generated_header_up", "shell/A.cpp", '#include "build/default/generated/android/JniExports.h"\n',
         bad_line=1,
         extra=(("build/default/CMakeCache.txt", ""), ("build/default/generated/android/JniExports.h", ""))),
    Case("relay_through_generated", "engine/A.cpp", '#include "Settings.h"\n', bad_line=1,
         bad_file="build/default/generated/Settings.h",
         extra=(("build/default/CMakeCache.txt", ""),
                ("build/default/generated/Settings.h", '#include "game/GameScenes.h"\n'))),
    # Link lines of the libraries' CMake files, with the targets each folder makes.
    Case("link_down", "game/CMakeLists.txt", "add_library(game STATIC A.cpp)  # not desktop_host\n"
         "target_link_libraries(game PUBLIC screens # not desktop_host\n  ${SOME_LIBS} PkgConfig::SDL2)\n",
         extra=(("screens/CMakeLists.txt", "add_library(screens STATIC A.cpp)\n"),
                ("desktop/CMakeLists.txt", "add_library(desktop_host STATIC A.cpp)\n"))),
    Case("link_up", "shell/CMakeLists.txt",
         "add_library(shell STATIC A.cpp)\ntarget_link_libraries(shell PUBLIC screens)\n", bad_line=2,
         extra=(("screens/CMakeLists.txt", "add_library(screens STATIC A.cpp)\n"),)),
    Case("link_up_from_another_file", "CMakeLists.txt", "project(X)\n\ntarget_link_libraries(engine_sdl\n"
         "  PRIVATE $<$<CONFIG:Debug>:game>)\n", bad_line=3,
         extra=(("engine/backend/CMakeLists.txt", "add_library(engine_sdl STATIC A.cpp)\n"),
                ("game/CMakeLists.txt", "add_library(game STATIC A.cpp)\n"))),
    Case("link_tests", "engine/CMakeLists.txt", "add_library(engine STATIC A.cpp)\n"
         "target_link_libraries(engine PRIVATE support)\n", bad_line=2,
         extra=(("tests/CMakeLists.txt", "add_library(test_support STATIC A.cpp)\n"
                 "add_library(support ALIAS test_support)\n"),)),
]


class CheckLayers(unittest.TestCase):
    def test_fixture_table(self):
        for case in CASES:
            with self.subTest(case=case.label), tempfile.TemporaryDirectory() as root:
                files = {name: "#pragma once\n" for name in HEADERS}
                files[case.file] = case.text
                files.update(case.extra)
                for name, text in files.items():
                    os.makedirs(os.path.join(root, os.path.dirname(name)), exist_ok=True)
                    with open(os.path.join(root, name), "w", encoding="utf-8") as f:
                        f.write(text)
                if case.symlink:
                    os.symlink(case.symlink[1], os.path.join(root, case.symlink[0]))
                run = subprocess.run([CHECK, root], capture_output=True, text=True, timeout=60)
                said = run.stdout + run.stderr
                if case.bad_line:
                    self.assertEqual(run.returncode, 1, said)
                    self.assertIn(f"{case.bad_file or case.file}:{case.bad_line}:", said)
                else:
                    self.assertEqual(run.returncode, 0, said)


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1], verbosity=2)
