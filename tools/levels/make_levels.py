#!/usr/bin/env python3
"""Generates the shipped levels of both families into assets/Prefebs/Levels/.

Every level is laid out on a grid of points 150 units apart. A plate covers a
set of grid points and has holes at some of them; a grid point that a plate
covers without a hole there is blocked while that plate lies on it (a spare
hole there is hidden until the plate is gone). Plates of a level lie on
distinct layers, so they never collide with each other; where two plates share
a grid point, both have a hole there (one screw holds both) or neither has.

Each level comes from its own seed and the rules its place on the difficulty
curve gives (plates, spare and hidden holes, stacking, special holes, the check
set). A candidate is kept only when the solver (build/*/tools/solver/
screwfall_solve) clears it and the real game, headless, plays the solver's taps
through its tap path and physics to a win. Of the candidates the one whose
rating lies nearest the curve's target is shipped. The same seed gives
byte-identical files, the report (report.md) and its plot (report.png).

Usage: tools/levels/make_levels.py [--solver PATH] [--game PATH] [--count N] [--seed N] [--jobs N]
"""
import argparse
import json
import math
import multiprocessing
import os
import random
import re
import subprocess
import sys
import tempfile

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
OUT = os.path.join(ROOT, "assets", "Prefebs", "Levels")
SETTINGS = os.path.join(ROOT, "assets", "settings.json")
STEP = 150
COLS, ROWS = 5, 7          # grid points: x -300..300, y -450..450
BOARD = [900, 1200]
FAMILIES = ("Strips", "Shapes")
# Layer values for up to 13 plates (14 and 15 name the same layer, so 15 is skipped).
LAYERS = [1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13]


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
    return [list(s) for s in sorted(shapes)]


def shape_candidates():
    out = []
    for name in sorted(POLYOMINOES):
        for rot in rotations(POLYOMINOES[name]):
            for c in range(COLS):
                for r in range(ROWS):
                    pts = [(c + x, r + y) for x, y in rot]
                    if all(inside(p) for p in pts):
                        out.append((name, pts))
    return out


BARS = bar_candidates()
SHAPES = shape_candidates()


def outline_of(points, half=72):
    """Outline of the union of squares (side 2*half) centred on grid points that
    are 4-neighbours, counter-clockwise in level units."""
    cells = set(points)
    # On a doubled lattice each square spans the corners 2c-1..2c+1.
    edges = {}
    for (c, r) in cells:
        x0, x1, y0, y1 = 2 * c - 1, 2 * c + 1, 2 * r - 1, 2 * r + 1
        for a, b, nb in (((x0, y0), (x1, y0), (c, r - 1)), ((x1, y0), (x1, y1), (c + 1, r)),
                         ((x1, y1), (x0, y1), (c, r + 1)), ((x0, y1), (x0, y0), (c - 1, r))):
            if nb not in cells:
                edges[a] = b
    start = min(edges)
    loop = [start]
    cur = edges[start]
    while cur != start:
        loop.append(cur)
        cur = edges[cur]
        if len(loop) > 400:
            raise ValueError("outline does not close")
    corners = []
    n = len(loop)
    for i in range(n):
        a, b, c = loop[i - 1], loop[i], loop[(i + 1) % n]
        if (b[0] - a[0]) * (c[1] - b[1]) - (b[1] - a[1]) * (c[0] - b[0]) != 0:
            corners.append([(b[0] / 2 - (COLS - 1) / 2) * STEP, (b[1] / 2 - (ROWS - 1) / 2) * STEP])
    # Pull every corner in from the cell edge (75) to `half`, along both edges' inward normals.
    inset = STEP / 2 - half
    res = []
    m = len(corners)

    def normal(p, q):
        dx, dy = q[0] - p[0], q[1] - p[1]
        length = (dx * dx + dy * dy) ** 0.5
        return (-dy / length, dx / length)

    for i in range(m):
        a, b, c = corners[i - 1], corners[i], corners[(i + 1) % m]
        n1, n2 = normal(a, b), normal(b, c)
        res.append([round(b[0] + (n1[0] + n2[0]) * inset, 2), round(b[1] + (n1[1] + n2[1]) * inset, 2)])
    return res


def bar_outline(a, b, r=55, seg=8):
    """A rounded strip from a to b (for bars whose middle point is no hole)."""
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


# ---------------------------------------------------------------- layouts

