#!/usr/bin/python3
"""Builds the instrument's icon font "Velmora.ttf" (family "SV Symbols").

The icons are drawn here as outlines on a 2048-unit em; Basic Latin is copied from DejaVu Sans
(whose licence allows modified copies under another family name) so that stray text in the
icon font still renders. The output is byte-reproducible: fixed dates, fixed version.

    build_symbol_font.py --dejavu DejaVuSans.ttf --out Velmora.ttf
    build_symbol_font.py --dejavu DejaVuSans.ttf --check     # build twice, compare, verify
"""

import argparse
import io
import math
import os
import sys

from fontTools.fontBuilder import FontBuilder
from fontTools.pens.cu2quPen import Cu2QuPen
from fontTools.pens.recordingPen import DecomposingRecordingPen
from fontTools.pens.ttGlyphPen import TTGlyphPen
from fontTools.ttLib import TTFont

EM = 2048
ADVANCE = 2048
# 2023-01-01 in seconds since 1904-01-01, the head table's epoch.
FIXED_TIMESTAMP = 3755980800
FAMILY = "SV Symbols"
STROKE = 180


# ---------------------------------------------------------------------------------------------
# Outline helpers. TrueType fills with the non-zero rule: outer contours run clockwise, holes
# counter-clockwise; overlapping clockwise contours simply merge.

def signed_area(points):
    return sum(x0 * y1 - x1 * y0 for (x0, y0), (x1, y1) in zip(points, points[1:] + points[:1])) / 2


def polygon(pen, points, hole=False):
    points = [(round(x), round(y)) for x, y in points]
    clockwise = signed_area(points) < 0
    if clockwise == hole:
        points = list(reversed(points))
    pen.moveTo(points[0])
    for point in points[1:]:
        pen.lineTo(point)
    pen.closePath()


def circle_points(cx, cy, r, steps=48, start=0.0, end=2 * math.pi):
    return [(cx + r * math.cos(start + (end - start) * i / steps),
             cy + r * math.sin(start + (end - start) * i / steps)) for i in range(steps + 1)]


def disc(pen, cx, cy, r, hole=False):
    polygon(pen, circle_points(cx, cy, r)[:-1], hole)


def ring(pen, cx, cy, outer, inner):
    disc(pen, cx, cy, outer)
    disc(pen, cx, cy, inner, hole=True)


def segment(pen, a, b, width):
    (x0, y0), (x1, y1) = a, b
    length = math.hypot(x1 - x0, y1 - y0)
    if length == 0:
        return
    nx, ny = -(y1 - y0) / length * width / 2, (x1 - x0) / length * width / 2
    polygon(pen, [(x0 + nx, y0 + ny), (x1 + nx, y1 + ny), (x1 - nx, y1 - ny), (x0 - nx, y0 - ny)])


def stroke(pen, points, width=STROKE, closed=False):
    """A polyline of the given width, with round joins (and caps) so the pieces merge."""
    if closed:
        points = points + points[:1]
    for a, b in zip(points, points[1:]):
        segment(pen, a, b, width)
    joins = points if not closed else points[:-1]
    for x, y in joins:
        polygon(pen, circle_points(x, y, width / 2, steps=12)[:-1])


def arrow_head(pen, tip, direction, size=420):
    """A filled triangle pointing along direction (an angle in radians) with its point at tip."""
    x, y = tip
    back = direction + math.pi
    left, right = back - 0.5, back + 0.5
    polygon(pen, [tip, (x + size * math.cos(left), y + size * math.sin(left)),
                  (x + size * math.cos(right), y + size * math.sin(right))])


def heart_points(cx, cy, size, steps=96):
    # The classic parametric heart, scaled to about size wide.
    points = []
    for i in range(steps):
        t = 2 * math.pi * i / steps
        x = 16 * math.sin(t) ** 3
        y = 13 * math.cos(t) - 5 * math.cos(2 * t) - 2 * math.cos(3 * t) - math.cos(4 * t)
        points.append((cx + x * size / 34, cy + y * size / 34))
    return points


