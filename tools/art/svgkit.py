"""Small helpers for writing self-contained SVG files by hand.

Only the standard library is used. Every document keeps its own <defs>, so each
file stays self-contained (no external references, no fonts).
"""

import math
import random


def f(v):
    """Compact number formatting (two decimals at most)."""
    if isinstance(v, str):
        return v
    s = f"{v:.2f}".rstrip("0").rstrip(".")
    return "0" if s in ("-0", "") else s


def attrs(**kw):
    out = []
    for k, v in kw.items():
        if v is None:
            continue
        k = k.rstrip("_").replace("__", ":").replace("_", "-")
        out.append(f'{k}="{f(v)}"')
    return (" " + " ".join(out)) if out else ""


def circle(cx, cy, r, **kw):
    return f"<circle{attrs(cx=cx, cy=cy, r=r, **kw)}/>"


def ellipse(cx, cy, rx, ry, **kw):
    return f"<ellipse{attrs(cx=cx, cy=cy, rx=rx, ry=ry, **kw)}/>"


def rect(x, y, w, h, rx=0, **kw):
    return f"<rect{attrs(x=x, y=y, width=w, height=h, rx=rx or None, **kw)}/>"


def path(d, **kw):
    return f"<path{attrs(d=d, **kw)}/>"


def g(children, **kw):
    if isinstance(children, (list, tuple)):
        children = "".join(children)
    return f"<g{attrs(**kw)}>{children}</g>"


def rrect_d(x, y, w, h, r):
    """Rounded rectangle as path data."""
    r = min(r, w / 2, h / 2)
    return (f"M{f(x + r)} {f(y)}H{f(x + w - r)}A{f(r)} {f(r)} 0 0 1 {f(x + w)} {f(y + r)}"
            f"V{f(y + h - r)}A{f(r)} {f(r)} 0 0 1 {f(x + w - r)} {f(y + h)}"
            f"H{f(x + r)}A{f(r)} {f(r)} 0 0 1 {f(x)} {f(y + h - r)}"
            f"V{f(y + r)}A{f(r)} {f(r)} 0 0 1 {f(x + r)} {f(y)}Z")


def circle_d(cx, cy, r):
    """Circle, clockwise on screen like rrect_d."""
    return (f"M{f(cx - r)} {f(cy)}A{f(r)} {f(r)} 0 1 1 {f(cx + r)} {f(cy)}"
            f"A{f(r)} {f(r)} 0 1 1 {f(cx - r)} {f(cy)}Z")


def circle_rev_d(cx, cy, r):
    """Circle drawn the other way round: a hole under the nonzero fill rule."""
    return (f"M{f(cx - r)} {f(cy)}A{f(r)} {f(r)} 0 1 0 {f(cx + r)} {f(cy)}"
            f"A{f(r)} {f(r)} 0 1 0 {f(cx - r)} {f(cy)}Z")


def poly_d(pts, close=True):
    d = "M" + " L".join(f"{f(x)} {f(y)}" for x, y in pts)
    return d + ("Z" if close else "")


def smooth_closed_d(pts, tension=1.0):
    """Closed Catmull-Rom spline through pts, as cubic Bezier path data."""
    n = len(pts)
    d = f"M{f(pts[0][0])} {f(pts[0][1])}"
    for i in range(n):
        p0, p1, p2, p3 = pts[i - 1], pts[i], pts[(i + 1) % n], pts[(i + 2) % n]
        c1 = (p1[0] + (p2[0] - p0[0]) / 6 * tension, p1[1] + (p2[1] - p0[1]) / 6 * tension)
        c2 = (p2[0] - (p3[0] - p1[0]) / 6 * tension, p2[1] - (p3[1] - p1[1]) / 6 * tension)
        d += f"C{f(c1[0])} {f(c1[1])} {f(c2[0])} {f(c2[1])} {f(p2[0])} {f(p2[1])}"
    return d + "Z"


def blob_d(cx, cy, r, rng, n=8, jitter=0.3, squash=1.0, rot=0.0):
    pts = []
    for i in range(n):
        a = rot + 2 * math.pi * i / n + rng.uniform(-0.25, 0.25) * (2 * math.pi / n)
        rr = r * (1 + rng.uniform(-jitter, jitter))
        pts.append((cx + rr * math.cos(a), cy + rr * math.sin(a) * squash))
    return smooth_closed_d(pts)


def star_pts(cx, cy, ro, ri, n=5, rot=-90):
    pts = []
    for i in range(2 * n):
        a = math.radians(rot + 180 * i / n)
        r = ro if i % 2 == 0 else ri
        pts.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    return pts


