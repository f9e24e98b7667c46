#!/usr/bin/env python3
"""Writes the metrics of the screens' font (Fonts/DejaVuSans-Bold.json).

The engine lays text out from this file alone, so the programs that draw
nothing know every label's box without a font rasteriser; the GL backend then
draws the glyphs from its own atlas at the places laid out. The numbers are the
font's own units, read the way FreeType reads them (advance widths from
'hmtx', pair kerning from the legacy 'kern' table, the line as the 'hhea'
ascender minus descender plus line gap), so the layout lands where the atlas's
glyphs expect it. Needs Debian's python3-fonttools (`make font-metrics`
installs it and runs this):

    python3 assets/Tools/make_font_metrics.py
"""

import json
import os

from fontTools.ttLib import TTFont

ROOT = os.path.normpath(os.path.join(os.path.dirname(__file__), ".."))
FONT = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"

# What the screens write: printable ASCII, the Latin-1 letters, and dashes,
# quotes, ellipsis, currency, arrows and a few marks (the glyph atlas holds the same).
EXTRA_SYMBOLS = [0x2013, 0x2014, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2026, 0x20AC,
                 0x2122, 0x2190, 0x2191, 0x2192, 0x2193, 0x2605, 0x2665, 0x2713, 0xFFFD]
WANTED = list(range(0x20, 0x7F)) + list(range(0xA0, 0x100)) + EXTRA_SYMBOLS


def pair_kerning(font):
    pairs = {}
    if "kern" not in font:
        return pairs
    for table in font["kern"].kernTables:
        # Only horizontal pair tables kern a line.
        if table.format != 0 or getattr(table, "coverage", 1) & 0x07 != 1:
            continue
        for pair, value in table.kernTable.items():
            pairs[pair] = pairs.get(pair, 0) + value
    return pairs


def metrics(path):
    font = TTFont(path)
    hhea = font["hhea"]
    line = hhea.ascent - hhea.descent + hhea.lineGap
    cmap = font.getBestCmap()
    hmtx = font["hmtx"]
    glyphs = [(c, cmap[c]) for c in WANTED if c in cmap]
    kerning = pair_kerning(font)
    kerned = []
    for left, left_name in glyphs:
        for right, right_name in glyphs:
            value = kerning.get((left_name, right_name), 0)
            if value != 0:
                kerned.append([left, right, value])
    return {
        "font": os.path.basename(path),
        "unitsPerEm": font["head"].unitsPerEm,
        "lineHeight": line,
        "ascender": hhea.ascent,
        "advances": [[c, hmtx[name][0]] for c, name in glyphs],
        "kerning": kerned,
    }


def write(resource_path, document):
    path = os.path.join(ROOT, resource_path + ".json")
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w") as out:
        # One glyph or pair a line: long enough lists that indenting each number would swamp them.
        out.write("{\n")
        scalars = [k for k, v in document.items() if not isinstance(v, list)]
        lists = [k for k, v in document.items() if isinstance(v, list)]
        for key in scalars:
            out.write(f" {json.dumps(key)}: {json.dumps(document[key])},\n")
        for i, key in enumerate(lists):
            rows = ",\n".join("  " + json.dumps(row) for row in document[key])
            out.write(f" {json.dumps(key)}: [\n{rows}\n ]")
            out.write(",\n" if i + 1 < len(lists) else "\n")
        out.write("}\n")


if __name__ == "__main__":
    write("Fonts/DejaVuSans-Bold", metrics(FONT))