def pencil(pen, x0, y0, x1, y1, width=300):
    """A pencil lying from its point (x0, y0) to its end (x1, y1)."""
    angle = math.atan2(y1 - y0, x1 - x0)
    ux, uy = math.cos(angle), math.sin(angle)
    nx, ny = -uy * width / 2, ux * width / 2
    tip_length = width * 1.2
    bx, by = x0 + ux * tip_length, y0 + uy * tip_length
    polygon(pen, [(bx + nx, by + ny), (x1 + nx, y1 + ny), (x1 - nx, y1 - ny), (bx - nx, by - ny)])
    polygon(pen, [(x0, y0), (bx - nx * 1.0, by - ny * 1.0), (bx + nx * 1.0, by + ny * 1.0)])


# ---------------------------------------------------------------------------------------------
# The icons. Each draws into a pen inside the box x 224..1824, y 0..1600.

def star(pen):
    points = []
    for i in range(10):
        r = 820 if i % 2 == 0 else 330
        a = math.pi / 2 + i * math.pi / 5
        points.append((1024 + r * math.cos(a), 760 + r * math.sin(a)))
    polygon(pen, points)


def close(pen):
    stroke(pen, [(424, 200), (1624, 1400)], 260)
    stroke(pen, [(424, 1400), (1624, 200)], 260)


def drop_down(pen):
    polygon(pen, [(324, 1100), (1724, 1100), (1024, 350)])


def info(pen):
    ring(pen, 1024, 800, 800, 640)
    disc(pen, 1024, 1170, 110)
    polygon(pen, [(934, 300), (1114, 300), (1114, 950), (934, 950)])


def edit(pen):
    pencil(pen, 300, 100, 1650, 1450)


def band_cursor(pen):
    polygon(pen, [(964, 0), (1084, 0), (1084, 1600), (964, 1600)])
    stroke(pen, [(420, 800), (1628, 800)], 140)
    arrow_head(pen, (224, 800), math.pi)
    arrow_head(pen, (1824, 800), 0.0)


def draw_cursor(pen):
    pencil(pen, 300, 350, 1650, 1600, 280)
    polygon(pen, [(224, 0), (1824, 0), (1824, 140), (224, 140)])


def delete(pen):
    polygon(pen, [(324, 1250), (1724, 1250), (1724, 1400), (324, 1400)])       # lid
    stroke(pen, [(824, 1400), (824, 1560), (1224, 1560), (1224, 1400)], 120)   # handle
    polygon(pen, [(454, 0), (1594, 0), (1674, 1150), (374, 1150)])            # body
    for x in (724, 1024, 1324):                                              # slits
        polygon(pen, [(x - 60, 180), (x + 60, 180), (x + 60, 970), (x - 60, 970)], hole=True)


def export(pen):
    stroke(pen, [(324, 900), (324, 100), (1724, 100), (1724, 900)])
    stroke(pen, [(1024, 400), (1024, 1300)])
    arrow_head(pen, (1024, 1650), math.pi / 2, 520)


def heart_outline(pen):
    polygon(pen, heart_points(1024, 760, 1700))
    polygon(pen, heart_points(1024, 790, 1250), hole=True)


def heart_filled(pen):
    polygon(pen, heart_points(1024, 760, 1700))


def arrows(pen):
    stroke(pen, [(1024, 300), (1024, 1300)], 160)
    stroke(pen, [(524, 800), (1524, 800)], 160)
    arrow_head(pen, (1024, 1600), math.pi / 2, 380)
    arrow_head(pen, (1024, 0), -math.pi / 2, 380)
    arrow_head(pen, (224, 800), math.pi, 380)
    arrow_head(pen, (1824, 800), 0.0, 380)


def wave(points):
    return lambda pen: stroke(pen, [(224 + 1600 * x, 800 + 650 * y) for x, y in points])


