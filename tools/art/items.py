"""Hole overlays, level tools, particles, the bomb, the blast and the coin."""

import math

from svgkit import (Doc, circle, ellipse, path, g, rrect_d, circle_d, circle_rev_d, poly_d, star_pts,
                    rounded_poly_d, f, rng_for, lighten, darken)

GOLD = dict(light="#fff1a6", mid="#ffc62e", dark="#e59500", edge="#a86400")


def padlock(d, cx, cy, s=1.0, body=GOLD, shackle="#c9d2db"):
    """A padlock centred on (cx, cy); s=1 is about 72 px tall."""
    out = []
    bw, bh = 64 * s, 46 * s
    bx, by = cx - bw / 2, cy - 8 * s
    # shackle
    sr = 19 * s
    sh_d = (f"M{f(cx - sr)} {f(by + 4 * s)} V{f(by - 10 * s)} A{f(sr)} {f(sr)} 0 0 1 {f(cx + sr)} {f(by - 10 * s)}"
            f" V{f(by + 4 * s)}")
    out.append(path(sh_d, fill="none", stroke=darken(shackle, 0.45), stroke_width=13 * s, stroke_linecap="round",
                    transform=f"translate(0 {f(2 * s)})"))
    out.append(path(sh_d, fill="none", stroke=shackle, stroke_width=11 * s, stroke_linecap="round"))
    out.append(path(sh_d, fill="none", stroke="#ffffff", stroke_width=3 * s, stroke_linecap="round", opacity=0.7,
                    transform=f"translate({f(-2 * s)} {f(-1.5 * s)})"))
    # body with a darker base below
    body_d = rrect_d(bx, by, bw, bh, 12 * s)
    out.append(d.shadow(body_d, dy=6 * s, sd=3 * s, op=0.3))
    out.append(path(rrect_d(bx, by + 5 * s, bw, bh, 12 * s), fill=body["edge"]))
    out.append(path(body_d, fill=d.lin([(0, body["light"]), (0.45, body["mid"]), (1, body["dark"])])))
    out.append(d.rim(body_d, width=2 * s, op=0.9, reach=0.3))
    # keyhole
    kc = (cx, by + bh * 0.42)
    kh = (f"M{f(kc[0] - 4.5 * s)} {f(kc[1] + 3 * s)} L{f(kc[0] - 6 * s)} {f(kc[1] + 15 * s)} H{f(kc[0] + 6 * s)}"
          f" L{f(kc[0] + 4.5 * s)} {f(kc[1] + 3 * s)}Z")
    out.append(g([circle(kc[0], kc[1], 7 * s), path(kh)], fill=lighten(body["mid"], 0.5),
                 transform=f"translate(0 {f(1.5 * s)})"))
    out.append(g([circle(kc[0], kc[1], 7 * s), path(kh)], fill=darken(body["edge"], 0.35)))
    return out


def lock_icon():
    d = Doc(128, 128)
    d.add(padlock(d, 64, 70, 1.0))
    return d


def play_tri_d(cx, cy, s):
    pts = [(cx - 0.42 * s, cy - 0.55 * s), (cx + 0.62 * s, cy), (cx - 0.42 * s, cy + 0.55 * s)]
    return rounded_poly_d(pts, 0.16 * s)


def reward_icon():
    d = Doc(128, 128)
    cx, cy, r = 64, 62, 40
    d.add(d.shadow(circle_d(cx, cy, r), dy=7, sd=4, op=0.3))
    d.add(circle(cx, cy + 5, r, fill="#a8287a"))
    face = circle_d(cx, cy, r)
    d.add(path(face, fill=d.lin([(0, "#ff8fc7"), (0.5, "#f04c9a"), (1, "#d22f80")])))
    d.add(d.rim(face, width=2.2, op=0.85, reach=0.35))
    d.add(path(play_tri_d(cx + 3, cy + 2.5, 36), fill="#8c1f5e", opacity=0.5))
    d.add(path(play_tri_d(cx + 3, cy, 36), fill="#ffffff"))
    # a small sparkle to say "bonus"
    d.add(path(poly_d(star_pts(cx + 34, cy - 32, 13, 3.5, n=4)), fill="#fff6b0"))
    return d


