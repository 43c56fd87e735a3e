"""Board slabs (1000x1200) and screen backgrounds (1080x1920)."""

import math

from svgkit import (Doc, circle, ellipse, rect, path, g, rrect_d, f, rng_for, darken,
                    poly_d, star_pts)


def crescent_d(ax, ay, ar, bx, by, br):
    """Circle A with circle B bitten out of it (B must cut A's edge twice)."""
    dx, dy = bx - ax, by - ay
    dd = math.hypot(dx, dy)
    a = (ar * ar - br * br + dd * dd) / (2 * dd)
    h = math.sqrt(ar * ar - a * a)
    mx, my = ax + a * dx / dd, ay + a * dy / dd
    p1 = (mx + h * dy / dd, my - h * dx / dd)
    p2 = (mx - h * dy / dd, my + h * dx / dd)
    return (f"M{f(p1[0])} {f(p1[1])}A{f(ar)} {f(ar)} 0 1 0 {f(p2[0])} {f(p2[1])}"
            f"A{f(br)} {f(br)} 0 0 1 {f(p1[0])} {f(p1[1])}Z")

BW, BH, BR, BASE = 1000, 1200, 64, 18


# Face colours of each board skin: top and bottom of the slab, and its edge.
BOARD_FACES = {
    "slate": ("#4d586b", "#3a4354", "#262c38"),
    "wood": ("#c98c52", "#b3743e", "#7a4a22"),
    "steel": ("#a9b4c0", "#7f8b99", "#525c68"),
    "mint": ("#6fc9ae", "#4fae93", "#2f7f69"),
    "plum": ("#6c4c8e", "#51386e", "#33224a"),
    "sand": ("#e6cf9f", "#cfb07a", "#9c7d4a"),
    "ocean": ("#4f97dc", "#3474b8", "#1f4c80"),
    "rose": ("#e996b0", "#d06d8c", "#94405e"),
    "carbon": ("#3b4048", "#262a30", "#121418"),
}


def slab(d, top, bottom, edge):
    """The rounded slab: darker base, face gradient, rim on top. Returns the face clip."""
    face_d = rrect_d(0, 0, BW, BH - BASE, BR)
    d.add(path(rrect_d(0, BASE, BW, BH - BASE, BR), fill=edge))
    d.add(path(face_d, fill=d.lin([(0, top), (1, bottom)])))
    return face_d, d.clip(path(face_d))


def finish(d, face_d, inset_col="#ffffff", inset_op=0.10):
    # faint inner bevel line and the light rim along the top
    d.add(path(rrect_d(22, 22, BW - 44, BH - BASE - 44, BR - 22), fill="none", stroke=inset_col,
               stroke_width=3, opacity=inset_op))
    d.add(path(rrect_d(25, 25, BW - 50, BH - BASE - 50, BR - 25), fill="none", stroke="#000",
               stroke_width=2, opacity=inset_op * 0.8))
    d.add(d.rim(face_d, width=3, op=0.55, reach=0.06))
    # gentle light from the top
    d.add(path(face_d, fill=d.rad([(0, "#ffffff", 0.12), (1, "#ffffff", 0)], cx=0.5, cy=0.0, r=0.9)))


def board_slate():
    d = Doc(BW, BH)
    rng = rng_for("slate")
    face_d, clip = slab(d, *BOARD_FACES["slate"])
    parts = []
    for i in range(6):
        y = rng.uniform(-100, BH)
        h = rng.uniform(60, 180)
        parts.append(path(f"M-50 {f(y)} L{BW + 50} {f(y - 260)} L{BW + 50} {f(y - 260 + h)} L-50 {f(y + h)}Z",
                          fill="#ffffff" if i % 2 else "#000000", opacity=0.035))
    for i in range(160):
        parts.append(circle(rng.uniform(0, BW), rng.uniform(0, BH), rng.uniform(1.5, 4),
                            fill="#ffffff" if rng.random() < 0.5 else "#10141c", opacity=rng.uniform(0.05, 0.12)))
    d.add(g(parts, clip_path=clip))
    finish(d, face_d)
    return d


