"""The loading screen's little worker (walk cycle, sit, win) and the toilet.

The worker faces right; the game mirrors the sprite to walk left. All frames
share one 200x260 box with the ground at y = 250, so they swap without a jump.
The sitting frame lines up with the toilet when both are centred on one point
at the same scale: the worker's seat is 40 px below the centre in both files.
"""

import math

from svgkit import Doc, circle, ellipse, path, g, rrect_d, f, darken, lighten

SKIN = "#ffcf9e"
HAT = "#ffc928"
VEST = "#ff8a1f"
STRIPE = "#fff3cf"
SHIRT = "#4aa3ff"
PANTS = "#3b5fae"
BOOT = "#6b4424"
INK = "#2b2140"
GROUND = 250

THIGH, SHIN = 30, 26
UPPER, FORE = 22, 20


def pt(o, length, deg):
    """Point at length from o, deg measured from straight down, positive towards +x."""
    a = math.radians(deg)
    return (o[0] + length * math.sin(a), o[1] + length * math.cos(a))


def limb(pts, width, colour, edge=None):
    d = "M" + " L".join(f"{f(x)} {f(y)}" for x, y in pts)
    common = dict(fill="none", stroke_linecap="round", stroke_linejoin="round")
    return [path(d, stroke=edge or darken(colour, 0.28), stroke_width=width + 5, **common),
            path(d, stroke=colour, stroke_width=width, **common)]


def outlined(d, colour, **kw):
    return path(d, fill=colour, stroke=darken(colour, 0.28), stroke_width=3, stroke_linejoin="round", **kw)


def leg(hip, thigh_deg, knee_deg, far):
    knee = pt(hip, THIGH, thigh_deg)
    ankle = pt(knee, SHIN, thigh_deg + knee_deg)
    col = darken(PANTS, 0.18) if far else PANTS
    out = limb([hip, knee, ankle], 20, col)
    boot_col = darken(BOOT, 0.2) if far else BOOT
    tilt = (thigh_deg + knee_deg) * 0.5
    out.append(g([outlined(rrect_d(ankle[0] - 10, ankle[1] - 5, 30, 14, 7), boot_col),
                  path(rrect_d(ankle[0] - 10, ankle[1] + 5, 30, 4, 2), fill=darken(boot_col, 0.35))],
                 transform=f"rotate({f(-tilt)} {f(ankle[0])} {f(ankle[1])})"))
    return out, ankle


def arm(shoulder, up_deg, fore_deg, far):
    elbow = pt(shoulder, UPPER, up_deg)
    hand = pt(elbow, FORE, up_deg + fore_deg)
    sleeve = darken(SHIRT, 0.18) if far else SHIRT
    skin = darken(SKIN, 0.1) if far else SKIN
    out = limb([elbow, hand], 12, skin)
    out += limb([shoulder, elbow], 15, sleeve)
    out.append(circle(hand[0], hand[1], 8.5, fill=skin, stroke=darken(skin, 0.28), stroke_width=3))
    return out


def torso(hy):
    out = []
    body = rrect_d(74, hy - 58, 54, 66, 20)
    out.append(outlined(body, SHIRT))
    vest = rrect_d(76, hy - 50, 50, 56, 16)
    out.append(path(vest, fill=VEST))
    out.append(path(rrect_d(76, hy - 30, 50, 7, 2), fill=STRIPE))
    out.append(path(rrect_d(76, hy - 16, 50, 7, 2), fill=STRIPE))
    out.append(path(f"M112 {hy - 50} L118 {hy - 38} L124 {hy - 50}Z", fill=SHIRT))
    out.append(path(rrect_d(74, hy - 2, 54, 14, 7), fill=PANTS, stroke=darken(PANTS, 0.28), stroke_width=3))
    return out


