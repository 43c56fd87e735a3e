#!/usr/bin/env python3
"""Fails when an #include runs up the layers (docs/layout.md has the picture).

Layers, lowest first; a file may include its own layer and any layer below:
  platform        the runtime and the layers over third-party libraries
  game/state      game-wide state and services
  game/ui         the game's shared interface pieces
  game/ads        ads, consent and analytics
  game/economy    coins, shop, rewards, spins, skins
  game/play       the puzzle
  game/screens    the screens and their panels
  game/main.cpp   the binary
Game code never includes a third-party header: those stay inside platform/.

Usage: check_layers.py [ROOT]   (ROOT defaults to the checkout holding this file)
       check_layers.py --self-test  (the check itself, on a small made-up tree)
"""
import os
import re
import sys

LAYERS = ["platform", "game/state", "game/ui", "game/ads", "game/economy", "game/play", "game/screens", "game"]
THIRD_PARTY = re.compile(r"^(SDL|box2d|sqlite3|nlohmann|cairo|librsvg|gtest|gmock|benchmark|emscripten)")
INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]')
SOURCE = (".h", ".cpp", ".ipp")


def layer_of(path):
    """The layer a repository path belongs to (the longest matching folder), or None."""
    best = None
    for i, layer in enumerate(LAYERS):
        if path == layer or path.startswith(layer + "/"):
            if best is None or len(layer) > len(LAYERS[best]):
                best = i
    return best


def check(root):
    faults = []
    for top in ("platform", "game"):
        for folder, _, files in os.walk(os.path.join(root, top)):
            for name in sorted(files):
                if not name.endswith(SOURCE):
                    continue
                full = os.path.join(folder, name)
                rel = os.path.relpath(full, root).replace(os.sep, "/")
                own = layer_of(rel)
                with open(full, encoding="utf-8", errors="replace") as f:
                    for number, line in enumerate(f, 1):
                        m = INCLUDE.match(line)
                        if not m:
                            continue
                        kind, target = m.groups()
                        where = f"{rel}:{number}: #include {kind}{target}{'>' if kind == '<' else kind}"
                        if kind == "<":
                            if top == "game" and THIRD_PARTY.match(target):
                                faults.append(f"{where}: game code includes a third-party header")
                            continue
                        if "/" not in target:
                            continue  # beside the file: its own layer
                        if target.startswith("tools/") or target.startswith("tests/") or target.startswith("bench/"):
                            faults.append(f"{where}: {LAYERS[own]} includes from {target.split('/')[0]}/")
                            continue
                        theirs = layer_of(target)
                        if theirs is None:
                            continue
                        if theirs > own:
                            faults.append(f"{where}: {LAYERS[own]} includes {LAYERS[theirs]}, a layer above it")
    return faults


def self_test():
    """A tree with one include of each kind: only the wrong ones may be reported."""
    import tempfile
    cases = {
        "game/play/Good.cpp": ('#include "game/state/GameManager.h"\n#include "Beside.h"\n#include <vector>\n', 0),
        "game/play/UpToScreens.cpp": ('#include "game/screens/GamePlayScreen.h"\n', 1),
        "game/state/UpToAds.cpp": ('#include "game/ads/AdsManager.h"\n', 1),
        "platform/core/UpToGame.cpp": ('#include "game/state/SaveKeys.h"\n', 1),
        "game/ui/ThirdParty.cpp": ("#include <SDL2/SDL.h>\n", 1),
        "game/economy/IntoTools.cpp": ('#include "tools/solver/x.h"\n', 1),
        "game/screens/Top.cpp": ('#include "game/play/Level.h"\n#include "game/ads/AdsManager.h"\n', 0),
        "game/main.cpp": ('#include "game/screens/Screens.h"\n', 0),
    }
    with tempfile.TemporaryDirectory() as root:
        for rel, (text, _) in cases.items():
            os.makedirs(os.path.dirname(os.path.join(root, rel)), exist_ok=True)
            with open(os.path.join(root, rel), "w") as f:
                f.write(text)
        faults = check(root)
    wrong = []
    for rel, (_, expected) in cases.items():
        got = sum(1 for fault in faults if fault.startswith(rel + ":"))
        if got != expected:
            wrong.append(f"{rel}: {got} fault(s) reported, {expected} expected")
    for line in wrong:
        print("self-test:", line)
    print("self-test:", "failed" if wrong else "the check tells each wrong include")
    return 1 if wrong else 0


def main():
    if sys.argv[1:] == ["--self-test"]:
        return self_test()
    root = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
    faults = check(root)
    for fault in faults:
        print(fault)
    if faults:
        print(f"{len(faults)} include(s) run up the layers; see docs/layout.md")
        return 1
    print("includes run down the layers")
    return 0


if __name__ == "__main__":
    sys.exit(main())