def board_wood():
    d = Doc(BW, BH)
    rng = rng_for("wood")
    face_d, clip = slab(d, *BOARD_FACES["wood"])
    parts = []
    plank_h = (BH - BASE) / 5
    for i in range(5):
        y0 = i * plank_h
        tone = ["#000000", "#ffffff"][i % 2]
        parts.append(rect(-10, y0, BW + 20, plank_h, fill=tone, opacity=0.03 + 0.02 * rng.random()))
        for k in range(7):
            yy = y0 + rng.uniform(12, plank_h - 12)
            amp = rng.uniform(3, 9)
            ph = rng.uniform(0, 6.28)
            pts = []
            for x in range(-20, BW + 40, 40):
                pts.append(f"{x} {f(yy + amp * math.sin(x / rng.uniform(90, 160) + ph))}")
            parts.append(path("M" + " L".join(pts), fill="none", stroke="#5e3412",
                              stroke_width=rng.uniform(2, 4), opacity=0.10, stroke_linecap="round"))
        if i > 0:
            parts.append(rect(-10, y0 - 3, BW + 20, 4, fill="#4a2a10", opacity=0.35))
            parts.append(rect(-10, y0 + 1, BW + 20, 3, fill="#ffe0b8", opacity=0.25))
        # a knot in some planks
        if i in (1, 3, 4):
            kx, ky = rng.uniform(120, BW - 120), y0 + plank_h * rng.uniform(0.35, 0.65)
            for j, rr in enumerate((34, 22, 11)):
                parts.append(ellipse(kx, ky, rr * 1.8, rr * 0.75, fill="none", stroke="#5e3412",
                                     stroke_width=3, opacity=0.12 + 0.05 * j))
    d.add(g(parts, clip_path=clip))
    finish(d, face_d, inset_op=0.08)
    return d


def board_steel():
    d = Doc(BW, BH)
    rng = rng_for("steel")
    face_d, clip = slab(d, *BOARD_FACES["steel"])
    parts = []
    for i in range(120):
        y = rng.uniform(0, BH)
        x = rng.uniform(-200, BW)
        parts.append(rect(x, y, rng.uniform(150, 600), rng.uniform(1, 2.5),
                          fill="#ffffff" if rng.random() < 0.6 else "#3a424c", opacity=rng.uniform(0.06, 0.14)))
    # a broad sheen band
    parts.append(path(f"M0 {BH * 0.15} L{BW} {BH * 0.05} L{BW} {BH * 0.32} L0 {BH * 0.42}Z",
                      fill="#ffffff", opacity=0.07))
    d.add(g(parts, clip_path=clip))
    finish(d, face_d, inset_op=0.18)
    for x, y in ((60, 60), (BW - 60, 60), (60, BH - BASE - 60), (BW - 60, BH - BASE - 60)):
        d.add(circle(x, y + 3, 16, fill="#000", opacity=0.25))
        d.add(circle(x, y, 15, fill=d.rad([(0, "#f2f5f8"), (1, "#7d8894")], fx=0.35, fy=0.3)))
        d.add(circle(x - 4, y - 5, 4, fill="#fff", opacity=0.8))
    return d


def board_pattern(name, top, bottom, edge, motif):
    d = Doc(BW, BH)
    face_d, clip = slab(d, top, bottom, edge)
    parts = []
    if motif == "dots":
        for j in range(14):
            for i in range(12):
                x = 45 + i * 84 + (42 if j % 2 else 0)
                y = 45 + j * 84
                parts.append(circle(x, y, 6, fill="#ffffff", opacity=0.09))
    elif motif == "diamonds":
        for j in range(-1, 13):
            for i in range(-1, 12):
                x = i * 100 + (50 if j % 2 else 0)
                y = j * 100
                parts.append(path(f"M{x} {y - 40} L{x + 40} {y} L{x} {y + 40} L{x - 40} {y}Z",
                                  fill="#ffffff", opacity=0.035))
    elif motif == "waves":
        for j in range(-1, 16):
            y0 = j * 82
            pts = [f"{x} {f(y0 + 16 * math.sin(x / 70))}" for x in range(-40, BW + 81, 20)]
            parts.append(path("M" + " L".join(pts), fill="none", stroke="#ffffff", stroke_width=10,
                              opacity=0.07 if j % 2 else 0.04, stroke_linecap="round"))
    elif motif == "grid":
        for i in range(1, 12):
            parts.append(rect(i * 84 - 1.5, -10, 3, BH + 20, fill="#ffffff", opacity=0.08))
        for j in range(1, 14):
            parts.append(rect(-10, j * 84 - 1.5, BW + 20, 3, fill="#ffffff", opacity=0.08))
        for j in range(14):
            for i in range(12):
                if (i + j) % 3 == 0:
                    parts.append(rect(i * 84 + 12, j * 84 + 12, 60, 60, rx=10, fill="#ffffff", opacity=0.05))
    elif motif == "weave":
        # carbon fibre: short lit and dark strokes alternating in a twill
        for j in range(30):
            for i in range(26):
                x, y = i * 40, j * 40
                lit = (i + j) % 2 == 0
                if lit:
                    parts.append(rect(x + 4, y + 14, 32, 12, rx=6, fill="#ffffff", opacity=0.06))
                else:
                    parts.append(rect(x + 14, y + 4, 12, 32, rx=6, fill="#000000", opacity=0.22))
        parts.append(path(f"M0 {BH * 0.1} L{BW} {BH * 0.0} L{BW} {BH * 0.22} L0 {BH * 0.32}Z",
                          fill="#ffffff", opacity=0.05))
    elif motif == "speckle":
        rng = rng_for(name)
        for i in range(220):
            parts.append(circle(rng.uniform(0, BW), rng.uniform(0, BH), rng.uniform(1.5, 4.5),
                                fill=darken(bottom, 0.35), opacity=rng.uniform(0.08, 0.2)))
    d.add(g(parts, clip_path=clip))
    finish(d, face_d, inset_op=0.14)
    return d