def head(hy, mood="calm"):
    cx, cy, r = 104, hy - 92, 38
    out = []
    out.append(circle(cx - 24, cy + 4, 8, fill=SKIN, stroke=darken(SKIN, 0.28), stroke_width=3))
    out.append(circle(cx, cy, r, fill=SKIN, stroke=darken(SKIN, 0.28), stroke_width=3))
    # face looks to the right, below the brim
    fy = cy + 6
    if mood == "happy":
        for ex in (116, 136):
            out.append(path(f"M{ex - 6} {fy} Q{ex} {fy - 9} {ex + 6} {fy}", fill="none", stroke=INK,
                            stroke_width=4, stroke_linecap="round"))
        out.append(path(f"M113 {fy + 10} Q126 {fy + 28} 139 {fy + 10}Z", fill="#8a2b3a", stroke=INK,
                        stroke_width=2.5, stroke_linejoin="round"))
        out.append(ellipse(126, fy + 18, 5.5, 3, fill="#ff7f8f"))
    else:
        for ex in (116, 136):
            out.append(ellipse(ex, fy, 5, 6.5, fill=INK))
            out.append(circle(ex + 1.5, fy - 3, 2, fill="#ffffff"))
        if mood == "rest":
            out.append(path(f"M117 {fy + 15} Q126 {fy + 20} 135 {fy + 15}", fill="none", stroke=INK,
                            stroke_width=3.5, stroke_linecap="round"))
        else:
            out.append(path(f"M116 {fy + 13} Q126 {fy + 22} 136 {fy + 13}", fill="none", stroke=INK,
                            stroke_width=3.5, stroke_linecap="round"))
    out.append(ellipse(141, fy + 10, 6, 4, fill="#ff8f8f", opacity=0.6))
    out.append(ellipse(106, fy + 10, 6, 4, fill="#ff8f8f", opacity=0.5))
    # hard hat: dome, band, brim reaching forward
    dome = f"M{cx - 38} {cy - 10} C{cx - 38} {cy - 52} {cx + 38} {cy - 52} {cx + 38} {cy - 10}Z"
    out.append(outlined(dome, HAT))
    out.append(path(f"M{cx - 4} {cy - 38} C{cx - 2} {cy - 30} {cx - 2} {cy - 20} {cx - 2} {cy - 10}", fill="none",
                    stroke=darken(HAT, 0.15), stroke_width=8, stroke_linecap="round"))
    out.append(outlined(rrect_d(cx - 42, cy - 14, 98, 11, 5.5), lighten(HAT, 0.1)))
    out.append(ellipse(cx - 16, cy - 32, 9, 5, fill="#ffffff", opacity=0.7, transform=f"rotate(-30 {cx - 16} {cy - 32})"))
    return out


def ground_shadow(d, x=100, w=46):
    return ellipse(x, GROUND + 2, w, 7, fill="#000", opacity=0.18, filter=d.blur(2))


# near leg (thigh, knee), far leg, near arm (upper, fore), far arm, hip height
WALK = [
    ((26, 0), (-24, -8), (-30, 30), (26, 40)),
    ((0, 0), (18, -62), (6, 24), (-4, 24)),
    ((-24, -8), (26, 0), (26, 40), (-30, 30)),
    ((18, -62), (0, 0), (-4, 24), (6, 24)),
]


def hip_height(near, far):
    # whichever foot is lower stands on the ground
    lows = []
    for th, kn in (near, far):
        lows.append(THIGH * math.cos(math.radians(th)) + SHIN * math.cos(math.radians(th + kn)))
    return GROUND - 8 - 4 - max(lows)


def standing(near, far, narm, farm, mood="calm", shoulders=(96, 108)):
    d = Doc(200, 260)
    hy = hip_height(near, far)
    d.add(ground_shadow(d))
    d.add(arm((shoulders[0], hy - 46), *farm, far=True))
    legs_far, _ = leg((96, hy + 4), *far, far=True)
    d.add(legs_far)
    legs_near, _ = leg((106, hy + 4), *near, far=False)
    d.add(torso(hy))
    d.add(legs_near)
    d.add(head(hy, mood))
    d.add(arm((shoulders[1], hy - 46), *narm, far=False))
    return d


def walk(i):
    return standing(*WALK[i])


