#!/usr/bin/env python3
"""Generates the shipped levels of both families into assets/Prefebs/Levels/.

Every level is laid out on a grid of points 150 units apart. A plate covers a
set of grid points and has holes at some of them; a grid point that a plate
covers without a hole there is blocked while that plate lies on it. Plates of a
level lie on distinct layers, so they never collide with each other.

Each candidate is checked by the solver (build/*/tools/solver/screwfall_solve):
only solvable layouts whose solution length fits the level's place in the
difficulty curve are kept. The output is deterministic for a given seed.

Usage: tools/levels/make_levels.py [--solver PATH] [--count N]
"""
import argparse
import json
import os
import random
import subprocess
import sys
import tempfile

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
OUT = os.path.join(ROOT, "assets", "Prefebs", "Levels")
STEP = 150
COLS, ROWS = 5, 7          # grid points: x -300..300, y -450..450
BOARD = [900, 1200]


def pos(p):
    c, r = p
    return [(c - (COLS - 1) / 2) * STEP, (r - (ROWS - 1) / 2) * STEP]


def inside(p):
    return 0 <= p[0] < COLS and 0 <= p[1] < ROWS


# ---------------------------------------------------------------- plate shapes

def bar_candidates():
    """Bars: straight runs of 2 or 3 grid points (horizontal, vertical, diagonal)."""
    out = []
    for c in range(COLS):
        for r in range(ROWS):
            for dc, dr in ((1, 0), (0, 1), (1, 1), (1, -1)):
                for n in (2, 3):
                    pts = [(c + dc * i, r + dr * i) for i in range(n)]
                    if all(inside(p) for p in pts):
                        out.append(pts)
    return out


POLYOMINOES = {
    "I2": [(0, 0), (1, 0)],
    "I3": [(0, 0), (1, 0), (2, 0)],
    "O": [(0, 0), (1, 0), (0, 1), (1, 1)],
    "L": [(0, 0), (0, 1), (0, 2), (1, 0)],
    "J3": [(0, 0), (1, 0), (1, 1)],
    "T": [(0, 0), (1, 0), (2, 0), (1, 1)],
    "S": [(0, 0), (1, 0), (1, 1), (2, 1)],
    "U": [(0, 0), (0, 1), (1, 0), (2, 0), (2, 1)],
    "P": [(0, 0), (1, 0), (0, 1), (1, 1), (0, 2)],
}


def rotations(cells):
    shapes = set()
    pts = cells
    for _ in range(4):
        pts = [(-y, x) for x, y in pts]
        for mirror in (False, True):
            q = [(-x, y) if mirror else (x, y) for x, y in pts]
            mx = min(x for x, _ in q)
            my = min(y for _, y in q)
            shapes.add(tuple(sorted((x - mx, y - my) for x, y in q)))
    return [list(s) for s in shapes]


def shape_candidates():
    out = []
    for name, cells in POLYOMINOES.items():
        for rot in rotations(cells):
            for c in range(COLS):
                for r in range(ROWS):
                    pts = [(c + x, r + y) for x, y in rot]
                    if all(inside(p) for p in pts):
                        out.append((name, pts))
    return out


