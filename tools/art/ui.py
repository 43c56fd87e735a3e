"""Buttons, panels, bars, level map buttons, skin tiles, the spin wheel, pointers and the logo."""

import math

from svgkit import (Doc, circle, ellipse, path, g, rrect_d, circle_d, poly_d, star_pts, rounded_poly_d, f,
                    lighten, darken)
import lettering
import screws
import items

# face top, face bottom, base for every button colour
COLOURS = {
    "green":  ("#7be36b", "#3fb43c", "#2a8a2a"),
    "blue":   ("#6cc6ff", "#2f8fe6", "#1d63b0"),
    "orange": ("#ffc25a", "#ff9419", "#c56700"),
    "red":    ("#ff8a80", "#f04848", "#b42c35"),
    "purple": ("#c99bff", "#9257f0", "#6433b3"),
    "grey":   ("#d7dde6", "#a3adbb", "#747d8c"),
}

OUTLINE = "#2b2150"


def gloss(d, x, y, w, h, r):
    """A soft white sheen over the upper part of a face."""
    return path(rrect_d(x, y, w, h, r), fill=d.lin([(0, "#ffffff", 0.35), (1, "#ffffff", 0.04)]))


def button(colour):
    top, bot, base = COLOURS[colour]
    d = Doc(400, 160)
    x, w, h, r = 4, 392, 136, 36
    face = rrect_d(x, 4, w, h, r)
    d.add(d.shadow(rrect_d(x, 12, w, h, r), dy=5, sd=3, op=0.25))
    d.add(path(rrect_d(x, 12, w, h, r), fill=base))
    d.add(path(face, fill=d.lin([(0, top), (1, bot)])))
    d.add(gloss(d, x + 14, 10, w - 28, h * 0.42, r - 12))
    d.add(d.rim(face, width=2, op=0.8, reach=0.3))
    return d


def round_button(colour):
    top, bot, base = COLOURS[colour]
    d = Doc(160, 160)
    cx, cy, r = 80, 74, 68
    d.add(d.shadow(circle_d(cx, cy + 8, r), dy=5, sd=3, op=0.25))
    d.add(circle(cx, cy + 8, r, fill=base))
    face = circle_d(cx, cy, r)
    d.add(path(face, fill=d.lin([(0, top), (1, bot)])))
    d.add(ellipse(cx, cy - r * 0.45, r * 0.68, r * 0.36, fill=d.lin([(0, "#ffffff", 0.35), (1, "#ffffff", 0.04)])))
    d.add(d.rim(face, width=2, op=0.8, reach=0.3))
    return d


def panel():
    d = Doc(900, 1100)
    x, y, w, h, r = 24, 12, 852, 1050, 64
    card = rrect_d(x, y, w, h, r)
    d.add(d.shadow(rrect_d(x, y + 14, w, h, r), dy=10, sd=10, op=0.25))
    d.add(path(rrect_d(x, y + 14, w, h, r), fill="#e3cfaa"))
    d.add(path(card, fill=d.lin([(0, "#fffdf7"), (1, "#fbf1de")])))
    d.add(path(rrect_d(x + 18, y + 18, w - 36, h - 36, r - 18), fill="none", stroke="#ecdcbf", stroke_width=4))
    d.add(d.rim(card, width=2.5, op=1, reach=0.05))
    return d


def bar_back():
    d = Doc(800, 60)
    track = rrect_d(2, 6, 796, 48, 24)
    d.add(path(rrect_d(2, 8, 796, 48, 24), fill="#ffffff", opacity=0.35))
    d.add(path(track, fill="#1c2238", opacity=0.55))
    clip = d.clip(path(track))
    d.add(path(rrect_d(-6, 10, 812, 52, 26), fill="none", stroke="#000", stroke_width=10, opacity=0.35,
               filter=d.blur(3), clip_path=clip))
    return d


def bar_fill():
    d = Doc(800, 60)
    bar = rrect_d(8, 12, 784, 36, 18)
    d.add(path(rrect_d(8, 15, 784, 36, 18), fill="#2f8a1f"))
    d.add(path(bar, fill=d.lin([(0, "#b6f36a"), (0.55, "#62cf3a"), (1, "#3fae2a")])))
    d.add(path(rrect_d(20, 16, 760, 10, 5), fill="#ffffff", opacity=0.35))
    d.add(d.rim(bar, width=1.5, op=0.7, reach=0.4))
    return d