def win():
    d = standing((10, 0), (-10, 0), (110, 30), (-110, -30), mood="happy", shoulders=(80, 124))
    for x, y, s in ((40, 60, 10), (170, 50, 12), (176, 120, 7)):
        pts = []
        for k in range(8):
            a = math.radians(-90 + k * 45)
            rr = s if k % 2 == 0 else s * 0.3
            pts.append(f"{f(x + rr * math.cos(a))} {f(y + rr * math.sin(a))}")
        d.add(path("M" + " L".join(pts) + "Z", fill="#ffd84a", stroke="#e09a00", stroke_width=1.5))
    return d


SEAT_Y = 170      # where the worker sits, in both the worker's and the toilet's box (centre + 40)


def sit():
    d = Doc(200, 260)
    hip = (100, SEAT_Y - 10)
    hy = hip[1] - 4
    far, _ = leg((hip[0] - 4, hip[1] - 1), 80, -78, far=True)
    near, _ = leg(hip, 86, -82, far=False)
    d.add(arm((98, hy - 46), 22, 60, far=True))
    d.add(far)
    d.add(torso(hy))
    d.add(near)
    d.add(head(hy, "rest"))
    d.add(arm((104, hy - 46), 30, 58, far=False))
    return d


def toilet():
    d = Doc(200, 220)
    white = "#ffffff"
    shade = "#d5e3ee"
    edge = "#8aa3b8"
    out = []
    out.append(ellipse(108, 212, 62, 6, fill="#000", opacity=0.18, filter=d.blur(2)))
    # tank behind the seat
    tank = rrect_d(30, 48, 66, 104, 18)
    out.append(path(tank, fill=d.lin([(0, white), (1, shade)]), stroke=edge, stroke_width=3))
    out.append(path(rrect_d(24, 40, 78, 18, 9), fill=d.lin([(0, white), (1, "#e6eef5")]), stroke=edge,
                    stroke_width=3))
    # flush lever
    out.append(path("M82 70 H98", stroke="#9aa8b6", stroke_width=6, stroke_linecap="round"))
    out.append(circle(82, 70, 5, fill="#c9d3dc", stroke=edge, stroke_width=2))
    # a friendly face on the tank
    for ex in (52, 74):
        out.append(ellipse(ex, 94, 4.5, 6.5, fill=INK))
        out.append(circle(ex + 1.5, 91, 1.8, fill="#ffffff"))
    out.append(path("M54 108 Q63 117 72 108", fill="none", stroke=INK, stroke_width=3.5, stroke_linecap="round"))
    out.append(ellipse(44, 106, 5, 3.5, fill="#ff9fb0", opacity=0.7))
    out.append(ellipse(82, 106, 5, 3.5, fill="#ff9fb0", opacity=0.7))
    # bowl and foot
    bowl = "M70 170 H176 C176 196 150 204 136 204 H112 C96 204 78 196 70 170Z"
    out.append(path("M108 196 H142 L146 212 H104Z", fill=d.lin([(0, shade), (1, "#b9cad8")]), stroke=edge,
                    stroke_width=3, stroke_linejoin="round"))
    out.append(path(bowl, fill=d.lin([(0, white), (1, shade)]), stroke=edge, stroke_width=3))
    # closed lid lying on the seat, seat top at SEAT_Y
    out.append(path(rrect_d(64, SEAT_Y - 10, 118, 14, 7), fill=d.lin([(0, white), (1, "#e3ecf4")]), stroke=edge,
                    stroke_width=3))
    out.append(path(rrect_d(74, SEAT_Y - 7, 90, 4, 2), fill="#ffffff", opacity=0.9))
    out.append(ellipse(44, 66, 8, 4, fill="#ffffff", opacity=0.9))
    # lid top (the seat) at 40 px below the centre, like the sitting worker
    d.add(g(out, transform=f"translate(0 {150 - (SEAT_Y - 10)})"))
    return d


def build(out):
    for i in range(4):
        walk(i).save(f"{out}/worker_walk_{i + 1}.svg")
    sit().save(f"{out}/worker_sit.svg")
    win().save(f"{out}/worker_win.svg")
    toilet().save(f"{out}/toilet.svg")
