#!/usr/bin/python3
"""Builds the page's three embedded fonts and their licence texts from the published packages.

  tools/build-fonts.py           writes ui/fonts.css, ui/couture-font.css and ui/assets/LICENSE-*.txt
  tools/build-fonts.py --check   builds into memory and fails when a committed file differs

Sources are the variable fonts of the @fontsource-variable npm packages (installed by
scripts/install.sh test). Debian's fontTools cuts them down:
  Mona Sans        pinned at weight 600, the whole width axis kept, subset -> "Quen Display", WOFF2
  Instrument Sans  the published weight-axis font (400 to 700), unchanged -> "Quen UI", WOFF2
  Montserrat       a subset for the letter-spaced capitals of labels       -> "Quen Couture", WOFF
The output depends only on the inputs: timestamps are never recalculated.
"""
import base64
import io
import pathlib
import sys

from fontTools import subset
from fontTools.ttLib import TTFont
from fontTools.varLib import instancer

ROOT = pathlib.Path(__file__).resolve().parent.parent
PACKAGES = ROOT / "node_modules" / "@fontsource-variable"
UI = ROOT / "ui"

MONA = PACKAGES / "mona-sans" / "files" / "mona-sans-latin-wdth-normal.woff2"
INSTRUMENT = PACKAGES / "instrument-sans" / "files" / "instrument-sans-latin-wght-normal.woff2"
MONTSERRAT = PACKAGES / "montserrat" / "files" / "montserrat-latin-wght-normal.woff2"

# What the label faces have to show: capitals, digits, punctuation, the Latin-1 letters of names the
# user types (look names show in the couture face), and the typographic signs of the interface.
# Arrows, ticks and the like that a font lacks fall back to the next fonts of the stack.
LABEL_UNICODES = [
    *range(0x20, 0x7F),      # ASCII
    *range(0xA0, 0x100),     # Latin-1: ° · × and accented letters
    0x0152, 0x0153,          # Œ œ
    0x2013, 0x2014,          # – —
    0x2018, 0x2019, 0x201C, 0x201D,  # ‘ ’ “ ”
    0x2022, 0x2026,          # • …
    0x20AC, 0x2122,          # € ™
    0x2190, 0x2191, 0x2192, 0x2193, 0x2197,  # arrows, where the font has them
    0x21BA, 0x21BB, 0x2713,  # ↺ ↻ ✓, where the font has them
    0x2116,                  # №, where the font has it
]

# Mona Sans reserves its name: the modified font is published under our own family name.
DISPLAY_FAMILY = "Quen Display"


def load(path):
    return TTFont(str(path), recalcTimestamp=False, recalcBBoxes=False)


def to_bytes(font, flavor):
    font.flavor = flavor
    out = io.BytesIO()
    font.save(out, reorderTables=True)
    return out.getvalue()


def rename(font, family):
    """Replaces every family, full, PostScript and unique name with our own."""
    postscript = family.replace(" ", "") + "-Variable"
    for record in font["name"].names:
        if record.nameID in (1, 4, 16, 21):
            record.string = family
        elif record.nameID == 3:
            record.string = postscript + ";" + family
        elif record.nameID in (6, 25):
            record.string = postscript if record.nameID == 6 else family.replace(" ", "")


def cut_down(font, unicodes):
    """Keeps the glyphs of these characters and the layout features that set text in capitals."""
    options = subset.Options()
    options.layout_features = ["kern", "liga", "calt", "case", "cpsp", "lnum", "tnum", "ccmp",
                               "locl", "mark", "mkmk"]
    options.name_IDs = ["*"]
    options.name_languages = ["*"]
    options.notdef_outline = True
    options.hinting = False
    options.glyph_names = False
    options.recalc_timestamp = False
    subsetter = subset.Subsetter(options)
    subsetter.populate(unicodes=unicodes)
    subsetter.subset(font)