class Plate:
    def __init__(self, cover, holes, kind):
        self.cover = frozenset(cover)
        self.holes = frozenset(holes)
        self.kind = kind


def compatible(plates, new):
    """No plate body may cover another plate's hole without a hole there too."""
    for p in plates:
        for g in p.cover & new.cover:
            if (g in p.holes) != (g in new.holes):
                return False
        if new.cover == p.cover:
            return False
    return True


def make_plates(rng, family, rules):
    plates = []
    tries = 0
    while len(plates) < rules["plates"] and tries < 3000:
        tries += 1
        if family == "Strips":
            pts = rng.choice(BARS)
            if len(pts) == 3 and rng.random() < 0.5:
                holes = [pts[0], pts[2]]  # the middle point is covered, not a hole
            else:
                holes = list(pts)
            new = Plate(pts, holes, "bar")
        else:
            _, pts = rng.choice(SHAPES)
            k = min(len(pts), rng.choice((2, 2, 3, 3, 4)))
            new = Plate(pts, rng.sample(pts, k), "shape")
        if not compatible(plates, new):
            continue
        # Stack on what is there (share a screw or lie over a plate) as the rules ask.
        overlaps = any(new.cover & p.cover for p in plates)
        if plates and overlaps != (rng.random() < rules["stack"]):
            continue
        plates.append(new)
    return plates if len(plates) == rules["plates"] else None


def overlap_of(plates, hidden):
    """Share of the covered grid points that lie under two plates or hide a hole."""
    count = {}
    for p in plates:
        for g in p.cover:
            count[g] = count.get(g, 0) + 1
    shared = sum(1 for v in count.values() if v > 1)
    return min(1.0, (shared + len(hidden)) / max(1, len(count)))


def make_layout(rng, family, rules):
    plates = make_plates(rng, family, rules)
    if not plates:
        return None
    screws = set()
    covered = set()
    for p in plates:
        screws |= p.holes
        covered |= p.cover - p.holes
    if family == "Strips" and rules["plates"] > 1 and not covered:
        pass  # bars that share every point: fine, the stacking is the overlap
    under = sorted(covered - screws)
    rng.shuffle(under)
    hidden = under[:rules["hidden"]]
    if len(hidden) < rules["hidden"]:
        return None
    taken = screws | covered
    free = sorted((c, r) for c in range(COLS) for r in range(ROWS) if (c, r) not in taken)
    rng.shuffle(free)
    if len(free) < rules["spares"]:
        return None
    spare = free[:rules["spares"]]
    return plates, sorted(screws), sorted(hidden) + sorted(spare), hidden, free[rules["spares"]:]


def to_json(plates, screws, empties, timer):
    pts = sorted(set(screws) | set(empties), key=lambda p: (-p[1], p[0]))
    index = {p: i for i, p in enumerate(pts)}
    holes = [{"at": pos(p), "start": "Screw" if p in screws else "Empty"} for p in pts]
    out_plates = []
    for layer, p in zip(LAYERS, plates):
        entry = {"layer": layer, "holes": sorted(index[h] for h in p.holes)}
        if p.kind == "bar":
            if len(p.holes) < len(p.cover):
                ends = sorted(p.cover)
                entry["outline"] = bar_outline(pos(ends[0]), pos(ends[-1]))
        else:
            entry["outline"] = outline_of(p.cover)
        out_plates.append(entry)
    return {"timer": timer, "board": {"size": BOARD, "radius": 60}, "holes": holes, "plates": out_plates}


def plate_extent(level, plate):
    """Bounds of a plate in level units: from its outline, or its holes for a plain bar."""
    if "outline" in plate:
        xs = [v[0] for v in plate["outline"]]
        ys = [v[1] for v in plate["outline"]]
        return min(xs), max(xs), min(ys), max(ys)
    pts = [level["holes"][h]["at"] for h in plate["holes"]]
    return (min(q[0] for q in pts) - 55, max(q[0] for q in pts) + 55,
            min(q[1] for q in pts) - 55, max(q[1] for q in pts) + 55)