def rounded_poly_d(pts, r):
    """Closed polygon with rounded corners (radius r, clamped per corner)."""
    n = len(pts)
    d = ""
    for i in range(n):
        p0, p1, p2 = pts[i - 1], pts[i], pts[(i + 1) % n]
        v1 = (p0[0] - p1[0], p0[1] - p1[1])
        v2 = (p2[0] - p1[0], p2[1] - p1[1])
        l1, l2 = math.hypot(*v1), math.hypot(*v2)
        rr = min(r, l1 / 2.2, l2 / 2.2)
        a = (p1[0] + v1[0] / l1 * rr, p1[1] + v1[1] / l1 * rr)
        b = (p1[0] + v2[0] / l2 * rr, p1[1] + v2[1] / l2 * rr)
        d += ("M" if i == 0 else "L") + f"{f(a[0])} {f(a[1])}"
        d += f"Q{f(p1[0])} {f(p1[1])} {f(b[0])} {f(b[1])}"
    return d + "Z"


def mix(c1, c2, t):
    a = [int(c1[i:i + 2], 16) for i in (1, 3, 5)]
    b = [int(c2[i:i + 2], 16) for i in (1, 3, 5)]
    return "#" + "".join(f"{round(x + (y - x) * t):02x}" for x, y in zip(a, b))


def lighten(c, t):
    return mix(c, "#ffffff", t)


def darken(c, t):
    return mix(c, "#000000", t)


class Doc:
    """One SVG document: a viewBox, its own defs and a body."""

    def __init__(self, w, h, size=None):
        self.w, self.h = w, h
        self.size = size or (w, h)
        self.defs = []
        self.body = []
        self.n = 0

    def uid(self, p):
        self.n += 1
        return f"{p}{self.n}"

    def add(self, *items):
        for it in items:
            if isinstance(it, (list, tuple)):
                self.body.extend(it)
            else:
                self.body.append(it)
        return self

    def _stops(self, stops):
        out = []
        for s in stops:
            off, col = s[0], s[1]
            op = s[2] if len(s) > 2 else 1
            o = f' stop-opacity="{f(op)}"' if op != 1 else ""
            out.append(f'<stop offset="{f(off)}" stop-color="{col}"{o}/>')
        return "".join(out)

    def lin(self, stops, x1=0, y1=0, x2=0, y2=1, user=False, transform=None):
        i = self.uid("l")
        u = ' gradientUnits="userSpaceOnUse"' if user else ""
        t = f' gradientTransform="{transform}"' if transform else ""
        self.defs.append(f'<linearGradient id="{i}"{attrs(x1=x1, y1=y1, x2=x2, y2=y2)}{u}{t}>'
                         f"{self._stops(stops)}</linearGradient>")
        return f"url(#{i})"

    def rad(self, stops, cx=0.5, cy=0.5, r=0.5, fx=None, fy=None, user=False, transform=None):
        i = self.uid("r")
        u = ' gradientUnits="userSpaceOnUse"' if user else ""
        t = f' gradientTransform="{transform}"' if transform else ""
        self.defs.append(f'<radialGradient id="{i}"{attrs(cx=cx, cy=cy, r=r, fx=fx, fy=fy)}{u}{t}>'
                         f"{self._stops(stops)}</radialGradient>")
        return f"url(#{i})"

    def blur(self, sd):
        i = self.uid("b")
        self.defs.append(f'<filter id="{i}" x="-60%" y="-60%" width="220%" height="220%">'
                         f'<feGaussianBlur stdDeviation="{f(sd)}"/></filter>')
        return f"url(#{i})"

    def clip(self, *shapes):
        i = self.uid("c")
        self.defs.append(f'<clipPath id="{i}">{"".join(shapes)}</clipPath>')
        return f"url(#{i})"

    def shadow(self, shape_d, dy=8, sd=5, op=0.25, dx=0, color="#000"):
        """A soft shadow of a path, offset below it."""
        return path(shape_d, fill=color, opacity=op, filter=self.blur(sd) if sd else None,
                    transform=f"translate({f(dx)} {f(dy)})")

    def rim(self, shape_d, width=3, op=0.75, reach=0.35, color="#fff"):
        """A lighter rim along the top of a shape, kept inside the shape."""
        grad = self.lin([(0, color, op), (reach, color, 0), (1, color, 0)])
        return path(shape_d, fill="none", stroke=grad, stroke_width=width * 2,
                    clip_path=self.clip(path(shape_d)))

    def text(self):
        w, h = self.size
        head = (f'<svg xmlns="http://www.w3.org/2000/svg" xmlns:xlink="http://www.w3.org/1999/xlink" '
                f'width="{f(w)}" height="{f(h)}" viewBox="0 0 {f(self.w)} {f(self.h)}">')
        defs = f"<defs>{''.join(self.defs)}</defs>" if self.defs else ""
        return head + defs + "".join(self.body) + "</svg>\n"

    def save(self, p):
        with open(p, "w") as fh:
            fh.write(self.text())


def rng_for(name):
    return random.Random(sum((i + 1) * ord(c) for i, c in enumerate(name)))
