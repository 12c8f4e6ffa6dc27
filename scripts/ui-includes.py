#!/usr/bin/env python3
"""Lists which folders of ui/ include which, and checks their layering.

The window code is layered: base/ (widgets and helpers every page may use),
settings/ (the one settings object), project/ (what both kinds of project
share), then one folder per feature, then main/ (the window that holds the
pages). A folder includes its own files and those of lower layers only: no
feature folder includes another's insides, nothing includes main/, and so
there is no cycle. Engine folders (model/, tasks/, ...) are below all of ui/.

Usage: ui-includes.py [--check] [ROOT]
Prints "from -> to (count)" for every pair of ui folders; with --check it
also names each include that breaks the layering and exits 1 if there is one.
"""
import collections
import pathlib
import re
import sys

LAYERS = {
    "base": 0,
    "settings": 1,
    "project": 2,
    "backlinks": 3, "help": 3, "keywords": 3, "pageanalysis": 3, "ppc": 3,
    "seoanalysis": 3, "seproject": 3, "softwareupdate": 3, "topsites": 3,
    "main": 4,
}
INCLUDE = re.compile(r'^\s*#\s*include\s+"([A-Za-z_]+)/[^"]+"', re.M)


def main(argv):
    check = "--check" in argv
    args = [a for a in argv if not a.startswith("--")]
    root = pathlib.Path(args[0] if args else pathlib.Path(__file__).resolve().parent.parent)
    ui = root / "ui"
    folders = sorted(p.name for p in ui.iterdir() if p.is_dir())
    pairs = collections.Counter()
    broken = []
    for folder in folders:
        if folder not in LAYERS:
            broken.append(f"ui/{folder}/ has no layer: add it to LAYERS in {pathlib.Path(__file__).name}")
            continue
        for source in sorted((ui / folder).glob("*")):
            if source.suffix not in (".h", ".cpp"):
                continue
            for number, line in enumerate(source.read_text(encoding="utf-8").splitlines(), 1):
                m = INCLUDE.match(line)
                if not m or m.group(1) not in folders or m.group(1) == folder:
                    continue
                target = m.group(1)
                pairs[(folder, target)] += 1
                if target not in LAYERS or LAYERS[target] >= LAYERS[folder]:
                    kind = "a sibling" if LAYERS.get(target) == LAYERS[folder] else "a higher layer"
                    broken.append(f"{source.relative_to(root)}:{number}: includes {kind}: {line.strip()}")
    for (source, target), count in sorted(pairs.items()):
        print(f"{source} -> {target} ({count})")
    if check and broken:
        print("\nIncludes that break the layering:", file=sys.stderr)
        for b in broken:
            print("  " + b, file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