def add_special(level, kind, rng, free):
    """Adds a special hole. A key or brush locks a spare hole, and its tool lies
    under a plate, clear of every plate and hole, so the plate sweeps it as it
    falls; a reward hole is an extra empty hole open only through a reward video."""
    exts = [plate_extent(level, p) for p in level["plates"]]
    if kind == "reward":
        spots = [pos(g) for g in free
                 if not any(e[0] - 40 < pos(g)[0] < e[1] + 40 and e[2] - 40 < pos(g)[1] < e[3] + 40 for e in exts)]
        if not spots:
            return False
        level["holes"].append({"at": rng.choice(spots), "start": "Empty", "lock": "Reward"})
        return True
    spares = [i for i, h in enumerate(level["holes"]) if h["start"] == "Empty" and "lock" not in h]
    if not spares:
        return False
    hole = rng.choice(spares)
    order = list(range(len(level["plates"])))
    rng.shuffle(order)
    for pi in order:
        x0, x1, y0, _ = exts[pi]
        for _ in range(40):
            x = round(rng.uniform(x0 + 25, x1 - 25), 1)
            y = round(rng.uniform(-BOARD[1] / 2 + 45, y0 - 60), 1)
            if y > y0 - 60:
                continue
            if any(e[0] - 45 < x < e[1] + 45 and e[2] - 45 < y < e[3] + 45 for e in exts):
                continue
            if any(abs(h["at"][0] - x) < 90 and abs(h["at"][1] - y) < 90 for h in level["holes"]):
                continue
            if any(abs(t["at"][0] - x) < 90 and abs(t["at"][1] - y) < 90 for t in level.get("tools", [])):
                continue
            level["holes"][hole]["lock"] = {"key": "Lock", "brush": "Rust"}[kind]
            level.setdefault("tools", []).append(
                {"kind": "Key" if kind == "key" else "Brush", "at": [x, y], "hole": hole})
            return True
    return False


# ---------------------------------------------------------------- the curve

# Levels built from the check set of board components ("set": "check"; no tools there).
CHECK_SET = [7, 15, 24, 33, 42, 47, 56, 64, 73, 78, 87, 95]
# Teaching levels: one idea each.
TEACH = {1: "a single plate", 2: "two layers", 3: "a key", 4: "a brush", 5: "a reward hole"}


def target(n):
    """The curve: (difficulty target, hard). Easy through 20, a spike over 21..30,
    then waves of ten whose hard peak (marked) is followed by a breather."""
    if n <= 5:
        return (10, 15, 18, 18, 22)[n - 1], False
    if n <= 20:
        return 22 + (n - 6), False
    if n <= 30:
        spike = {21: 40, 22: 44, 23: 48, 24: 52, 25: 60, 26: 34, 27: 50, 28: 56, 29: 64, 30: 36}
        return spike[n], n in (25, 29)
    w, k = divmod(n - 31, 10)
    base = 40 + 2.5 * w
    if k == 8:
        return base + 22, True
    if k == 9:
        return base - 10, False
    return base + 2.5 * k, False


