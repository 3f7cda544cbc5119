#!/usr/bin/env python3
"""Checks the folder layers of src/: no include cycle between folders, no cycle
in their CMake DEPS, and no folder including one that its DEPS do not name.

The build only sees the closure of a folder's DEPS, and within a cycle every
member sees all the others, so a new include inside a cycle would compile
unnoticed; this check is what keeps the graph a strict stack of layers.

Usage: check_layers.py [--root DIR] [--graph]
  --graph prints each folder with the folders it includes.
Exit status 1 on a cycle or a missing DEPS entry, with one line per fault.
"""
import argparse
import pathlib
import re
import sys

INCLUDE = re.compile(r'^\s*#\s*include\s+"([a-z]+)/[^"]+"')
LIBRARY = re.compile(r"zupi_library\(\s*([a-z]+)([^)]*)\)", re.S)
FOLDER_DEP = re.compile(r"\bzupi_([a-z]+)\b")


def folders(src):
    return sorted(p.name for p in src.iterdir() if (p / "CMakeLists.txt").is_file())


def includes(src, names):
    """{folder: {included folder: first file that includes it}}"""
    graph = {f: {} for f in names}
    for f in names:
        for path in sorted((src / f).rglob("*")):
            if path.suffix not in (".h", ".cpp"):
                continue
            for line in path.read_text(encoding="utf-8").splitlines():
                m = INCLUDE.match(line)
                if m and m.group(1) in graph and m.group(1) != f:
                    graph[f].setdefault(m.group(1), path.relative_to(src.parent).as_posix())
    return graph


def declared_deps(src, names):
    deps = {}
    for f in names:
        text = (src / f / "CMakeLists.txt").read_text(encoding="utf-8")
        text = "\n".join(line.split("#", 1)[0] for line in text.splitlines())
        m = LIBRARY.search(text)
        body = m.group(2) if m else ""
        deps[f] = set(FOLDER_DEP.findall(body.split("DEPS", 1)[1])) if "DEPS" in body else set()
    return deps


def find_cycle(graph):
    """One cycle as a list of folders (first == last), or None."""
    state = {}  # absent: unseen, 1: on the current path, 2: done
    path = []

    def visit(f):
        state[f] = 1
        path.append(f)
        for g in sorted(graph[f]):
            if state.get(g) == 1:
                return path[path.index(g):] + [g]
            if g not in state:
                found = visit(g)
                if found:
                    return found
        path.pop()
        state[f] = 2
        return None

    for f in sorted(graph):
        if f not in state:
            found = visit(f)
            if found:
                return found
    return None


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--root", default=pathlib.Path(__file__).resolve().parent.parent, type=pathlib.Path)
    ap.add_argument("--graph", action="store_true")
    args = ap.parse_args()
    src = args.root / "src"
    names = folders(src)
    graph = includes(src, names)
    deps = declared_deps(src, names)
    if args.graph:
        for f in names:
            print(f"{f:12} -> {', '.join(sorted(graph[f])) or '(nothing)'}")

    faults = []
    cycle = find_cycle(graph)
    if cycle:
        steps = [f"{a} -> {b} ({graph[a][b]})" for a, b in zip(cycle, cycle[1:])]
        faults.append("include cycle between folders: " + " -> ".join(cycle) + "\n    " + "\n    ".join(steps))
    cycle = find_cycle({f: {g: None for g in deps[f] if g in deps} for f in names})
    if cycle:
        faults.append("cycle in the DEPS of src/*/CMakeLists.txt: " + " -> ".join(cycle))
    for f in names:
        for g in sorted(set(graph[f]) - deps[f]):
            faults.append(f"{f} includes {g} ({graph[f][g]}) but src/{f}/CMakeLists.txt does not name zupi_{g} in DEPS")
    for fault in faults:
        print("check_layers: " + fault, file=sys.stderr)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
