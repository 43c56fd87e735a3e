"""White interface glyphs, 128x128, with a soft dark drop under them.

Every glyph is drawn with currentColor, so the same shapes give the white
glyph and its shadow. Inner details are real cut-outs (even-odd paths or gaps),
never painted on, so the glyph stays one colour over any button.
"""

import math

from svgkit import (Doc, circle, path, g, rrect_d, circle_d, circle_rev_d, star_pts, rounded_poly_d,
                    smooth_closed_d, f)

W = "currentColor"


def stroke(d, width, **kw):
    return path(d, fill="none", stroke=W, stroke_width=width, stroke_linecap="round",
                stroke_linejoin="round", **kw)


def fill(d, **kw):
    return path(d, fill=W, **kw)


def eo(d, **kw):
    return path(d, fill=W, fill_rule="evenodd", **kw)


def rot(items, a, cx=64, cy=64):
    return g(items, transform=f"rotate({f(a)} {f(cx)} {f(cy)})")


def arc_pt(cx, cy, r, deg):
    a = math.radians(deg)
    return cx + r * math.cos(a), cy + r * math.sin(a)


def glyph_bomb():
    cx, cy = 58, 72
    spark = rounded_poly_d(star_pts(98, 28, 15, 4.5, n=4), 1.5)
    return [eo(circle_d(cx, cy, 32) + circle_d(cx - 12, cy - 12, 6)),
            g([fill(rrect_d(cx + 10, cy - 40, 20, 16, 4))], transform=f"rotate(40 {cx + 20} {cy - 32})"),
            stroke(f"M{cx + 24} {cy - 40} Q{cx + 30} {cy - 56} {cx + 38} {cy - 46}", 6),
            fill(spark)]


def glyph_screw():
    # side view, drawn upright and then tilted: head with a slot, ridged shank, point
    head = rrect_d(32, 10, 64, 26, 11) + rrect_d(59, 10, 10, 15, 2)
    shank = rounded_poly_d([(52, 32), (76, 32), (76, 88), (64, 116), (52, 88)], 3)
    ridges = [stroke(f"M50 {y + 6} L78 {y - 6}", 8) for y in (50, 64, 78)]
    return [rot([eo(head), fill(shank)] + ridges, 40)]


def glyph_plate():
    body = rrect_d(14, 46, 100, 36, 18)
    holes = circle_rev_d(33, 64, 8) + circle_rev_d(95, 64, 8)
    return [rot([fill(body + holes)], -22)]


def glyph_timer():
    cx, cy, r = 64, 70, 36
    hand = f"M{cx} {cy} L{cx} {cy - 22}"
    return [eo(circle_d(cx, cy, r + 7) + circle_d(cx, cy, r - 3)),
            fill(rrect_d(52, 12, 24, 12, 5)),
            fill(rrect_d(60, 20, 8, 12, 2)),
            g([fill(rrect_d(96, 24, 10, 16, 4))], transform="rotate(45 101 32)"),
            stroke(hand, 9), stroke(f"M{cx} {cy} L{cx + 15} {cy + 8}", 9),
            circle(cx, cy, 7, fill=W)]


def gear_d(cx, cy, ro, ri, teeth=8, hole=14):
    pts = []
    n = teeth * 4
    for i in range(n):
        a = 360 * i / n - 90 + 360 / teeth / 8
        r = ro if (i % 4) in (0, 1) else ri
        pts.append(arc_pt(cx, cy, r, a))
    return rounded_poly_d(pts, 4) + circle_rev_d(cx, cy, hole)


def glyph_gear():
    return [fill(gear_d(64, 64, 50, 38, 8, 15))]


def glyph_home():
    roof = rounded_poly_d([(64, 14), (114, 60), (14, 60)], 8)
    return [fill(roof), eo(rrect_d(28, 50, 72, 62, 8) + rrect_d(54, 78, 20, 38, 7)),
            fill(rrect_d(84, 20, 12, 26, 3))]


def glyph_pause():
    return [fill(rrect_d(32, 22, 24, 84, 10)), fill(rrect_d(72, 22, 24, 84, 10))]


