#!/usr/bin/env python3
"""Writes every SVG of the game's art into assets/art/.

Run from anywhere:  python3 tools/art/make_art.py
"""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import screws  # noqa: E402
import scenes  # noqa: E402
import items  # noqa: E402
import icons  # noqa: E402
import ui  # noqa: E402
import chars  # noqa: E402

MODULES = [screws, scenes, items, icons, ui, chars]


def main():
    root = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
    out = os.path.join(root, "assets", "art")
    os.makedirs(out, exist_ok=True)
    for m in MODULES:
        m.build(out)


if __name__ == "__main__":
    main()
