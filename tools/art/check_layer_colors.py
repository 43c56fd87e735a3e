#!/usr/bin/env python3
"""Checks that plate layers can be told apart and seen, from the game's own
tables: the layer colours and patterns of assets/settings.json
("play.layerColors", "play.layerPatterns", "play.plateEdge"), the board faces
(scenes.BOARD_FACES) and the screw heads' rings (screws.RING_DARK/RING_LIGHT).

Rules (exit status 1 and one line per fault when any is broken):
- every layer has a pattern the game knows, and no two layers share one;
- layer colours differ by at least MIN_NORMAL (CIE76 delta E) for normal
  vision; under simulated protanopia, deuteranopia and tritanopia (Machado,
  Oliveira and Fernandes 2009, full severity) two layers closer than CLOSE
  carry patterns of different kinds (not only turned), so they still differ;
- the plate edge (a dark and a light band) reaches 3:1 contrast against every
  board face colour with one of its bands, and its bands 3:1 with each other;
- the screw heads' ring reaches 3:1 against every plate colour with one of
  its two lines."""
import itertools
import json
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))
sys.path.insert(0, HERE)
from scenes import BOARD_FACES  # noqa: E402
from screws import RING_DARK, RING_LIGHT  # noqa: E402

KINDS = {"stripes", "dots", "checks", "waves", "grid", "zigzag", "rings", "crosses"}
MIN_NORMAL = 15.0
CLOSE = 20.0
MIN_CONTRAST = 3.0
SIM = {
    "normal": [[1, 0, 0], [0, 1, 0], [0, 0, 1]],
    "protanopia": [[0.152286, 1.052583, -0.204868], [0.114503, 0.786281, 0.099216], [-0.003882, -0.048116, 1.051998]],
    "deuteranopia": [[0.367322, 0.860646, -0.227968], [0.280085, 0.672501, 0.047413], [-0.011820, 0.042940, 0.968881]],
    "tritanopia": [[1.255528, -0.076749, -0.178779], [-0.078411, 0.930809, 0.147602], [0.004733, 0.691367, 0.303900]],
}


def lin(c):
    return c / 12.92 if c <= 0.04045 else ((c + 0.055) / 1.055) ** 2.4


def rgb(hex_colour):
    return tuple(lin(int(hex_colour[i:i + 2], 16) / 255) for i in (1, 3, 5))


def luminance(hex_colour):
    r, g, b = rgb(hex_colour)
    return 0.2126 * r + 0.7152 * g + 0.0722 * b


def contrast(a, b):
    la, lb = sorted((luminance(a), luminance(b)))
    return (lb + 0.05) / (la + 0.05)


def lab(c):
    r, g, b = c
    x = 0.4124 * r + 0.3576 * g + 0.1805 * b
    y = 0.2126 * r + 0.7152 * g + 0.0722 * b
    z = 0.0193 * r + 0.1192 * g + 0.9505 * b
    f = lambda t: t ** (1 / 3) if t > 0.008856 else 7.787 * t + 16 / 116
    fx, fy, fz = f(x / 0.95047), f(y), f(z / 1.08883)
    return 116 * fy - 16, 500 * (fx - fy), 200 * (fy - fz)


def pattern(text):
    """(kind, angle folded to the pattern's symmetry) or None when unknown."""
    kind, _, angle = text.partition(":")
    if kind not in KINDS:
        return None
    try:
        a = float(angle) if angle else 0.0
    except ValueError:
        return None
    fold = 90 if kind in ("grid", "checks", "crosses", "dots", "rings") else 180
    return kind, a % fold


def main():
    play = json.load(open(os.path.join(ROOT, "assets", "settings.json")))["play"]
    # Value 0 is the board's own items; plates use 1..19.
    colours = play["layerColors"][1:]
    patterns = play["layerPatterns"][1:]
    faults = []
    if len(patterns) < len(colours):
        faults.append(f"{len(colours)} layer colours but only {len(patterns)} patterns")
    parsed = [pattern(p) for p in patterns]
    for i, (text, p) in enumerate(zip(patterns, parsed)):
        if p is None:
            faults.append(f"layer {i + 1}: unknown pattern {text!r}")
    for i, j in itertools.combinations(range(len(parsed)), 2):
        if parsed[i] is not None and parsed[i] == parsed[j]:
            faults.append(f"layers {i + 1} and {j + 1} share the pattern {patterns[i]!r}")

    lin_colours = [rgb(c) for c in colours]
    for name, m in SIM.items():
        sim = [tuple(max(0.0, min(1.0, sum(m[r][k] * c[k] for k in range(3)))) for r in range(3)) for c in lin_colours]
        labs = [lab(c) for c in sim]
        dist = {(i, j): sum((p - q) ** 2 for p, q in zip(labs[i], labs[j])) ** 0.5
                for i, j in itertools.combinations(range(len(labs)), 2)}
        (a, b), d = min(dist.items(), key=lambda kv: kv[1])
        close = [(i, j) for (i, j), e in dist.items() if e < CLOSE]
        print(f"{name:13s} closest pair: layers {a + 1} and {b + 1}, delta E {d:.1f}; "
              f"{len(close)} pairs under {CLOSE:.0f}, told apart by pattern")
        if name == "normal" and d < MIN_NORMAL:
            faults.append(f"layers {a + 1} and {b + 1} ({colours[a]}, {colours[b]}) are only {d:.1f} apart")
        for i, j in close:
            if i < len(parsed) and j < len(parsed) and parsed[i] and parsed[j] and parsed[i][0] == parsed[j][0]:
                faults.append(f"{name}: layers {i + 1} and {j + 1} look alike ({dist[(i, j)]:.1f}) and carry the "
                              f"same kind of pattern ({parsed[i][0]})")

    outer, inner = play["plateEdge"]["outer"], play["plateEdge"]["inner"]
    if contrast(outer, inner) < MIN_CONTRAST:
        faults.append(f"plate edge bands {outer} and {inner}: {contrast(outer, inner):.2f}:1")
    worst_edge = min((max(contrast(outer, f), contrast(inner, f)), board, f)
                     for board, faces in BOARD_FACES.items() for f in faces)
    print(f"plate edge    weakest: {worst_edge[0]:.2f}:1 on the {worst_edge[1]} board ({worst_edge[2]})")
    if worst_edge[0] < MIN_CONTRAST:
        faults.append(f"plate edge: {worst_edge[0]:.2f}:1 on the {worst_edge[1]} board ({worst_edge[2]})")
    worst_screw = min((max(contrast(RING_DARK, c), contrast(RING_LIGHT, c)), i + 1, c) for i, c in enumerate(colours))
    print(f"screw ring    weakest: {worst_screw[0]:.2f}:1 on layer {worst_screw[1]} ({worst_screw[2]})")
    if worst_screw[0] < MIN_CONTRAST:
        faults.append(f"screw ring: {worst_screw[0]:.2f}:1 on layer {worst_screw[1]} ({worst_screw[2]})")

    for f in faults:
        print("FAULT " + f)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