def coin_bar():
    d = Doc(340, 100)
    pill = rrect_d(10, 14, 320, 72, 36)
    d.add(path(rrect_d(10, 18, 320, 72, 36), fill="#000", opacity=0.18))
    d.add(path(pill, fill="#1c2238", opacity=0.55))
    d.add(path(pill, fill="none", stroke="#ffffff", stroke_width=3, opacity=0.25))
    d.add(d.rim(pill, width=2, op=0.45, reach=0.35))
    return d


LEVEL = {
    "normal":  ("#6cc6ff", "#2f8fe6", "#1d63b0"),
    "locked":  ("#c6ccd6", "#98a1ae", "#6e7684"),
    "current": ("#ffd35c", "#ff9f1a", "#c56a00"),
}


def level_button(kind):
    top, bot, base = LEVEL[kind]
    d = Doc(180, 180)
    cx, cy, r = 90, 84, 72
    if kind == "current":
        d.add(circle(cx, cy + 4, 88, fill=d.rad([(0.7, "#fff3a0", 0.8), (1, "#fff3a0", 0)])))
    d.add(d.shadow(circle_d(cx, cy + 8, r), dy=5, sd=3, op=0.25))
    d.add(circle(cx, cy + 8, r, fill=darken(base, 0.1)))
    ring = circle_d(cx, cy, r)
    d.add(path(ring, fill="#ffffff" if kind != "locked" else "#e4e8ee"))
    face = circle_d(cx, cy, r - 10)
    d.add(path(face, fill=d.lin([(0, top), (1, bot)])))
    d.add(path(circle_d(cx, cy, r - 10), fill="none", stroke=base, stroke_width=3, opacity=0.6))
    d.add(ellipse(cx, cy - r * 0.38, r * 0.55, r * 0.28, fill=d.lin([(0, "#ffffff", 0.4), (1, "#ffffff", 0.04)])))
    d.add(d.rim(ring, width=2, op=0.9, reach=0.3))
    if kind == "locked":
        d.add(g(items.padlock(d, 0, 0, 0.48, body=dict(light="#f2f4f7", mid="#b8c0cb", dark="#8a93a1",
                                                        edge="#5d6572"), shackle="#e6eaf0"),
                transform=f"translate({cx + 44} {cy + 42})"))
    if kind == "current":
        for a in (-60, 200):
            x = cx + 84 * math.cos(math.radians(a))
            y = cy + 84 * math.sin(math.radians(a))
            d.add(path(poly_d(star_pts(x, y, 12, 3, n=4)), fill="#ffffff"))
    return d


def tile():
    d = Doc(280, 280)
    x, y, w, h, r = 14, 10, 252, 248, 40
    card = rrect_d(x, y, w, h, r)
    d.add(d.shadow(rrect_d(x, y + 10, w, h, r), dy=4, sd=3, op=0.22))
    d.add(path(rrect_d(x, y + 10, w, h, r), fill="#d9c7a6"))
    d.add(path(card, fill=d.lin([(0, "#fffdf8"), (1, "#f6ecd9")])))
    d.add(path(rrect_d(x + 14, y + 14, w - 28, h - 28, r - 12), fill="#efe3cc"))
    d.add(path(rrect_d(x + 14, y + 14, w - 28, h - 28, r - 12), fill="none", stroke="#000", stroke_width=2,
               opacity=0.08))
    d.add(d.rim(card, width=2, op=1, reach=0.2))
    return d


