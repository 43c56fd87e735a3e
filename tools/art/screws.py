"""Screws (down and lifted), rust overlays, the board hole and the plate hole rim."""

import math

from svgkit import (Doc, circle, path, g, ellipse, circle_d, rrect_d, blob_d, smooth_closed_d,
                    rounded_poly_d, f, rng_for, mix, darken, lighten)

# light, mid, dark, edge, recess for each screw skin
SKINS = {
    "steel":  dict(light="#f7fafc", mid="#bcc6cf", dark="#7f8b96", edge="#525c66", head="cross"),
    "brass":  dict(light="#fff4bd", mid="#e2b94c", dark="#a97c1f", edge="#6e4d10", head="slot"),
    "copper": dict(light="#ffe0cc", mid="#de8650", dark="#a05226", edge="#632d12", head="cross"),
    "black":  dict(light="#9aa3b3", mid="#454b57", dark="#262a32", edge="#111317", head="hex"),
    "gold":   dict(light="#fffad0", mid="#ffd23a", dark="#db9c00", edge="#8c5d00", head="torx"),
    "candy":  dict(light="#fff0f6", mid="#ff86b5", dark="#e04a84", edge="#9c1f52", head="cross"),
    "chrome": dict(light="#ffffff", mid="#cfe0f0", dark="#7d97b3", edge="#3c516b", head="torx"),
    "jade":   dict(light="#e3fff2", mid="#41c995", dark="#1b8a60", edge="#0b4d35", head="slot"),
    "ruby":   dict(light="#ffd9df", mid="#e23d58", dark="#9e1430", edge="#540818", head="hex"),
}

# Every head is ringed by a dark line with a light one inside it: one of the
# two stands out (3:1 or more) on any plate colour (tools/art/check_layer_colors.py).
RING_DARK = "#161a22"
RING_LIGHT = "#f4f6fa"

C = 64          # centre of the 128 box
R_DOWN = 40     # head radius when driven in
LIFT = 1.15     # lifted head scale
RAISE = 8       # lifted head drawn this much higher than its hole


def recess_shape(kind, cx, cy, r):
    """Path data of the drive recess on a head of radius r."""
    if kind == "slot":
        w, h = r * 1.28, r * 0.24
        d = rrect_d(cx - w / 2, cy - h / 2, w, h, h / 2)
        return d, -20
    if kind == "hex":
        pts = [(cx + r * 0.36 * math.cos(math.radians(a)), cy + r * 0.36 * math.sin(math.radians(a)))
               for a in range(0, 360, 60)]
        return rounded_poly_d(pts, r * 0.06), 0
    if kind == "torx":
        pts = []
        for i in range(12):
            a = math.radians(i * 30)
            rr = r * (0.42 if i % 2 == 0 else 0.26)
            pts.append((cx + rr * math.cos(a), cy + rr * math.sin(a)))
        return smooth_closed_d(pts, 0.9), 0
    # cross: a plus with rounded arms that narrow a little towards the middle
    L, w = r * 0.6, r * 0.24
    n = w / 2
    pts = [(-n, -n), (-w / 2, -L), (w / 2, -L), (n, -n), (L, -w / 2), (L, w / 2), (n, n),
           (w / 2, L), (-w / 2, L), (-n, n), (-L, w / 2), (-L, -w / 2)]
    pts = [(cx + x, cy + y) for x, y in pts]
    return rounded_poly_d(pts, w * 0.42), -15


def head(doc, cx, cy, r, skin):
    s = SKINS[skin]
    out = []
    # outer edge: a bevel lit from the top
    edge = doc.lin([(0, lighten(s["mid"], 0.35)), (0.5, s["dark"]), (1, s["edge"])])
    out.append(circle(cx, cy, r, fill=edge))
    out.append(circle(cx, cy, r - r * 0.07, fill="none", stroke=RING_LIGHT, stroke_width=r * 0.07))
    out.append(circle(cx, cy, r - r * 0.03, fill="none", stroke=RING_DARK, stroke_width=r * 0.06))
    # domed face
    ri = r * 0.88
    face = doc.rad([(0, s["light"]), (0.45, s["mid"]), (1, s["dark"])],
                   cx=0.42, cy=0.38, r=0.72, fx=0.34, fy=0.28)
    out.append(circle(cx, cy, ri, fill=face))
    if skin == "candy":
        # peppermint swirl: white curved wedges clipped to the face
        clip = doc.clip(circle(cx, cy, ri))
        wedges = []
        for k in range(6):
            a0 = math.radians(k * 60)
            pts = []
            for t in range(0, 11):
                tt = t / 10
                a = a0 + tt * 1.1
                pts.append((cx + ri * 1.05 * tt * math.cos(a), cy + ri * 1.05 * tt * math.sin(a)))
            back = []
            for t in range(10, -1, -1):
                tt = t / 10
                a = a0 + 0.5 + tt * 1.1
                back.append((cx + ri * 1.05 * tt * math.cos(a), cy + ri * 1.05 * tt * math.sin(a)))
            wedges.append(path("M" + " L".join(f"{f(x)} {f(y)}" for x, y in pts + back) + "Z",
                               fill="#ffffff", opacity=0.85))
        out.append(g(wedges, clip_path=clip))
        shade = doc.rad([(0, "#ffffff", 0.25), (0.55, "#ffffff", 0), (1, "#7a0f3a", 0.45)],
                        cx=0.42, cy=0.38, r=0.72, fx=0.34, fy=0.28)
        out.append(circle(cx, cy, ri, fill=shade))
    # thin light rim on the top of the whole head
    out.append(doc.rim(circle_d(cx, cy, r), width=1.4, op=0.9, reach=0.45))
    # soft dark line between edge and face
    out.append(circle(cx, cy, ri, fill="none", stroke=s["edge"], stroke_width=r * 0.03, opacity=0.35))
    # recess: lit lower wall, dark hollow on top of it
    d, rot = recess_shape(s["head"], cx, cy, r)
    tr = f"rotate({rot} {f(cx)} {f(cy)})"
    wall = lighten(s["light"], 0.3)
    hollow = doc.lin([(0, darken(s["edge"], 0.45)), (1, s["dark"])])
    out.append(g([path(d, fill=wall, opacity=0.9, transform=f"translate(0 {f(r * 0.05)})"),
                  path(d, fill=hollow)], transform=tr))
    # specular spot
    out.append(ellipse(cx - r * 0.36, cy - r * 0.42, r * 0.3, r * 0.15, fill="#ffffff", opacity=0.75,
                       filter=doc.blur(r * 0.06), transform=f"rotate(-35 {f(cx - r * 0.36)} {f(cy - r * 0.42)})"))
    out.append(circle(cx - r * 0.46, cy - r * 0.36, r * 0.065, fill="#ffffff", opacity=0.95))
    return out