def outline_of(points, half=72):
    """Outline of the union of squares (side 2*half) centred on grid points that
    are 4-neighbours; returned counter-clockwise in level units."""
    cells = set(points)
    # Work on a doubled lattice so each square spans corners (2c-1..2c+1).
    edges = {}
    for (c, r) in cells:
        x0, x1, y0, y1 = 2 * c - 1, 2 * c + 1, 2 * r - 1, 2 * r + 1
        for a, b, nb in (((x0, y0), (x1, y0), (c, r - 1)), ((x1, y0), (x1, y1), (c + 1, r)),
                         ((x1, y1), (x0, y1), (c, r + 1)), ((x0, y1), (x0, y0), (c - 1, r))):
            if nb not in cells:
                edges[a] = b
    start = next(iter(sorted(edges)))
    loop = [start]
    cur = edges[start]
    while cur != start:
        loop.append(cur)
        cur = edges[cur]
        if len(loop) > 400:
            raise ValueError("outline does not close")
    # Drop collinear corners.
    pts = []
    n = len(loop)
    for i in range(n):
        a, b, c = loop[i - 1], loop[i], loop[(i + 1) % n]
        if (b[0] - a[0]) * (c[1] - b[1]) - (b[1] - a[1]) * (c[0] - b[0]) != 0:
            pts.append(b)
    scale = half / 1.0
    out = []
    for (x, y) in pts:
        px = (x / 2 - (COLS - 1) / 2) * STEP
        py = (y / 2 - (ROWS - 1) / 2) * STEP
        # Pull the corners in from the cell edge (75) to `half`, towards the owning cell centres.
        out.append([px, py])
    # Shrink: move every vertex towards the inside by (75 - half) along both axes.
    inset = STEP / 2 - half
    res = []
    m = len(out)
    for i in range(m):
        a, b, c = out[i - 1], out[i], out[(i + 1) % m]
        # Inward normals of the two edges meeting at b (CCW polygon: inside is to the left).
        def normal(p, q):
            dx, dy = q[0] - p[0], q[1] - p[1]
            length = (dx * dx + dy * dy) ** 0.5
            return (-dy / length, dx / length)
        n1, n2 = normal(a, b), normal(b, c)
        res.append([round(b[0] + (n1[0] + n2[0]) * inset, 2), round(b[1] + (n1[1] + n2[1]) * inset, 2)])
    del scale
    return res


# ---------------------------------------------------------------- layouts

class Plate:
    def __init__(self, cover, holes, kind, name=""):
        self.cover = set(cover)
        self.holes = set(holes)
        self.kind = kind
        self.name = name


def compatible(plates, new):
    """No plate body may cover another plate's hole without a hole there too."""
    for p in plates:
        shared = p.cover & new.cover
        for g in shared:
            if (g in p.holes) != (g in new.holes):
                return False
        if new.cover == p.cover:
            return False
    return True


def make_layout(rng, family, plates_wanted, spares, stack_bias):
    plates = []
    cands = bar_candidates() if family == "Strips" else shape_candidates()
    tries = 0
    while len(plates) < plates_wanted and tries < 4000:
        tries += 1
        c = rng.choice(cands)
        if family == "Strips":
            pts = c
            if len(pts) == 3 and rng.random() < 0.5:
                holes = [pts[0], pts[2]]  # the middle point is covered, not a hole
            else:
                holes = list(pts)
            new = Plate(pts, holes, "bar")
        else:
            name, pts = c
            k = min(len(pts), rng.choice((2, 2, 3, 3, 4)))
            holes = rng.sample(pts, k)
            new = Plate(pts, holes, "shape", name)
        if not compatible(plates, new):
            continue
        # Prefer stacking on what is there (shared holes) as the level grows.
        touches = any(new.holes & p.holes for p in plates)
        overlaps = any(new.cover & p.cover for p in plates)
        if plates and overlaps and not touches and rng.random() > stack_bias:
            continue
        if plates and not overlaps and rng.random() < stack_bias:
            continue
        plates.append(new)
    if len(plates) < plates_wanted:
        return None
    hole_pts = set()
    for p in plates:
        hole_pts |= p.holes
    free = [(c, r) for c in range(COLS) for r in range(ROWS) if (c, r) not in hole_pts]
    rng.shuffle(free)
    spare = free[:spares]
    return plates, sorted(hole_pts), spare