def tile_selected_ring():
    d = Doc(280, 280)
    x, y, w, h, r = 8, 4, 264, 262, 46
    ring = rrect_d(x, y, w, h, r)
    d.add(path(ring, fill="none", stroke="#2a8a2a", stroke_width=12, transform="translate(0 3)"))
    d.add(path(ring, fill="none", stroke="#58d24a", stroke_width=11))
    d.add(path(ring, fill="none", stroke="#c8ff9a", stroke_width=3, opacity=0.8))
    # check badge in the top right corner
    bx, by = 238, 40
    d.add(circle(bx, by + 4, 28, fill="#2a8a2a"))
    d.add(circle(bx, by, 28, fill=d.lin([(0, "#8be86b"), (1, "#3fb43c")])))
    d.add(circle(bx, by, 28, fill="none", stroke="#ffffff", stroke_width=4))
    d.add(path(f"M{bx - 13} {by + 1} L{bx - 4} {by + 10} L{bx + 13} {by - 9}", fill="none", stroke="#ffffff",
               stroke_width=8, stroke_linecap="round", stroke_linejoin="round"))
    return d


def tile_today_ring():
    """Warm ring round the daily reward slot the next claim pays (no badge)."""
    d = Doc(280, 280)
    x, y, w, h, r = 8, 4, 264, 262, 46
    ring = rrect_d(x, y, w, h, r)
    d.add(path(ring, fill="none", stroke="#c26a00", stroke_width=12, transform="translate(0 3)"))
    d.add(path(ring, fill="none", stroke="#ffab2e", stroke_width=11))
    d.add(path(ring, fill="none", stroke="#ffe3a3", stroke_width=3, opacity=0.8))
    return d


def tile_glow():
    """The spin wheel's highlight: a warm glowing ring round the tile."""
    d = Doc(280, 280)
    x, y, w, h, r = 10, 6, 260, 258, 44
    ring = rrect_d(x, y, w, h, r)
    d.add(path(ring, fill="none", stroke="#ffb300", stroke_width=22, opacity=0.55, filter=d.blur(6)))
    d.add(path(ring, fill="none", stroke="#ffd43b", stroke_width=10))
    d.add(path(ring, fill="none", stroke="#fff6c2", stroke_width=3, opacity=0.9))
    d.add(path(rrect_d(x + 8, y + 8, w - 16, h - 16, r - 8), fill="#ffe680", opacity=0.18))
    for px, py in ((40, 34), (242, 60), (226, 242), (46, 224)):
        d.add(path(poly_d(star_pts(px, py, 14, 4, n=4)), fill="#ffffff", opacity=0.9))
    return d


def tile_veil():
    """Dims a locked tile's preview; the padlock is drawn over it."""
    d = Doc(280, 280)
    x, y, w, h, r = 28, 24, 224, 220, 28
    d.add(path(rrect_d(x, y, w, h, r), fill=d.lin([(0, "#2b2150", 0.55), (1, "#2b2150", 0.7)])))
    return d


def letters(text, x, base, scale, width, **kw):
    """Stroke letters placed with their left edge at x and baseline at base."""
    sd, _ = lettering.strokes(text)
    return g([path(dd, transform=f"translate({f(gx)} 0)") for _, gx, dd in sd],
             transform=f"translate({f(x)} {f(base)}) scale({f(scale)})", fill="none", stroke_linecap="round",
             stroke_linejoin="round", stroke_width=f(width / scale), **kw)


def tag_new():
    d = Doc(160, 80)
    body = rrect_d(6, 6, 148, 62, 22)
    d.add(d.shadow(rrect_d(6, 10, 148, 62, 22), dy=3, sd=2, op=0.25))
    d.add(path(rrect_d(6, 12, 148, 62, 22), fill="#b3232f"))
    d.add(path(body, fill=d.lin([(0, "#ff7a6b"), (1, "#ec3344")])))
    d.add(d.rim(body, width=2, op=0.8, reach=0.35))
    _, tw = lettering.layout("NEW", gap=26)
    s = 0.33
    x0 = 80 - tw * s / 2
    sd, _ = lettering.strokes("NEW", gap=26)
    glyphs = [path(dd, transform=f"translate({f(gx)} 0)") for _, gx, dd in sd]

    def txt(col, width, dy=0, op=1):
        return g(glyphs, transform=f"translate({f(x0)} {f(54 + dy)}) scale({s})", fill="none", stroke=col,
                 stroke_width=f(width / s), stroke_linecap="round", stroke_linejoin="round", opacity=op)
    d.add(txt("#8c1522", 10, 3, 0.6))
    d.add(txt("#ffffff", 8))
    return d


