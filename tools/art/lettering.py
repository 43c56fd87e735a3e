"""A tiny rounded stroke alphabet for the logo and badges.

Each glyph is centre-line path data in units where the x-height is 100, capitals
and ascenders reach 150 and the baseline is y = 0 (up is negative). Drawn with a
thick round-capped stroke, they give chunky rounded letters without any font.
"""

GLYPHS = {
    # lower case and the capital S of the logo
    "S": (92, ["M82 -124 C70 -146 14 -152 12 -112 C10 -76 82 -82 82 -38 C82 6 18 6 6 -20"]),
    "c": (92, ["M84 -82 C72 -100 50 -104 36 -98 C2 -84 2 -16 36 -2 C50 4 72 0 84 -18"]),
    "r": (70, ["M12 0 V-100", "M12 -52 C14 -88 38 -104 68 -96"]),
    "e": (100, ["M6 -52 H94 C94 -82 74 -102 50 -102 C20 -102 4 -78 4 -50 C4 -20 24 2 52 2 C70 2 84 -6 92 -20"]),
    "w": (112, ["M0 -100 L26 0 L56 -72 L86 0 L112 -100"]),
    "f": (72, ["M76 -138 C62 -154 26 -152 26 -114 V0", "M0 -96 H64"]),
    "a": (126, ["M118 -96 V0"]),            # the bowl is drawn as a screw head

    "l": (34, ["M12 -150 V-26 C12 -8 18 0 34 0"]),
    # capitals for badges
    "N": (70, ["M0 0 V-100 L70 0 V-100"]),
    "E": (56, ["M56 -100 H0 V0 H56", "M0 -50 H46"]),
    "W": (96, ["M0 -100 L22 0 L48 -70 L74 0 L96 -100"]),
}

ADVANCE_GAP = 44

# the bowl of "a": a screw head, centre and radius in glyph units
A_BOWL = (56, -50, 58)


def layout(text, gap=ADVANCE_GAP):
    """Returns ([(glyph, x)], total_width) with x the glyph's left edge."""
    out, x = [], 0
    for i, ch in enumerate(text):
        w, _ = GLYPHS[ch]
        out.append((ch, x))
        x += w + (gap if i < len(text) - 1 else 0)
    return out, x


def strokes(text, gap=ADVANCE_GAP):
    """The path data of every stroke of text, each moved to its place."""
    placed, width = layout(text, gap)
    res = []
    for ch, x in placed:
        for d in GLYPHS[ch][1]:
            res.append((ch, x, d))
    return res, width