# ---------------------------------------------------------------- backgrounds

W, H = 1080, 1920


def glow(d, cx, cy, rx, ry, color, op):
    return ellipse(cx, cy, rx, ry, fill=d.rad([(0, color, op), (0.6, color, op * 0.45), (1, color, 0)]))


def cloud(d, cx, cy, s, op=0.8, color="#ffffff"):
    bumps = [(-1.0, 0.15, 0.55), (-0.45, -0.2, 0.7), (0.2, -0.35, 0.8), (0.8, -0.05, 0.6),
             (1.25, 0.2, 0.45), (0.1, 0.2, 0.65)]
    shapes = [circle(cx + bx * s, cy + by * s, br * s) for bx, by, br in bumps]
    shapes.append(rect(cx - 1.1 * s, cy, 2.4 * s, 0.55 * s, rx=0.27 * s))
    return g(shapes, fill=color, opacity=op, filter=d.blur(s * 0.12))


def background(name):
    d = Doc(W, H)
    rng = rng_for("bg-" + name)
    if name == "sky":
        d.add(rect(0, 0, W, H, fill=d.lin([(0, "#3f9ff0"), (0.55, "#86c8fb"), (1, "#cfeeff")])))
        d.add(glow(d, 900, 260, 520, 520, "#fff6c8", 0.55))
        d.add(cloud(d, 250, 420, 170, 0.75))
        d.add(cloud(d, 860, 900, 140, 0.55))
        d.add(cloud(d, 180, 1350, 200, 0.5))
        d.add(cloud(d, 820, 1700, 220, 0.6))
    elif name == "mint":
        d.add(rect(0, 0, W, H, fill=d.lin([(0, "#bff3df"), (0.5, "#86dcc0"), (1, "#4fbf9f")])))
        d.add(glow(d, 150, 300, 600, 600, "#ffffff", 0.45))
        d.add(glow(d, 1000, 900, 520, 640, "#d7fff0", 0.4))
        d.add(glow(d, 200, 1600, 640, 520, "#2aa386", 0.35))
        d.add(glow(d, 950, 1850, 500, 400, "#ffffff", 0.25))
        for x, y, r in ((820, 420, 150), (260, 1000, 110), (900, 1350, 190)):
            d.add(circle(x, y, r, fill="#ffffff", opacity=0.13, filter=d.blur(r * 0.3)))
    elif name == "sunset":
        d.add(rect(0, 0, W, H, fill=d.lin([(0, "#5b4bc4"), (0.4, "#d76aa8"), (0.72, "#ff9a7a"), (1, "#ffd08a")])))
        d.add(glow(d, 540, 1480, 700, 520, "#fff1b0", 0.7))
        d.add(circle(540, 1460, 170, fill="#fff3c4", opacity=0.55, filter=d.blur(30)))
        hills = [(1580, "#c0577f", 0.55), (1700, "#9c4a86", 0.6), (1820, "#6e3b80", 0.65)]
        for base, col, op in hills:
            pts = [f"-80 {H + 80}", f"-80 {base}"]
            ph = rng.uniform(0, 6)
            for x in range(-80, W + 161, 80):
                pts.append(f"{x} {f(base - 60 * math.sin(x / 260 + ph) - 30)}")
            pts.append(f"{W + 80} {H + 80}")
            d.add(path("M" + " L".join(pts) + "Z", opacity=op,
                       fill=d.lin([(0, col), (1, darken(col, 0.25))], user=True, x1=0, y1=base - 120, x2=0, y2=H)))
        d.add(glow(d, 150, 250, 500, 400, "#9f8cff", 0.4))
        d.add(cloud(d, 830, 520, 150, 0.25, "#ffd6e8"))
    elif name == "night":
        d.add(rect(0, 0, W, H, fill=d.lin([(0, "#0d1633"), (0.6, "#1f2d66"), (1, "#35428a")])))
        d.add(glow(d, 820, 330, 460, 460, "#9fb6ff", 0.35))
        d.add(path(crescent_d(820, 330, 85, 855, 305, 78), fill="#f6f3dc", opacity=0.95))
        d.add(glow(d, 150, 1200, 620, 520, "#6a4fc9", 0.35))
        d.add(glow(d, 950, 1650, 600, 520, "#2d7fc9", 0.3))
        stars = []
        for i in range(70):
            x, y = rng.uniform(20, W - 20), rng.uniform(20, H * 0.75)
            r = rng.choice((2, 2, 2.5, 3, 4))
            stars.append(circle(x, y, r, fill="#ffffff", opacity=rng.uniform(0.35, 0.9)))
        d.add(g(stars))
        for i in range(6):
            x, y = rng.uniform(60, W - 60), rng.uniform(80, H * 0.6)
            d.add(glow(d, x, y, 26, 26, "#ffffff", 0.35))
            d.add(path(poly_d(star_pts(x, y, 16, 3, n=4)), fill="#ffffff", opacity=0.9))
    elif name == "candy":
        d.add(rect(0, 0, W, H, fill=d.lin([(0, "#ffd3ea"), (0.5, "#f4c2f0"), (1, "#c9b8ff")])))
        d.add(glow(d, 900, 250, 560, 560, "#ffffff", 0.5))
        d.add(glow(d, 120, 900, 520, 620, "#ff9fd0", 0.35))
        d.add(glow(d, 950, 1550, 560, 560, "#a3d8ff", 0.35))
        for i in range(9):
            x, y, r = rng.uniform(80, W - 80), rng.uniform(150, H - 150), rng.uniform(40, 120)
            d.add(g([circle(x, y, r, fill="#ffffff", opacity=0.12),
                     circle(x, y, r, fill="none", stroke="#ffffff", stroke_width=r * 0.06, opacity=0.4),
                     path(f"M{f(x - r * 0.7)} {f(y - r * 0.1)} A{f(r * 0.7)} {f(r * 0.7)} 0 0 1 {f(x - r * 0.1)} {f(y - r * 0.7)}",
                          fill="none", stroke="#ffffff", stroke_width=r * 0.1, stroke_linecap="round", opacity=0.6)],
                    filter=d.blur(r * 0.04)))
    elif name == "wood":
        d.add(rect(0, 0, W, H, fill=d.lin([(0, "#d9a06a"), (0.5, "#bd8150"), (1, "#8f5a31")])))
        planks = []
        pw = W / 5
        for i in range(5):
            x = i * pw
            planks.append(rect(x, -20, pw, H + 40, fill="#ffffff" if i % 2 else "#000000",
                               opacity=0.05 + 0.02 * rng.random()))
            if i:
                planks.append(rect(x - 3, -20, 4, H + 40, fill="#4a2a10", opacity=0.22))
                planks.append(rect(x + 1, -20, 3, H + 40, fill="#ffe6c4", opacity=0.18))
            for k in range(5):
                xx = x + rng.uniform(20, pw - 20)
                ph, amp = rng.uniform(0, 6), rng.uniform(6, 14)
                pts = [f"{f(xx + amp * math.sin(y / 220 + ph))} {y}" for y in range(-40, H + 80, 80)]
                planks.append(path("M" + " L".join(pts), fill="none", stroke="#5e3412", stroke_width=4,
                                   opacity=0.06))
        d.add(g(planks))
        d.add(glow(d, 540, 600, 900, 900, "#ffe6c4", 0.35))
        d.add(glow(d, 200, 1700, 600, 400, "#5a3318", 0.25))
    elif name == "ocean":
        d.add(rect(0, 0, W, H, fill=d.lin([(0, "#7fe0f0"), (0.35, "#2ea3d8"), (1, "#0d4a86")])))
        d.add(glow(d, 540, 0, 900, 500, "#ffffff", 0.45))
        rays = []
        for x0, w0 in ((120, 90), (380, 60), (610, 110), (880, 70)):
            rays.append(path(f"M{x0} -20 L{x0 + w0} -20 L{x0 + w0 * 3 + 160} {H * 0.75} L{x0 + 60} {H * 0.75}Z"))
        d.add(g(rays, filter=d.blur(18),
                fill=d.lin([(0, "#ffffff", 0.1), (0.7, "#ffffff", 0.03), (1, "#ffffff", 0)], user=True,
                           x1=0, y1=0, x2=0, y2=H * 0.75)))
        d.add(glow(d, 160, 1500, 560, 420, "#0a3a70", 0.4))
        d.add(glow(d, 950, 1150, 420, 520, "#5fd6e8", 0.25))
        for i in range(16):
            x, y, r = rng.uniform(60, W - 60), rng.uniform(300, H - 100), rng.uniform(10, 46)
            d.add(circle(x, y, r, fill="#ffffff", opacity=0.08, stroke="#ffffff", stroke_width=max(2, r * 0.12)))
            d.add(circle(x - r * 0.35, y - r * 0.35, r * 0.22, fill="#ffffff", opacity=0.45))
    elif name == "meadow":
        d.add(rect(0, 0, W, H, fill=d.lin([(0, "#8fd3ff"), (0.5, "#d8f3ff"), (1, "#eaffd8")])))
        d.add(glow(d, 200, 260, 520, 520, "#fff6c8", 0.6))
        d.add(cloud(d, 780, 380, 150, 0.7))
        d.add(cloud(d, 260, 760, 110, 0.5))
        hills = [(1250, "#9ddc72", 0.9), (1450, "#7cc85a", 0.95), (1680, "#5aa844", 1.0)]
        for base, col, op in hills:
            pts = [f"-80 {H + 80}", f"-80 {base}"]
            ph = rng.uniform(0, 6)
            for x in range(-80, W + 161, 80):
                pts.append(f"{x} {f(base - 70 * math.sin(x / 300 + ph) - 40)}")
            pts.append(f"{W + 80} {H + 80}")
            d.add(path("M" + " L".join(pts) + "Z", opacity=op,
                       fill=d.lin([(0, col), (1, darken(col, 0.2))], user=True, x1=0, y1=base - 120, x2=0, y2=H)))
        flowers = []
        for i in range(40):
            x, y = rng.uniform(20, W - 20), rng.uniform(1350, H - 30)
            col = rng.choice(("#ffffff", "#ffe36b", "#ff9fc7"))
            flowers.append(circle(x, y, rng.uniform(5, 10), fill=col, opacity=0.85))
        d.add(g(flowers, filter=d.blur(1.5)))
    elif name == "autumn":
        d.add(rect(0, 0, W, H, fill=d.lin([(0, "#ffd98a"), (0.5, "#f59a4a"), (1, "#b9482a")])))
        d.add(glow(d, 820, 320, 560, 560, "#fff1c4", 0.55))
        d.add(glow(d, 150, 1400, 620, 560, "#8c2f1c", 0.35))
        for i in range(14):
            x, y = rng.uniform(40, W - 40), rng.uniform(120, H - 120)
            rr = rng.uniform(30, 70)
            col = rng.choice(("#ffb347", "#e8602c", "#c43d22", "#ffd36b"))
            rot = rng.uniform(0, 180)
            d.add(g([ellipse(x, y, rr, rr * 0.48, fill=col, opacity=0.55),
                     path(f"M{f(x - rr * 0.9)} {f(y)} L{f(x + rr * 0.9)} {f(y)}", stroke="#7a2a14",
                          stroke_width=3, opacity=0.3)],
                    transform=f"rotate({f(rot)} {f(x)} {f(y)})", filter=d.blur(rr * 0.05)))
    # soft vignette, the same on every background
    d.add(rect(0, 0, W, H, fill=d.rad([(0, "#000000", 0), (0.7, "#000000", 0), (1, "#000000", 0.18)],
                                      r=0.75)))
    return d


BOARDS = ["slate", "wood", "steel", "mint", "plum", "sand", "ocean", "rose", "carbon"]
BACKGROUNDS = ["sky", "mint", "sunset", "night", "candy", "wood", "ocean", "meadow", "autumn"]


def build(out):
    board_slate().save(f"{out}/board_slate.svg")
    board_wood().save(f"{out}/board_wood.svg")
    board_steel().save(f"{out}/board_steel.svg")
    board_pattern("mint", *BOARD_FACES["mint"], "dots").save(f"{out}/board_mint.svg")
    board_pattern("plum", *BOARD_FACES["plum"], "diamonds").save(f"{out}/board_plum.svg")
    board_pattern("sand", *BOARD_FACES["sand"], "speckle").save(f"{out}/board_sand.svg")
    board_pattern("ocean", *BOARD_FACES["ocean"], "waves").save(f"{out}/board_ocean.svg")
    board_pattern("rose", *BOARD_FACES["rose"], "grid").save(f"{out}/board_rose.svg")
    board_pattern("carbon", *BOARD_FACES["carbon"], "weave").save(f"{out}/board_carbon.svg")
    for b in BACKGROUNDS:
        background(b).save(f"{out}/bg_{b}.svg")