SINE = [(i / 40, math.sin(2 * math.pi * i / 40)) for i in range(41)]
TRIANGLE = [(0, 0), (0.25, 1), (0.75, -1), (1, 0)]
SAW_UP = [(0, -1), (0.5, 1), (0.5, -1), (1, 1), (1, -1)]
SAW_DOWN = [(0, 1), (0, -1), (0.5, 1), (0.5, -1), (1, 1)]
SQUARE = [(0, -1), (0, 1), (0.5, 1), (0.5, -1), (1, -1), (1, 1)]
PULSE = [(0, -1), (0.15, -1), (0.15, 1), (0.3, 1), (0.3, -1), (0.65, -1), (0.65, 1), (0.8, 1), (0.8, -1), (1, -1)]
SAMPLE_HOLD = [(0, 0.2), (0.2, 0.2), (0.2, 0.9), (0.4, 0.9), (0.4, -0.6), (0.6, -0.6), (0.6, 0.5), (0.8, 0.5),
               (0.8, -1), (1, -1)]
NOISE = [(i / 16, v) for i, v in enumerate([0, 0.7, -0.4, 0.9, -0.9, 0.3, -0.2, 1, -0.6, 0.5, -1, 0.1, 0.8, -0.5,
                                             0.4, -0.8, 0])]


def loop(pen):
    stroke(pen, circle_points(1024, 800, 650, 40, math.radians(100), math.radians(420)))
    end = math.radians(100)
    arrow_head(pen, (1024 + 650 * math.cos(end) - 60, 800 + 650 * math.sin(end) - 10), math.pi + 0.25, 460)


def link(pen):
    for cx in (724, 1324):
        stroke(pen, [(cx - 380, 560), (cx + 380, 560), (cx + 380, 1040), (cx - 380, 1040)], 170, closed=True)


def sync(pen):
    stroke(pen, circle_points(1024, 800, 620, 20, math.radians(20), math.radians(160)))
    stroke(pen, circle_points(1024, 800, 620, 20, math.radians(200), math.radians(340)))
    a = math.radians(160)
    arrow_head(pen, (1024 + 620 * math.cos(a), 800 + 620 * math.sin(a) - 200), -math.pi / 2, 420)
    a = math.radians(340)
    arrow_head(pen, (1024 + 620 * math.cos(a), 800 + 620 * math.sin(a) + 200), math.pi / 2, 420)


def power(pen):
    stroke(pen, circle_points(1024, 700, 640, 40, math.radians(125), math.radians(415)))
    stroke(pen, [(1024, 650), (1024, 1500)])


# The code points the instrument's widgets use, then our own wave and function glyphs.
ICONS = {
    0xE900: ("star", star),
    0xE905: ("close", close),
    0xE908: ("dropdown", drop_down),
    0xE90E: ("info", info),
    0xE97D: ("edit", edit),
    0xE9F1: ("bandcursor", band_cursor),
    0xE9FE: ("drawcursor", draw_cursor),
    0xEA0A: ("delete", delete),
    0xEA1A: ("export", export),
    0xEA3C: ("heartoutline", heart_outline),
    0xEA3D: ("heartfilled", heart_filled),
    0xEA4A: ("arrows", arrows),
    0xEB00: ("sine", wave(SINE)),
    0xEB01: ("triangle", wave(TRIANGLE)),
    0xEB02: ("sawup", wave(SAW_UP)),
    0xEB03: ("sawdown", wave(SAW_DOWN)),
    0xEB04: ("square", wave(SQUARE)),
    0xEB05: ("pulse", wave(PULSE)),
    0xEB06: ("samplehold", wave(SAMPLE_HOLD)),
    0xEB07: ("noise", wave(NOISE)),
    0xEB08: ("loop", loop),
    0xEB09: ("link", link),
    0xEB0A: ("sync", sync),
    0xEB0B: ("power", power),
}


def draw_glyph(draw):
    pen = TTGlyphPen(None)
    draw(Cu2QuPen(pen, max_err=1.0, reverse_direction=False))
    return pen.glyph()


def notdef(pen):
    polygon(pen, [(224, 0), (1824, 0), (1824, 1600), (224, 1600)])
    polygon(pen, [(364, 140), (1684, 140), (1684, 1460), (364, 1460)], hole=True)