def screw_down(skin):
    d = Doc(128, 128)
    d.add(d.shadow(circle_d(C, C, R_DOWN), dy=3.5, sd=2.2, op=0.45))
    d.add(head(d, C, C, R_DOWN, skin))
    return d


def screw_up(skin):
    d = Doc(128, 128)
    r = R_DOWN * LIFT
    d.add(d.shadow(circle_d(C, C, r * 0.96), dy=5, sd=6, op=0.28))
    d.add(head(d, C, C - RAISE, r, skin))
    return d


RUST_TINT = {
    "steel": 0.0, "brass": 0.05, "copper": -0.05, "black": 0.1, "gold": 0.05, "candy": 0.0,
    "chrome": 0.0, "jade": 0.05, "ruby": -0.05,
}


def rust(skin):
    d = Doc(128, 128)
    rng = rng_for("rust-" + skin)
    clip = d.clip(circle(C, C, R_DOWN - 0.5))
    cols = ["#7a3410", "#a4481a", "#c8652a", "#d98a3a"]
    t = RUST_TINT[skin]
    cols = [mix(c, "#ffcc66", t) if t > 0 else mix(c, "#5a2a10", -t) for c in cols]
    parts = []
    # an uneven band of stain along the edge of the head
    inner = blob_d(C + 1, C - 2, R_DOWN - 9, rng, n=11, jitter=0.14)
    parts.append(path(circle_d(C, C, R_DOWN) + inner, fill=cols[1], fill_rule="evenodd", opacity=0.7))
    # patches, clustered towards the lower side and the recess
    for i in range(9):
        a = rng.uniform(0, 2 * math.pi)
        dist = rng.uniform(4, 30)
        cx, cy = C + dist * math.cos(a), C + dist * math.sin(a) * 0.8 + 4
        rr = rng.uniform(6, 13)
        col = cols[i % 3]
        parts.append(path(blob_d(cx, cy, rr, rng, n=9, jitter=0.22), fill=col, opacity=rng.uniform(0.55, 0.8)))
        parts.append(path(blob_d(cx - rr * 0.15, cy - rr * 0.25, rr * 0.45, rng, n=7, jitter=0.25),
                          fill=cols[3], opacity=0.5))
    for i in range(26):
        a = rng.uniform(0, 2 * math.pi)
        dist = rng.uniform(0, 38)
        parts.append(circle(C + dist * math.cos(a), C + dist * math.sin(a), rng.uniform(1, 2.8),
                            fill=cols[rng.randrange(4)], opacity=0.85))
    d.add(g(parts, clip_path=clip))
    return d


def hole():
    d = Doc(96, 96)
    c, rw = 48, 40
    lip = d.lin([(0, "#000000", 0.3), (0.55, "#000000", 0.05), (1, "#ffffff", 0.35)])
    d.add(circle(c, c, rw + 4, fill=lip))
    well = d.rad([(0, "#2a3142"), (0.7, "#161a24"), (1, "#0b0d13")], cx=0.5, cy=0.6, r=0.55)
    d.add(circle(c, c, rw, fill=well))
    clip = d.clip(circle(c, c, rw))
    d.add(circle(c, c + 7, rw + 6, fill="none", stroke="#000", stroke_width=16, opacity=0.55,
                 filter=d.blur(4), clip_path=clip))
    lipline = d.lin([(0, "#ffffff", 0), (0.6, "#ffffff", 0.1), (1, "#ffffff", 0.55)])
    d.add(circle(c, c, rw + 0.6, fill="none", stroke=lipline, stroke_width=1.6))
    return d


def hole_rim():
    d = Doc(96, 96)
    c = 48
    inner = d.lin([(0, "#000000", 0.5), (0.5, "#000000", 0.15), (1, "#ffffff", 0.55)])
    outer = d.lin([(0, "#ffffff", 0.6), (0.5, "#ffffff", 0.12), (1, "#000000", 0.25)])
    d.add(circle(c, c, 44.2, fill="none", stroke=outer, stroke_width=2.4))
    d.add(circle(c, c, 41.6, fill="none", stroke=inner, stroke_width=3.2))
    return d


def build(out):
    for skin in SKINS:
        screw_down(skin).save(f"{out}/screw_{skin}_down.svg")
        screw_up(skin).save(f"{out}/screw_{skin}_up.svg")
        rust(skin).save(f"{out}/rust_{skin}.svg")
    hole().save(f"{out}/hole.svg")
    hole_rim().save(f"{out}/hole_rim.svg")