def key():
    d = Doc(128, 128)
    parts = []
    # drawn flat along +x, then turned
    bow = circle_d(30, 64, 20) + circle_rev_d(30, 64, 8)
    shaft = rrect_d(44, 58, 66, 12, 5)
    bits = rrect_d(86, 66, 9, 17, 3) + rrect_d(100, 66, 9, 13, 3)
    shape = bow + shaft + bits
    parts.append(d.shadow(shape, dy=6, sd=3, op=0.3))
    parts.append(path(shape, fill=GOLD["edge"], transform="translate(0 4)"))
    parts.append(path(shape,
                      fill=d.lin([(0, GOLD["light"]), (0.45, GOLD["mid"]), (1, GOLD["dark"])], user=True,
                                 x1=0, y1=42, x2=0, y2=86)))
    parts.append(d.rim(shape, width=1.8, op=0.9, reach=0.25))
    parts.append(circle(23, 54, 4, fill="#ffffff", opacity=0.8))
    d.add(g(parts, transform="rotate(-35 64 64)"))
    return d


def brush():
    d = Doc(128, 128)
    parts = []
    # bristles below a wooden back, handle to the right; drawn flat then turned
    back = rrect_d(14, 40, 62, 24, 10)
    handle = rrect_d(68, 46, 48, 13, 6.5)
    bristle = []
    for i in range(9):
        x = 19 + i * 6.4
        bristle.append(path(f"M{f(x)} 62 L{f(x - 1.5)} 84", stroke="#8a96a3", stroke_width=4.2, stroke_linecap="round"))
        bristle.append(path(f"M{f(x)} 62 L{f(x - 1.5)} 84", stroke="#e6ecf2", stroke_width=1.6, stroke_linecap="round"))
    shape = back + handle
    parts.append(d.shadow(shape + rrect_d(14, 62, 60, 24, 6), dy=7, sd=3, op=0.28))
    parts.extend(bristle)
    parts.append(path(handle, fill="#7b4a22", transform="translate(0 3.5)"))
    parts.append(path(handle, fill=d.lin([(0, "#f0a860"), (1, "#b86a2c")])))
    parts.append(d.rim(handle, width=1.6, op=0.8, reach=0.4))
    parts.append(path(back, fill="#6b3d1a", transform="translate(0 4)"))
    parts.append(path(back, fill=d.lin([(0, "#e09550"), (1, "#a65c24")])))
    parts.append(d.rim(back, width=1.8, op=0.85, reach=0.4))
    parts.append(circle(108, 52.5, 2.6, fill="#5a3214"))
    d.add(g(parts, transform="rotate(-25 64 64) translate(-2 -2)"))
    return d


def dust():
    d = Doc(64, 64)
    rng = rng_for("dust")
    puffs = [(32, 34, 16), (22, 30, 11), (42, 29, 12), (30, 22, 11), (40, 40, 10), (22, 40, 9)]
    shapes = [circle(x, y, r) for x, y, r in puffs]
    d.add(g(shapes, fill="#c9b9a3", opacity=0.55, transform="translate(0 3)", filter=d.blur(2.5)))
    d.add(g(shapes, fill=d.rad([(0, "#fffaf0"), (1, "#e4d7c4")], user=True, cx=28, cy=24, r=28),
            opacity=0.9, filter=d.blur(1.2)))
    return d


def spark():
    d = Doc(64, 64)
    d.add(circle(32, 32, 22, fill=d.rad([(0, "#fff6b0", 0.8), (1, "#ffb020", 0)])))
    d.add(path(rounded_poly_d(star_pts(32, 32, 28, 6, n=4), 2), fill="#ffd54a"))
    d.add(path(rounded_poly_d(star_pts(32, 32, 20, 4, n=4), 1.5), fill="#ffffff"))
    return d


