"""The font the page packs: the game's font cut down to the glyphs the game draws, which are
the code points of the engine's metrics file (assets/Fonts), so the download carries no
glyph the atlas never rasterises. Hinting stays, so FreeType draws them as from the whole font.

    /usr/bin/python3 web/subset-font.py FONT METRICS OUTPUT
"""
import json
import sys

from fontTools import subset


def main(font, metrics, output):
    with open(metrics, encoding="utf-8") as file:
        code_points = [code_point for code_point, _ in json.load(file)["advances"]]
    options = subset.Options()
    options.layout_features = []
    options.name_IDs = ["*"]
    options.notdef_outline = True
    options.drop_tables += ["FFTM"]  # FontForge's timestamps
    whole = subset.load_font(font, options)
    cutter = subset.Subsetter(options)
    cutter.populate(unicodes=code_points)
    cutter.subset(whole)
    missing = set(code_points) - set(whole.getBestCmap())
    if missing:
        sys.exit(f"subset-font: {font} has no glyph for {sorted(missing)}")
    subset.save_font(whole, output, options)


if __name__ == "__main__":
    if len(sys.argv) != 4:
        sys.exit(__doc__)
    main(*sys.argv[1:])