def glyph_retry():
    cx, cy, r = 64, 66, 38
    a0, a1 = -30, 240          # clockwise from a0 to a1
    p0, p1 = arc_pt(cx, cy, r, a0), arc_pt(cx, cy, r, a1)
    arc = f"M{f(p0[0])} {f(p0[1])} A{r} {r} 0 1 1 {f(p1[0])} {f(p1[1])}"
    a = math.radians(a1)
    t = (-math.sin(a), math.cos(a))          # direction of travel
    n = (math.cos(a), math.sin(a))           # outward
    base = (p1[0] - t[0] * 4, p1[1] - t[1] * 4)
    head = [(p1[0] + t[0] * 24, p1[1] + t[1] * 24),
            (base[0] + n[0] * 22, base[1] + n[1] * 22),
            (base[0] - n[0] * 22, base[1] - n[1] * 22)]
    return [stroke(arc, 15), fill(rounded_poly_d(head, 4))]


def glyph_next():
    tri = rounded_poly_d([(24, 22), (88, 64), (24, 106)], 10)
    return [fill(tri), fill(rrect_d(86, 22, 18, 84, 8))]


def glyph_back():
    return [stroke("M104 64 H32", 18), stroke("M62 30 L28 64 L62 98", 18)]


def glyph_video():
    body = rrect_d(12, 34, 76, 60, 14)
    lens = rounded_poly_d([(84, 64), (116, 40), (116, 88)], 6)
    play = rounded_poly_d([(40, 50), (62, 64), (40, 78)], 3)
    return [eo(body + play), fill(lens)]


def glyph_close():
    return [stroke("M32 32 L96 96", 20), stroke("M96 32 L32 96", 20)]


def glyph_sound():
    spk = rounded_poly_d([(14, 48), (38, 48), (66, 22), (66, 106), (38, 80), (14, 80)], 6)
    w1 = f"M80 46 A24 24 0 0 1 80 82"
    w2 = f"M92 30 A42 42 0 0 1 92 98"
    return [fill(spk), stroke(w1, 10), stroke(w2, 10)]


def glyph_music():
    beam = rounded_poly_d([(46, 26), (104, 14), (104, 32), (46, 44)], 4)
    return [fill(beam), stroke("M50 36 V92", 10), stroke("M100 24 V80", 10),
            g([path(circle_d(38, 94, 14), fill=W)], transform="rotate(-20 38 94)"),
            g([path(circle_d(88, 82, 14), fill=W)], transform="rotate(-20 88 82)")]


def glyph_off_mark():
    line = "M26 26 L102 102"
    return [path(line, fill="none", stroke="#000000", stroke_opacity=0.45, stroke_width=26,
                 stroke_linecap="round"), stroke(line, 14)]


def glyph_check():
    return [stroke("M24 66 L52 94 L106 36", 22)]


def glyph_padlock():
    body = rrect_d(24, 54, 80, 60, 14)
    keyhole = circle_d(64, 78, 9) + rrect_d(59, 80, 10, 20, 4)
    return [stroke("M40 58 V44 A24 24 0 0 1 88 44 V58", 14),
            path(body + keyhole, fill=W, fill_rule="evenodd")]


def glyph_star():
    return [fill(rounded_poly_d(star_pts(64, 68, 54, 24), 7))]


def glyph_gift():
    lid = rrect_d(14, 44, 100, 24, 7)
    box = rrect_d(22, 72, 84, 44, 7)
    gap = rrect_d(58, 40, 12, 80, 2)
    bow = [stroke("M64 42 C52 18 30 22 38 36 C42 42 54 42 64 42", 9),
           stroke("M64 42 C76 18 98 22 90 36 C86 42 74 42 64 42", 9)]
    return [eo(lid + gap), eo(box + gap)] + bow


def glyph_skins():
    pts = [(64, 14), (98, 20), (118, 48), (112, 82), (84, 108), (50, 114), (22, 98), (12, 66),
           (22, 36)]
    pal = smooth_closed_d(pts)
    holes = (circle_d(40, 46, 9) + circle_d(66, 34, 9) + circle_d(92, 48, 9) + circle_d(94, 76, 9)
             + circle_d(52, 86, 12))
    return [eo(pal + holes)]


def glyph_spin():
    cx, cy = 64, 68
    ring = circle_d(cx, cy, 46) + circle_d(cx, cy, 36)
    spokes = [stroke(f"M{f(arc_pt(cx, cy, 8, a)[0])} {f(arc_pt(cx, cy, 8, a)[1])} "
                     f"L{f(arc_pt(cx, cy, 32, a)[0])} {f(arc_pt(cx, cy, 32, a)[1])}", 8)
              for a in range(-90, 270, 60)]
    pointer = rounded_poly_d([(50, 6), (78, 6), (64, 30)], 5)
    return [eo(ring), circle(cx, cy, 10, fill=W)] + spokes + [fill(pointer)]


