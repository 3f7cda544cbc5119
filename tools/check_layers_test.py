#!/usr/bin/env python3
"""The layer check on small made-up trees: what it must refuse and what it must let through."""
import pathlib
import subprocess
import sys
import tempfile
import unittest

CHECK = pathlib.Path(__file__).resolve().parent / "check_layers.py"


def make_tree(root, folders):
    """folders: {name: (deps, {file: [included folders]})}"""
    for name, (deps, files) in folders.items():
        d = root / "src" / name
        d.mkdir(parents=True)
        dep_list = " ".join(f"zupi_{x}" for x in deps)
        (d / "CMakeLists.txt").write_text(f"# zupi_other in a comment is no dependency\nzupi_library({name} DEPS {dep_list})\n")
        for file, included in files.items():
            (d / file).write_text("".join(f'#include "{x}/Thing.h"\n' for x in included) + '#include "BackendClient.h"\n')


def run_check(folders):
    with tempfile.TemporaryDirectory() as tmp:
        root = pathlib.Path(tmp)
        make_tree(root, folders)
        r = subprocess.run([sys.executable, str(CHECK), "--root", str(root)], capture_output=True, text=True)
        return r.returncode, r.stderr


class CheckLayersTest(unittest.TestCase):
    def test_a_stack_of_layers_passes(self):
        code, err = run_check({
            "platform": ([], {"Engine.cpp": []}),
            "profile": (["platform"], {"Profile.cpp": ["platform", "profile"]}),
            "online": (["platform", "profile"], {"Login.cpp": ["platform", "profile"]}),
        })
        self.assertEqual((code, err), (0, ""))

    def test_a_cycle_is_reported_with_its_path_and_files(self):
        code, err = run_check({
            "audio": (["profile"], {"Sound.cpp": ["profile"]}),
            "profile": (["online"], {"Profile.cpp": ["online"]}),
            "online": (["audio"], {"Board.cpp": ["audio"]}),
        })
        self.assertEqual(code, 1)
        self.assertIn("audio -> profile -> online -> audio", err)
        self.assertIn("src/online/Board.cpp", err)
        self.assertIn("cycle in the DEPS", err)

    def test_an_include_missing_from_deps_fails_even_without_a_cycle(self):
        code, err = run_check({
            "platform": ([], {}),
            "profile": (["platform"], {}),
            "run": (["platform"], {"Hero.h": ["profile"]}),
        })
        self.assertEqual(code, 1)
        self.assertIn("run includes profile (src/run/Hero.h)", err)
        self.assertNotIn("cycle", err)

    def test_a_back_edge_listed_in_deps_is_still_a_cycle(self):
        # The build lets the members of a cycle see each other: listing both
        # directions in DEPS must not make a cycle acceptable.
        code, err = run_check({
            "profile": (["online"], {"P.cpp": ["online"]}),
            "online": (["profile"], {"O.cpp": ["profile"]}),
        })
        self.assertEqual(code, 1)
        self.assertIn("include cycle", err)


if __name__ == "__main__":
    unittest.main()