def display_font():
    font = instancer.instantiateVariableFont(load(MONA), {"wght": 600}, inplace=False)
    font.recalcTimestamp = False
    cut_down(font, LABEL_UNICODES)
    rename(font, DISPLAY_FAMILY)
    return to_bytes(font, "woff2")


def ui_font():
    # The published weight-axis font is exactly what the page needs.
    return INSTRUMENT.read_bytes()


# Characters the label face draws with a glyph of another: the full-width plus of "＋ Add photos",
# which no embedded face has and which would otherwise show as an empty box where no system font
# has it either, takes the face's own plus sign.
ALIASES = {0xFF0B: 0x2B}


def add_aliases(font, aliases):
    for table in font["cmap"].tables:
        if table.isUnicode():
            for extra, existing in aliases.items():
                if existing in table.cmap:
                    table.cmap[extra] = table.cmap[existing]


def couture_font():
    font = load(MONTSERRAT)
    cut_down(font, LABEL_UNICODES)
    add_aliases(font, ALIASES)
    return to_bytes(font, "woff")


def face(family, data, mime, fmt, weight, stretch=None):
    lines = [
        "@font-face {",
        f'  font-family: "{family}";',
        f"  src: url(data:{mime};base64,{base64.b64encode(data).decode('ascii')}) format(\"{fmt}\");",
        f"  font-weight: {weight};",
    ]
    if stretch:
        lines.append(f"  font-stretch: {stretch};")
    lines += ["  font-style: normal;", "  font-display: swap;", "}"]
    return "\n".join(lines) + "\n"


def outputs():
    display, reading, couture = display_font(), ui_font(), couture_font()
    header = "/* Generated by tools/build-fonts.py from the @fontsource-variable packages; do not edit. */\n"
    fonts_css = (
        header
        + "/* Mona Sans (SIL Open Font License 1.1, assets/LICENSE-MonaSans.txt), weight 600 with its widths. */\n"
        + face("Quen Display", display, "font/woff2", "woff2", "600", "75% 125%")
        + "/* Instrument Sans (SIL Open Font License 1.1, assets/LICENSE-InstrumentSans.txt). */\n"
        + face("Quen UI", reading, "font/woff2", "woff2", "400 700")
    )
    couture_css = (
        header
        + "/* Montserrat subset (SIL Open Font License 1.1, assets/LICENSE-Montserrat.txt). */\n"
        + face("Quen Couture", couture, "font/woff", "woff", "100 900")
    )
    licence = lambda name: (PACKAGES / name / "LICENSE").read_bytes()
    files = {
        UI / "fonts.css": fonts_css.encode("utf-8"),
        UI / "couture-font.css": couture_css.encode("utf-8"),
        UI / "assets" / "LICENSE-MonaSans.txt": licence("mona-sans"),
        UI / "assets" / "LICENSE-InstrumentSans.txt": licence("instrument-sans"),
        UI / "assets" / "LICENSE-Montserrat.txt": licence("montserrat"),
    }
    sizes = {"Quen Display": len(display), "Quen UI": len(reading), "Quen Couture": len(couture)}
    return files, sizes


def main():
    check = "--check" in sys.argv[1:]
    for source in (MONA, INSTRUMENT, MONTSERRAT):
        if not source.is_file():
            sys.exit(f"{source} is missing: run scripts/install.sh test first.")
    files, sizes = outputs()
    stale = []
    for path, content in files.items():
        relative = path.relative_to(ROOT)
        if check:
            if not path.is_file() or path.read_bytes() != content:
                stale.append(str(relative))
        else:
            path.parent.mkdir(parents=True, exist_ok=True)
            path.write_bytes(content)
            print(f"wrote {relative} ({len(content)} bytes)")
    for family, size in sizes.items():
        print(f"{family}: {size} bytes of font data, {4 * ((size + 2) // 3)} base64 characters")
    if stale:
        sys.exit("Out of date (run tools/build-fonts.py): " + ", ".join(stale))


if __name__ == "__main__":
    main()