def bomb():
    d = Doc(128, 128)
    cx, cy, r = 64, 68, 37
    body = circle_d(cx, cy, r)
    d.add(d.shadow(body, dy=7, sd=4, op=0.3))
    # fuse
    fuse = f"M{cx + 16} {cy - 32} C{cx + 22} {cy - 48} {cx + 34} {cy - 52} {cx + 38} {cy - 44}"
    d.add(path(fuse, fill="none", stroke="#6b4a2a", stroke_width=6, stroke_linecap="round"))
    d.add(path(fuse, fill="none", stroke="#c69a62", stroke_width=2.5, stroke_linecap="round",
               stroke_dasharray="4 4"))
    d.add(circle(cx, cy, r, fill=d.rad([(0, "#6b7590"), (0.35, "#343b4f"), (1, "#141823")],
                                       cx=0.4, cy=0.35, r=0.75, fx=0.33, fy=0.27)))
    d.add(d.rim(body, width=1.6, op=0.55, reach=0.3))
    # cap
    cap = rrect_d(cx + 4, cy - 44, 22, 14, 4)
    d.add(g([path(cap, fill="#262b38", transform="translate(0 3)"),
             path(cap, fill=d.lin([(0, "#9aa4b6"), (1, "#4b5366")]))],
            transform=f"rotate(35 {cx + 15} {cy - 37})"))
    d.add(ellipse(cx - 14, cy - 16, 10, 6, fill="#ffffff", opacity=0.55, filter=d.blur(1.5),
                  transform=f"rotate(-40 {cx - 14} {cy - 16})"))
    # spark on the fuse end
    sx, sy = cx + 38, cy - 45
    d.add(circle(sx, sy, 13, fill=d.rad([(0, "#fff3a0", 0.95), (0.5, "#ffa52e", 0.6), (1, "#ff6a00", 0)])))
    d.add(path(poly_d(star_pts(sx, sy, 11, 3, n=4, rot=-45)), fill="#fff7c8"))
    return d


def blast():
    d = Doc(256, 256)
    c = 128
    rng = rng_for("blast")
    d.add(circle(c, c, 124, fill=d.rad([(0, "#fff6b0", 0), (0.42, "#fff6b0", 0.05), (0.62, "#ffe36a", 0.85),
                                        (0.78, "#ff9a2e", 0.8), (0.92, "#ff5a1f", 0.35), (1, "#ff5a1f", 0)])))
    pts = []
    for i in range(24):
        a = math.radians(i * 15 + rng.uniform(-4, 4))
        rr = (118 if i % 2 == 0 else 86) + rng.uniform(-6, 6)
        pts.append((c + rr * math.cos(a), c + rr * math.sin(a)))
    inner = circle_d(c, c, 64)
    d.add(path(rounded_poly_d(pts, 6) + inner, fill="#ff8a2a", fill_rule="evenodd", opacity=0.55))
    d.add(circle(c, c, 80, fill="none", stroke="#fff7d0", stroke_width=10, opacity=0.9, filter=d.blur(2)))
    for i in range(8):
        a = math.radians(i * 45 + 20)
        x, y = c + 102 * math.cos(a), c + 102 * math.sin(a)
        d.add(circle(x, y, rng.uniform(5, 8), fill="#fff3a0", opacity=0.9))
    return d


def coin_art(d, cx, cy, r):
    out = []
    face = circle_d(cx, cy, r)
    out.append(d.shadow(face, dy=0.16 * r, sd=0.08 * r, op=0.3))
    out.append(circle(cx, cy + 0.11 * r, r, fill=GOLD["edge"]))
    out.append(path(face, fill=d.lin([(0, "#ffe680"), (0.5, GOLD["mid"]), (1, GOLD["dark"])])))
    out.append(circle(cx, cy, r * 0.78, fill=d.lin([(0, GOLD["dark"]), (1, "#ffe27a")])))
    out.append(circle(cx, cy + 0.03 * r, r * 0.72, fill=d.lin([(0, "#ffe88a"), (1, GOLD["mid"])])))
    star = rounded_poly_d(star_pts(cx, cy + 0.02 * r, r * 0.46, r * 0.2), r * 0.05)
    out.append(path(star, fill="#fff6c4", transform=f"translate(0 {f(0.05 * r)})"))
    out.append(path(star, fill=GOLD["dark"]))
    out.append(d.rim(face, width=0.05 * r, op=0.95, reach=0.4))
    out.append(ellipse(cx - 0.45 * r, cy - 0.45 * r, 0.22 * r, 0.1 * r, fill="#ffffff", opacity=0.8,
                       transform=f"rotate(-45 {f(cx - 0.45 * r)} {f(cy - 0.45 * r)})"))
    return out


def coin():
    d = Doc(128, 128)
    d.add(coin_art(d, 64, 60, 46))
    return d


def build(out):
    lock_icon().save(f"{out}/lock_icon.svg")
    reward_icon().save(f"{out}/reward_icon.svg")
    key().save(f"{out}/key.svg")
    brush().save(f"{out}/brush.svg")
    dust().save(f"{out}/dust.svg")
    spark().save(f"{out}/spark.svg")
    bomb().save(f"{out}/bomb.svg")
    blast().save(f"{out}/blast.svg")
    coin().save(f"{out}/coin.svg")