def glyph_rate():
    bubble = rrect_d(10, 14, 108, 80, 24)
    tail = rounded_poly_d([(32, 84), (60, 84), (26, 116)], 5)
    star = rounded_poly_d(star_pts(64, 56, 29, 13), 3)
    return [eo(bubble + star), fill(tail)]


def glyph_privacy():
    shield = ("M64 10 C80 20 96 24 110 24 C110 70 96 100 64 118 C32 100 18 70 18 24 "
              "C32 24 48 20 64 10Z")
    check = [(40, 62), (48, 54), (58, 66), (82, 40), (90, 48), (58, 82)]
    return [path(shield + rounded_poly_d(check, 3), fill=W, fill_rule="evenodd")]


def glyph_more():
    s, gap = 40, 14
    o = 64 - s - gap / 2
    return [fill(rrect_d(o + i * (s + gap), o + j * (s + gap), s, s, 12)) for i in range(2) for j in range(2)]


def glyph_haptics():
    # a phone with a shake line on each side
    phone = rrect_d(42, 18, 44, 92, 10) + rrect_d(50, 30, 28, 62, 4)
    return [eo(phone), circle(64, 100, 4, fill=W),
            stroke("M28 44 L18 54 L28 64 L18 74 L28 84", 7),
            stroke("M100 44 L110 54 L100 64 L110 74 L100 84", 7)]


def glyph_pattern():
    # a tile with diagonal stripes cut into it
    tile = rrect_d(18, 18, 92, 92, 16)
    cuts = "".join(rounded_poly_d([(18 + k, 110), (18 + k + 12, 110), (110, 18 + k + 12), (110, 18 + k)], 1)
                   for k in (8, 40))
    return [eo(tile + cuts)]


def glyph_relaxed():
    # an hourglass: time that runs slowly
    glass = rounded_poly_d([(34, 22), (94, 22), (70, 64), (94, 106), (34, 106), (58, 64)], 6)
    sand = rounded_poly_d([(50, 98), (78, 98), (64, 80)], 3)
    return [stroke("M26 16 H102", 10), stroke("M26 112 H102", 10),
            path(glass, fill="none", stroke=W, stroke_width=8, stroke_linejoin="round"), fill(sand)]


def glyph_hand():
    # a pointing hand, the index finger up with its tip at (46, 8)
    finger = rrect_d(36, 8, 20, 62, 10)
    palm = rounded_poly_d([(34, 56), (98, 56), (102, 84), (90, 118), (46, 118), (30, 90)], 12)
    knuckles = rrect_d(56, 46, 18, 30, 9) + rrect_d(72, 50, 18, 28, 9) + rrect_d(86, 56, 14, 24, 7)
    thumb = g([fill(rrect_d(14, 62, 36, 18, 9))], transform="rotate(35 32 71)")
    return [fill(finger), fill(palm), fill(knuckles), thumb]


GLYPHS = {
    "bomb": glyph_bomb, "screw": glyph_screw, "plate": glyph_plate, "timer": glyph_timer,
    "gear": glyph_gear, "home": glyph_home, "pause": glyph_pause, "retry": glyph_retry,
    "next": glyph_next, "video": glyph_video, "close": glyph_close, "back": glyph_back,
    "sound": glyph_sound, "music": glyph_music, "off_mark": glyph_off_mark, "check": glyph_check,
    "padlock": glyph_padlock, "star": glyph_star, "gift": glyph_gift, "skins": glyph_skins,
    "spin": glyph_spin, "rate": glyph_rate, "privacy": glyph_privacy, "more": glyph_more,
    "hand": glyph_hand, "haptics": glyph_haptics, "pattern": glyph_pattern, "relaxed": glyph_relaxed,
}


def icon(name):
    d = Doc(128, 128)
    shapes = GLYPHS[name]()
    if name != "off_mark":
        d.add(g(shapes, color="#000000", opacity=0.22, transform="translate(0 5)"))
    d.add(g(shapes, color="#ffffff"))
    return d


def build(out):
    for name in GLYPHS:
        icon(name).save(f"{out}/icon_{name}.svg")