def build(dejavu_path):
    source = TTFont(dejavu_path)
    source_glyphs = source.getGlyphSet()
    source_cmap = source.getBestCmap()
    hhea = source["hhea"]
    if source["head"].unitsPerEm != EM:
        raise SystemExit("expected a %d-unit em in %s" % (EM, dejavu_path))

    order = [".notdef"]
    glyphs = {".notdef": draw_glyph(notdef)}
    metrics = {".notdef": ADVANCE}
    cmap = {}

    # Basic Latin, decomposed into plain outlines.
    for code in range(0x20, 0x7F):
        name = source_cmap.get(code)
        if name is None:
            continue
        if name not in glyphs:
            recording = DecomposingRecordingPen(source_glyphs)
            source_glyphs[name].draw(recording)
            pen = TTGlyphPen(None)
            recording.replay(pen)
            glyphs[name] = pen.glyph()
            metrics[name] = source["hmtx"][name][0]
            order.append(name)
        cmap[code] = name

    for code, (name, draw) in sorted(ICONS.items()):
        glyph_name = "uni%04X.%s" % (code, name)
        glyphs[glyph_name] = draw_glyph(draw)
        metrics[glyph_name] = ADVANCE
        order.append(glyph_name)
        cmap[code] = glyph_name

    builder = FontBuilder(EM, isTTF=True)
    builder.setupGlyphOrder(order)
    builder.setupCharacterMap(cmap)
    builder.setupGlyf(glyphs)
    glyf = builder.font["glyf"]
    builder.setupHorizontalMetrics({n: (metrics[n], getattr(glyf[n], "xMin", 0)) for n in order})
    builder.setupHorizontalHeader(ascent=hhea.ascent, descent=hhea.descent)
    builder.setupNameTable({
        "copyright": "Icons: Solvane V developers. Basic Latin outlines derived from DejaVu Sans "
                     "(Bitstream Vera licence; renamed as that licence requires).",
        "familyName": FAMILY,
        "styleName": "Regular",
        "uniqueFontIdentifier": FAMILY + " Regular 1.000",
        "fullName": FAMILY + " Regular",
        "version": "Version 1.000",
        "psName": "SVSymbols-Regular",
    })
    builder.setupOS2(sTypoAscender=hhea.ascent, sTypoDescender=hhea.descent, sTypoLineGap=0,
                     usWinAscent=hhea.ascent, usWinDescent=-hhea.descent, fsType=0, achVendID="SOLV")
    builder.setupPost(keepGlyphNames=True)
    builder.updateHead(created=FIXED_TIMESTAMP, modified=FIXED_TIMESTAMP, fontRevision=1.0)

    out = io.BytesIO()
    builder.save(out)
    return out.getvalue()


def check(data):
    """Reopens the font and verifies every icon code point has a non-empty outline."""
    font = TTFont(io.BytesIO(data))
    cmap = font.getBestCmap()
    glyf = font["glyf"]
    problems = []
    for code in sorted(ICONS) + [ord("A"), ord("z"), ord("0")]:
        name = cmap.get(code)
        if name is None:
            problems.append("U+%04X has no glyph" % code)
        elif glyf[name].numberOfContours == 0:
            problems.append("U+%04X (%s) has no outline" % (code, name))
    if font["head"].created != FIXED_TIMESTAMP or font["head"].modified != FIXED_TIMESTAMP:
        problems.append("head dates are not the fixed ones")
    if font["name"].getDebugName(1) != FAMILY:
        problems.append("family is not " + FAMILY)
    return problems


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--dejavu", required=True, help="DejaVuSans.ttf to copy Basic Latin from")
    parser.add_argument("--out", help="where to write the font")
    parser.add_argument("--check", action="store_true", help="build twice, compare, verify the glyphs")
    args = parser.parse_args()

    data = build(args.dejavu)
    if args.check:
        problems = check(data)
        if build(args.dejavu) != data:
            problems.append("two builds differ")
        for problem in problems:
            print("build_symbol_font: " + problem, file=sys.stderr)
        if problems:
            return 1
        print("build_symbol_font: %d icons, %d bytes, reproducible" % (len(ICONS), len(data)))
    if args.out:
        temporary = args.out + ".tmp"
        with open(temporary, "wb") as out:
            out.write(data)
        os.replace(temporary, args.out)
    return 0


if __name__ == "__main__":
    sys.exit(main())