def page_dot(active):
    d = Doc(48, 48)
    if active:
        d.add(circle(24, 26, 16, fill="#000", opacity=0.2))
        d.add(circle(24, 24, 16, fill=d.lin([(0, "#ffffff"), (1, "#e9eef5")])))
        d.add(circle(24, 24, 9, fill="#ffc62e"))
    else:
        d.add(circle(24, 25, 11, fill="#000", opacity=0.12))
        d.add(circle(24, 24, 11, fill="#ffffff", opacity=0.55))
    return d


def map_path():
    """Three dots of the road between two level buttons on the map."""
    d = Doc(60, 20)
    for x in (10, 30, 50):
        d.add(circle(x, 11.5, 6, fill="#000", opacity=0.18))
        d.add(circle(x, 10, 6, fill="#ffffff", opacity=0.9))
    return d


WHEEL_COLOURS = ["#ff5b5b", "#ff9f2e", "#ffd43b", "#5fd35b", "#2ec4b6", "#3f9cff", "#8f63f0", "#ff6fb5"]


def wheel():
    d = Doc(800, 800)
    c, R = 400, 352
    d.add(d.shadow(circle_d(c, c, 392), dy=12, sd=10, op=0.28))
    d.add(circle(c, c + 8, 392, fill="#8c4f00"))
    d.add(circle(c, c, 392, fill=d.lin([(0, "#ffe07a"), (0.5, "#ffb01f"), (1, "#d67d00")])))
    d.add(d.rim(circle_d(c, c, 392), width=3, op=0.9, reach=0.25))
    d.add(circle(c, c, R + 10, fill="#7a4300"))
    for i, col in enumerate(WHEEL_COLOURS):
        a0 = math.radians(-90 - 22.5 + i * 45)
        a1 = a0 + math.radians(45)
        p0 = (c + R * math.cos(a0), c + R * math.sin(a0))
        p1 = (c + R * math.cos(a1), c + R * math.sin(a1))
        sec = f"M{c} {c} L{f(p0[0])} {f(p0[1])} A{R} {R} 0 0 1 {f(p1[0])} {f(p1[1])}Z"
        d.add(path(sec, fill=d.rad([(0, lighten(col, 0.35)), (0.75, col), (1, darken(col, 0.12))], user=True,
                                   cx=c, cy=c, r=R)))
    for i in range(8):
        a = math.radians(-90 - 22.5 + i * 45)
        d.add(path(f"M{c} {c} L{f(c + R * math.cos(a))} {f(c + R * math.sin(a))}", stroke="#ffffff",
                   stroke_width=6, opacity=0.9))
    # a gentle sheen over the top half
    d.add(path(f"M{c - R} {c} A{R} {R} 0 0 1 {c + R} {c} Q{c} {c - 90} {c - R} {c}Z", fill="#ffffff",
               opacity=0.14))
    # bulbs on the rim
    for i in range(16):
        a = math.radians(-90 + i * 22.5)
        x, y = c + 376 * math.cos(a), c + 376 * math.sin(a)
        on = i % 2 == 0
        if on:
            d.add(circle(x, y, 16, fill=d.rad([(0, "#fffbe0", 0.9), (1, "#fff3a0", 0)])))
        d.add(circle(x, y, 9, fill="#fffbe6" if on else "#ffe9a8"))
        d.add(circle(x - 2.5, y - 2.5, 3, fill="#ffffff"))
    # hub: a big steel screw head
    d.add(circle(c, c + 6, 72, fill="#000", opacity=0.25, filter=d.blur(5)))
    d.add(circle(c, c, 74, fill=d.lin([(0, "#ffe07a"), (1, "#c57300")])))
    d.add(g(screws.head(d, c, c, 60, "steel")))
    return d


def wheel_pointer():
    d = Doc(120, 160)
    cx = 60
    # a rounded wedge pointing down at the wheel, with a gold bolt in its top
    shape = rounded_poly_d([(cx - 46, 18), (cx + 46, 18), (cx + 30, 84), (cx, 146), (cx - 30, 84)], 14)
    d.add(d.shadow(shape, dy=7, sd=3, op=0.3))
    d.add(path(shape, fill="#9e1f2a", transform="translate(0 5)"))
    d.add(path(shape, fill=d.lin([(0, "#ff8a80"), (0.55, "#f04848"), (1, "#d23040")])))
    d.add(d.rim(shape, width=2, op=0.85, reach=0.3))
    d.add(circle(cx, 54, 17, fill="#9e1f2a", opacity=0.55, transform="translate(0 3)"))
    d.add(circle(cx, 54, 16, fill=d.lin([(0, "#fff1a6"), (0.5, "#ffc62e"), (1, "#e59500")])))
    d.add(circle(cx - 5, 49, 4, fill="#ffffff", opacity=0.85))
    return d


