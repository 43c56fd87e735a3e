#!/usr/bin/env python3
"""Checks the plate layer colours of assets/settings.json ("play.layerColors"):
the smallest colour difference (CIE76 delta E) between any two plate layers,
for normal vision and simulated protanopia, deuteranopia and tritanopia
(Machado, Oliveira and Fernandes 2009, full severity)."""
import itertools
import json
import os

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
SIM = {
    "normal": [[1, 0, 0], [0, 1, 0], [0, 0, 1]],
    "protanopia": [[0.152286, 1.052583, -0.204868], [0.114503, 0.786281, 0.099216], [-0.003882, -0.048116, 1.051998]],
    "deuteranopia": [[0.367322, 0.860646, -0.227968], [0.280085, 0.672501, 0.047413], [-0.011820, 0.042940, 0.968881]],
    "tritanopia": [[1.255528, -0.076749, -0.178779], [-0.078411, 0.930809, 0.147602], [0.004733, 0.691367, 0.303900]],
}


def lin(c):
    return c / 12.92 if c <= 0.04045 else ((c + 0.055) / 1.055) ** 2.4


def lab(rgb):
    r, g, b = rgb
    x = 0.4124 * r + 0.3576 * g + 0.1805 * b
    y = 0.2126 * r + 0.7152 * g + 0.0722 * b
    z = 0.0193 * r + 0.1192 * g + 0.9505 * b
    f = lambda t: t ** (1 / 3) if t > 0.008856 else 7.787 * t + 16 / 116
    fx, fy, fz = f(x / 0.95047), f(y), f(z / 1.08883)
    return 116 * fy - 16, 500 * (fx - fy), 200 * (fy - fz)


def main():
    colours = json.load(open(os.path.join(ROOT, "assets", "settings.json")))["play"]["layerColors"][1:]
    rgb = [tuple(lin(int(c[i:i + 2], 16) / 255) for i in (1, 3, 5)) for c in colours]
    for name, m in SIM.items():
        sim = [tuple(max(0.0, min(1.0, sum(m[r][k] * c[k] for k in range(3)))) for r in range(3)) for c in rgb]
        labs = [lab(c) for c in sim]
        d, a, b = min((sum((p - q) ** 2 for p, q in zip(labs[i], labs[j])) ** 0.5, i, j)
                      for i, j in itertools.combinations(range(len(labs)), 2))
        print(f"{name:13s} closest pair: layers {a + 1} and {b + 1}, delta E {d:.1f}")


if __name__ == "__main__":
    main()