def to_json(family, plates, hole_pts, spare, timer):
    pts = sorted(set(hole_pts) | set(spare), key=lambda p: (-p[1], p[0]))
    index = {p: i for i, p in enumerate(pts)}
    holes = []
    for p in pts:
        holes.append({"at": pos(p), "start": "Screw" if p in hole_pts else "Empty"})
    layers = list(range(1, len(plates) + 1))
    out_plates = []
    for layer, p in zip(layers, plates):
        entry = {"layer": layer, "holes": sorted(index[h] for h in p.holes)}
        if p.kind == "bar":
            ends = sorted(p.cover)
            # A bar's ends are its end points even when its middle is no hole.
            entry["holes"] = sorted(index[h] for h in p.holes)
            if len(p.holes) < len(p.cover):
                entry["outline_from"] = [pos(ends[0]), pos(ends[-1])]
        else:
            entry["outline"] = outline_of(p.cover)
        out_plates.append(entry)
    return {"timer": timer, "board": {"size": BOARD, "radius": 60}, "holes": holes, "plates": out_plates}


def bar_outline(a, b, r=55, seg=8):
    import math
    dx, dy = b[0] - a[0], b[1] - a[1]
    ang = math.atan2(dy, dx)
    pts = []
    for i in range(seg + 1):
        t = ang - math.pi / 2 + math.pi * i / seg
        pts.append([round(b[0] + r * math.cos(t), 2), round(b[1] + r * math.sin(t), 2)])
    for i in range(seg + 1):
        t = ang + math.pi / 2 + math.pi * i / seg
        pts.append([round(a[0] + r * math.cos(t), 2), round(a[1] + r * math.sin(t), 2)])
    return pts


def finish(level):
    # Bars whose middle point is covered but no hole get an explicit outline.
    for p in level["plates"]:
        if "outline_from" in p:
            a, b = p.pop("outline_from")
            p["outline"] = bar_outline(a, b)
    return level


def plate_extent(level, plate):
    """Bounds of a plate in level units: from its outline, or its holes for a plain bar."""
    if "outline" in plate:
        xs = [v[0] for v in plate["outline"]]
        ys = [v[1] for v in plate["outline"]]
        return min(xs), max(xs), min(ys), max(ys)
    pts = [level["holes"][h]["at"] for h in plate["holes"]]
    xs = [q[0] for q in pts]
    ys = [q[1] for q in pts]
    return min(xs) - 55, max(xs) + 55, min(ys) - 55, max(ys) + 55


def add_special(level, kind, rng):
    """Turns one spare hole into a special hole. A key or brush tool is laid under a
    plate, clear of every plate and hole, so that the plate brushes it as it falls."""
    if kind == "reward":
        # An extra hole, open only through a reward video; the level never needs it.
        used = {tuple(h["at"]) for h in level["holes"]}
        covered = [plate_extent(level, p) for p in level["plates"]]
        free = [pos((c, r)) for c in range(COLS) for r in range(ROWS)
                if tuple(pos((c, r))) not in used
                and not any(e[0] < pos((c, r))[0] < e[1] and e[2] < pos((c, r))[1] < e[3] for e in covered)]
        if not free:
            return False
        level["holes"].append({"at": rng.choice(free), "start": "Empty", "lock": "Reward"})
        return True
    spares = [i for i, h in enumerate(level["holes"]) if h["start"] == "Empty"]
    if not spares:
        return False
    hole = rng.choice(spares)
    level["holes"][hole]["lock"] = {"key": "Lock", "brush": "Rust"}[kind]
    exts = [plate_extent(level, p) for p in level["plates"]]
    order = list(range(len(level["plates"])))
    rng.shuffle(order)
    for pi in order:
        x0, x1, y0, y1 = exts[pi]
        for _ in range(60):
            x = rng.uniform(x0 + 20, x1 - 20)
            y = rng.uniform(-BOARD[1] / 2 + 40, y0 - 60)
            if y > y0 - 60:
                continue
            clear = all(not (e[0] - 50 < x < e[1] + 50 and e[2] - 50 < y < e[3] + 50) for e in exts)
            clear = clear and all(abs(h["at"][0] - x) > 80 or abs(h["at"][1] - y) > 80 for h in level["holes"])
            if clear:
                level.setdefault("tools", []).append(
                    {"kind": "Key" if kind == "key" else "Brush", "at": [round(x, 1), round(y, 1)], "hole": hole})
                return True
    return False