def map_pointer():
    d = Doc(120, 200)
    cx = 60
    steel = dict(light="#f7fafc", mid="#bcc6cf", dark="#7f8b96", edge="#525c66")
    # an upright screw, point down, floating over the level button
    d.add(ellipse(cx, 190, 26, 6, fill="#000", opacity=0.25, filter=d.blur(3)))
    cyl = d.lin([(0, steel["dark"]), (0.3, steel["light"]), (0.55, steel["mid"]), (1, steel["edge"])], x2=1, y2=0)
    shank = poly_d([(cx - 18, 60), (cx + 18, 60), (cx + 18, 140), (cx, 182), (cx - 18, 140)])
    d.add(path(shank, fill=cyl))
    # thread ridges: light band and dark band slanting across
    th = []
    for k in range(6):
        y = 68 + k * 16
        half = 18 if y < 140 else 18 * (182 - y) / 42
        half2 = 18 if y + 8 < 140 else 18 * (182 - y - 8) / 42
        th.append(path(f"M{f(cx - half - 3)} {f(y + 8)} L{f(cx + half2 + 3)} {f(y)}", stroke=steel["edge"],
                       stroke_width=5, stroke_linecap="round", opacity=0.75))
        th.append(path(f"M{f(cx - half - 3)} {f(y + 5)} L{f(cx + half2 + 3)} {f(y - 3)}", stroke="#ffffff",
                       stroke_width=2.2, stroke_linecap="round", opacity=0.7))
    d.add(g(th, clip_path=d.clip(path(poly_d([(cx - 22, 56), (cx + 22, 56), (cx + 22, 140), (cx, 186),
                                                (cx - 22, 140)])))))
    # head: a rounded cap with a slot, seen from the side
    head = f"M{cx - 48} 58 C{cx - 48} 20 {cx - 26} 12 {cx} 12 C{cx + 26} 12 {cx + 48} 20 {cx + 48} 58Z"
    d.add(path(rrect_d(cx - 48, 54, 96, 12, 6), fill=steel["edge"]))
    d.add(path(head, fill=d.rad([(0, steel["light"]), (0.5, steel["mid"]), (1, steel["dark"])],
                                cx=0.4, cy=0.3, r=0.8, fx=0.35, fy=0.25)))
    d.add(d.rim(head, width=1.6, op=0.9, reach=0.4))
    d.add(path(rrect_d(cx - 6, 4, 12, 24, 3), fill=darken(steel["edge"], 0.3), clip_path=d.clip(path(head))))
    d.add(ellipse(cx - 24, 30, 10, 6, fill="#ffffff", opacity=0.8, transform=f"rotate(-30 {cx - 24} 30)"))
    return d