def rules_for(family, n):
    t, hard = target(n)
    if n <= 5:
        plates = (1, 2, 2, 2, 3)[n - 1]
    else:
        plates = max(2, min(13, round((t - 14) / 4.3)))
    stack = 0.0 if n == 1 else (1.0 if n == 2 else min(0.9, 0.4 + t / 150))
    spares = 3 if t < 45 else 2
    if family == "Shapes" and plates >= 8:
        spares += 1
    hidden = 0 if n <= 5 else min(3, int(t // 25))
    special = {3: "key", 4: "brush", 5: "reward"}.get(n)
    if special is None and n > 5 and n not in CHECK_SET:
        special = ("key", None, "brush", None, "reward", None, None)[n % 7]
    timer = 60 if n <= 5 else int(min(300, 60 + plates * 15))
    return {"target": t, "hard": hard, "plates": plates, "stack": stack, "spares": spares, "hidden": hidden,
            "special": special, "check": n in CHECK_SET, "timer": timer}


# ---------------------------------------------------------------- checking

# The solver's budget per candidate: the fewest moves must be found breadth first
# within a quarter of it (200000 states), which keeps every shipped level, the
# heaviest too, solved in well under a second, and the par what the autoplay plays.
SEARCH_STATES = 800_000


def solve(solver, level):
    """(par, states, one-choice moves) from the solver, or None when it finds no fewest moves."""
    with tempfile.NamedTemporaryFile("w", suffix=".json", delete=False) as f:
        json.dump(level, f)
        name = f.name
    try:
        r = subprocess.run([solver, "--shortest", "--max-states", str(SEARCH_STATES), name],
                           capture_output=True, text=True)
    finally:
        os.unlink(name)
    m = re.search(r": (\d+) moves, (\d+) states, \d+ first choices, (\d+) one-choice moves", r.stdout)
    if r.returncode != 0 or not m:
        return None
    return int(m.group(1)), int(m.group(2)), int(m.group(3))


def rating(states, one_choice, par, overlap):
    """0..100 from the search effort, the share of moves with one safe choice and the overlap."""
    effort = min(1.0, math.log10(1 + states) / 6)
    forced = one_choice / max(1, par)
    return round(100 * (0.55 * effort + 0.2 * forced + 0.25 * overlap), 1)


def plays_through(game, settings, family, n):
    with tempfile.TemporaryDirectory() as data:
        r = subprocess.run([game, "--headless", "--autoplay", "--one", "--frames", "40000", "--size", "270x480",
                            "--level", f"{family.lower()}:{n}", "--data-dir", data, "--seed", "1",
                            "--settings", settings], capture_output=True, text=True)
    return r.returncode == 0 and ": won in" in r.stdout


def dump(level):
    return json.dumps(level, indent=1) + "\n"


CANDIDATES = 10  # solved candidates rated per level


def make_level(job):
    """Finds the shipped layout of one level; its own seed makes it independent of the others."""
    family, n, seed, solver, game, settings = job
    rules = rules_for(family, n)
    rng = random.Random(f"{seed}:{family}:{n}")
    found = []
    for attempt in range(600):
        if len(found) >= (CANDIDATES * 3 // 2 if rules["hard"] else CANDIDATES):
            break
        lay = make_layout(rng, family, rules)
        if not lay:
            continue
        plates, screws, empties, hidden, free = lay
        level = to_json(plates, screws, empties, rules["timer"])
        if rules["special"] and not add_special(level, rules["special"], rng, free):
            continue
        if rules["check"]:
            level = {"set": "check", **level}
        result = solve(solver, level)
        if result is None:
            continue
        par, states, one_choice = result
        if n == 1 and par > 3 or n > 1 and par < 3:
            continue
        if rules["special"] in ("key", "brush") and n <= 5:
            # A teaching level needs its tool: without it the locked hole must matter.
            bare = json.loads(json.dumps(level))
            bare.pop("tools")
            if solve(solver, bare) is not None:
                continue
        d = rating(states, one_choice, par, overlap_of(plates, hidden))
        found.append((abs(d - rules["target"]), attempt, par, d, level))
    found.sort(key=lambda f: (f[0], f[1]))
    path = os.path.join(OUT, family, f"Level{n}.json")
    for _, _, par, d, level in found:
        head = {"par": par, "difficulty": d}
        if rules["hard"]:
            head["hard"] = True
        shipped = {**({"set": "check"} if rules["check"] else {}), "timer": level["timer"], **head,
                   **{k: v for k, v in level.items() if k not in ("set", "timer")}}
        # The physics must clear it too: play the solver's taps into the real game.
        with open(path, "w") as f:
            f.write(dump(shipped))
        if plays_through(game, settings, family, n):
            return family, n, par, d, rules["hard"], len(level["plates"]), rules["check"], rules["special"]
    return family, n, None, None, rules["hard"], rules["plates"], rules["check"], rules["special"]


# ---------------------------------------------------------------- report

def write_report(rows, count):
    lines = ["# Shipped levels", "",
             "Made by `tools/levels/make_levels.py` (see `docs/levels.md`). Difficulty is the generator's",
             "rating (0..100); hard levels are marked, each followed by a breather.", ""]
    for family in FAMILIES:
        lines += [f"## {family}", "", "| level | par | difficulty | plates | set | special | hard |",
                  "|---:|---:|---:|---:|---|---|---|"]
        for r in rows:
            if r[0] != family:
                continue
            _, n, par, d, hard, plates, check, special = r
            note = TEACH.get(n, special or "")
            lines.append(f"| {n} | {par} | {d} | {plates} | {'check' if check else 'main'} | {note} | "
                         f"{'hard' if hard else ''} |")
        lines.append("")
    with open(os.path.join(OUT, "report.md"), "w") as f:
        f.write("\n".join(lines))
    # The plot: par and difficulty across each family's levels, drawn as SVG and rasterised.
    w, h, pad = 1200, 900, 70
    svg = [f'<svg xmlns="http://www.w3.org/2000/svg" width="{w}" height="{h}" viewBox="0 0 {w} {h}">',
           f'<rect width="{w}" height="{h}" fill="#ffffff"/>']
    panel_h = (h - pad) / 2
    max_par = max([r[2] for r in rows] + [10])
    for i, family in enumerate(FAMILIES):
        top = 20 + i * panel_h
        bottom = top + panel_h - pad
        left, right = pad, w - 30
        fam = [r for r in rows if r[0] == family]
        svg.append(f'<text x="{left}" y="{top + 14}" font-family="sans-serif" font-size="20" fill="#222">'
                   f'{family}: difficulty (blue, 0..100) and par (orange, 0..{max_par} moves); hard levels red</text>')
        svg.append(f'<rect x="{left}" y="{top + 24}" width="{right - left}" height="{bottom - top - 24}" '
                   f'fill="none" stroke="#999"/>')

        def x(n):
            return left + (n - 1) * (right - left) / max(1, count - 1)

        def y(v, top_v):
            return bottom - v / top_v * (bottom - top - 34)
        for n in range(10, count + 1, 10):
            svg.append(f'<line x1="{x(n):.1f}" y1="{bottom}" x2="{x(n):.1f}" y2="{top + 24}" stroke="#eee"/>')
            svg.append(f'<text x="{x(n):.1f}" y="{bottom + 22}" font-family="sans-serif" font-size="16" '
                       f'text-anchor="middle" fill="#444">{n}</text>')
        for key, colour, top_v in ((3, "#2a6fdb", 100), (2, "#f08a24", max_par)):
            pts = " ".join(f"{x(r[1]):.1f},{y(r[key], top_v):.1f}" for r in fam)
            svg.append(f'<polyline points="{pts}" fill="none" stroke="{colour}" stroke-width="2.5"/>')
        for r in fam:
            if r[4]:
                svg.append(f'<circle cx="{x(r[1]):.1f}" cy="{y(r[3], 100):.1f}" r="6" fill="#d62828"/>')
    svg.append("</svg>")
    svg_path = os.path.join(OUT, "report.svg")
    with open(svg_path, "w") as f:
        f.write("\n".join(svg) + "\n")
    subprocess.run(["rsvg-convert", "-o", os.path.join(OUT, "report.png"), svg_path], check=True)
    os.unlink(svg_path)


def set_level_counts(count):
    """The level counts in settings.json follow the files (only those two numbers change)."""
    with open(SETTINGS) as f:
        text = f.read()
    for family in FAMILIES:
        text, n = re.subn(r'("levels":\s*\{[^}]*"' + family.lower() + r'":\s*)\d+', r"\g<1>" + str(count), text)
        if n != 1:
            raise SystemExit(f"settings.json: no levels.{family.lower()} count")
    with open(SETTINGS, "w") as f:
        f.write(text)


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--solver", default=os.path.join(ROOT, "build", "release", "tools", "solver", "screwfall_solve"))
    ap.add_argument("--game", default=os.path.join(ROOT, "build", "release", "game", "screwfall"))
    ap.add_argument("--count", type=int, default=100)
    ap.add_argument("--seed", type=int, default=20261224)
    ap.add_argument("--jobs", type=int, default=8)
    args = ap.parse_args()
    for family in FAMILIES:
        folder = os.path.join(OUT, family)
        os.makedirs(folder, exist_ok=True)
        for name in os.listdir(folder):  # levels past the new count go
            m = re.fullmatch(r"Level(\d+)\.json", name)
            if m and int(m.group(1)) > args.count:
                os.unlink(os.path.join(folder, name))
    with tempfile.TemporaryDirectory() as tmp:
        # The game checks level numbers against the counts; let it open any while the files change.
        settings = os.path.join(tmp, "settings.json")
        with open(settings, "w") as f:
            json.dump({"levels": {"strips": args.count, "shapes": args.count}}, f)
        jobs = [(family, n, args.seed, args.solver, args.game, settings)
                for family in FAMILIES for n in range(1, args.count + 1)]
        with multiprocessing.Pool(args.jobs) as pool:
            rows = []
            for row in pool.imap(make_level, jobs):
                family, n, par, d = row[:4]
                if par is None:
                    print(f"{family} {n}: no layout found", file=sys.stderr)
                    sys.exit(1)
                print(f"{family} {n}: {row[5]} plates, par {par}, difficulty {d}{' (hard)' if row[4] else ''}",
                      flush=True)
                rows.append(row)
    set_level_counts(args.count)
    write_report(rows, args.count)


if __name__ == "__main__":
    main()