# Levels that bring in the special holes: (level number, kind).
SPECIALS = {6: "key", 8: "brush", 10: "reward", 12: "key"}
# Levels built from the check set of board components ("set": "check"; no tools there).
CHECK_SET = {4, 9}


def plays_through(game, family, n):
    with tempfile.TemporaryDirectory() as data:
        r = subprocess.run([game, "--headless", "--autoplay", "--one", "--frames", "40000", "--size", "270x480",
                            "--level", f"{family.lower()}:{n}", "--data-dir", data, "--seed", "1"],
                           capture_output=True, text=True)
    return r.returncode == 0 and ": won in" in r.stdout


def solve(solver, level):
    with tempfile.NamedTemporaryFile("w", suffix=".json", delete=False) as f:
        json.dump(level, f)
        name = f.name
    try:
        r = subprocess.run([solver, name], capture_output=True, text=True)
    finally:
        os.unlink(name)
    line = r.stdout.strip()
    if r.returncode != 0 or " moves," not in line:
        return None
    return int(line.split(": ", 1)[1].split(" moves")[0])


# Difficulty curve: (plates, spare holes, stacking bias, timer, min solution moves)
CURVE = [
    (1, 2, 0.0, 90, 2),
    (2, 2, 0.0, 90, 4),
    (2, 2, 1.0, 100, 3),
    (3, 2, 0.6, 110, 5),
    (4, 3, 0.6, 120, 6),
    (5, 3, 0.7, 130, 8),
    (6, 3, 0.7, 150, 9),
    (7, 3, 0.8, 160, 11),
    (8, 3, 0.8, 180, 12),
    (9, 3, 0.8, 190, 14),
    (10, 3, 0.85, 200, 15),
    (11, 3, 0.85, 220, 17),
]


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--solver", default=os.path.join(ROOT, "build", "dev", "tools", "solver", "screwfall_solve"))
    ap.add_argument("--game", default=os.path.join(ROOT, "build", "dev", "game", "screwfall"))
    ap.add_argument("--count", type=int, default=len(CURVE))
    ap.add_argument("--seed", type=int, default=20261222)
    args = ap.parse_args()
    for family in ("Strips", "Shapes"):
        folder = os.path.join(OUT, family)
        os.makedirs(folder, exist_ok=True)
        for n in range(1, args.count + 1):
            plates, spares, bias, timer, min_moves = CURVE[min(n, len(CURVE)) - 1]
            rng = random.Random(args.seed * 1000 + n * 7 + (0 if family == "Strips" else 500))
            best = None
            for attempt in range(400):
                lay = make_layout(rng, family, plates, spares, bias)
                if not lay:
                    continue
                level = finish(to_json(family, *lay, timer))
                if n in SPECIALS and not add_special(level, SPECIALS[n], rng):
                    continue
                if n in CHECK_SET:
                    if level.get("tools"):
                        continue
                    level["set"] = "check"
                moves = solve(args.solver, level)
                if moves is None or moves < min_moves:
                    continue
                # The physics must clear it too: play the solver's taps into the real game.
                path = os.path.join(folder, f"Level{n}.json")
                with open(path, "w") as f:
                    json.dump(level, f, indent=1)
                    f.write("\n")
                if not plays_through(args.game, family, n):
                    continue
                best = level
                break
            if best is None:
                print(f"{family} {n}: no layout found", file=sys.stderr)
                sys.exit(1)
            path = os.path.join(folder, f"Level{n}.json")
            with open(path, "w") as f:
                json.dump(best, f, indent=1)
                f.write("\n")
            print(f"{family} {n}: {plates} plates, {moves} moves")


if __name__ == "__main__":
    main()