def logo():
    d = Doc(900, 360)
    sw, ow = 36, 12          # stroke width and outline width, in letter units
    lines = [("Screw", -12, ("#fff48a", "#ffc21a", "#ff8f0a"), "#c8560a"),
             ("fall", 152, ("#b9f4ff", "#46c6ff", "#1f84f0"), "#1650b8")]
    s = 0.86
    ox, oy = 450, 170
    layers = {k: [] for k in ("shadow", "outline", "depth", "face", "shine", "mask")}
    screw_a = None
    for text, base, grad, depth in lines:
        sd, width = lettering.strokes(text)
        x0 = -width / 2
        # a gentle wave: each letter sits a little higher or lower and leans
        glyph_x = {}
        for ch, gx, dd in sd:
            glyph_x.setdefault(gx, (ch, []))[1].append(dd)
        face_grad = d.lin([(0, grad[0]), (0.5, grad[1]), (1, grad[2])], user=True,
                          x1=0, y1=-150, x2=0, y2=0)
        for i, (gx, (ch, ds)) in enumerate(sorted(glyph_x.items())):
            if base < 0:
                wob, lean = 6 * math.sin(i * 1.7), 4 * math.sin(i * 2.3 + 1)
            else:       # "fall" tips over a little more letter by letter
                wob, lean = 3 * i, -3 + 3.5 * i
            tr = f"translate({f(x0 + gx)} {f(base + wob)}) rotate({f(lean)} {f(lettering.GLYPHS[ch][0] / 2)} -50)"
            if ch == "a":
                screw_a = (tr,) + lettering.A_BOWL
            for dd in ds:
                layers["shadow"].append(path(dd, transform=tr))
                layers["outline"].append(path(dd, transform=tr))
                layers["depth"].append(path(dd, transform=tr, stroke=depth))
                layers["face"].append(path(dd, transform=tr, stroke=face_grad))
                layers["shine"].append(path(dd, transform=tr))
                layers["mask"].append(path(dd, transform=tr))
    if screw_a:
        tr, ax, ay, br = screw_a
        layers["shadow"].append(circle(ax, ay, br, transform=tr, fill="#000", stroke_width=2 * ow))
        layers["outline"].append(circle(ax, ay, br, transform=tr, fill=OUTLINE, stroke_width=2 * ow))
        layers["depth"].append(circle(ax, ay, br - 2, transform=tr, fill="#4d5761", stroke="none"))
    mask_id = d.uid("m")
    d.defs.append(f'<mask id="{mask_id}" maskUnits="userSpaceOnUse" x="-2000" y="-2000" width="4000" height="4000">'
                  + g(layers["mask"], fill="none", stroke="#ffffff", stroke_width=sw, stroke_linecap="round",
                      stroke_linejoin="round") + "</mask>")
    common = dict(fill="none", stroke_linecap="round", stroke_linejoin="round")
    content = [
        g(layers["shadow"], stroke="#000", stroke_width=sw + 2 * ow, opacity=0.28, filter=d.blur(5),
          transform="translate(0 16)", **common),
        g(layers["outline"], stroke=OUTLINE, stroke_width=sw + 2 * ow, **common),
        g(layers["depth"], stroke_width=sw, transform="translate(0 9)", **common),
        g(layers["face"], stroke_width=sw, **common),
        g(g(layers["shine"], stroke="#ffffff", stroke_width=sw * 0.3, opacity=0.6,
            transform=f"translate(-2 {f(-sw * 0.3)})", **common), mask=f"url(#{mask_id})"),
    ]
    if screw_a:
        tr, ax, ay, br = screw_a
        content.append(g(screws.head(d, ax, ay, br - 1, "steel"), transform=tr))
    d.add(g(content, transform=f"translate({ox} {oy}) scale({s})"))
    return d


def build(out):
    for c in COLOURS:
        button(c).save(f"{out}/button_{c}.svg")
        round_button(c).save(f"{out}/button_round_{c}.svg")
    panel().save(f"{out}/panel.svg")
    bar_back().save(f"{out}/bar_back.svg")
    bar_fill().save(f"{out}/bar_fill.svg")
    coin_bar().save(f"{out}/coin_bar.svg")
    level_button("normal").save(f"{out}/level_button.svg")
    level_button("locked").save(f"{out}/level_button_locked.svg")
    level_button("current").save(f"{out}/level_button_current.svg")
    tile().save(f"{out}/tile.svg")
    tile_selected_ring().save(f"{out}/tile_selected_ring.svg")
    tile_today_ring().save(f"{out}/tile_today_ring.svg")
    tile_glow().save(f"{out}/tile_glow.svg")
    tile_veil().save(f"{out}/tile_veil.svg")
    tag_new().save(f"{out}/tag_new.svg")
    page_dot(False).save(f"{out}/page_dot.svg")
    page_dot(True).save(f"{out}/page_dot_active.svg")
    wheel().save(f"{out}/wheel.svg")
    wheel_pointer().save(f"{out}/wheel_pointer.svg")
    map_pointer().save(f"{out}/map_pointer.svg")
    map_path().save(f"{out}/map_path.svg")
    logo().save(f"{out}/logo.svg")
