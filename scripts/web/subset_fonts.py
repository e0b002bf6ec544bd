#!/usr/bin/python3
"""Cuts the game's fonts down for the browser: printable ASCII, general punctuation (the marks and
spaces bidirectional text carries), the Arabic-Indic digits, and every other character the game's
sources hold, literally or as a \\uXXXX escape, so a symbol added to the code never shows as a box;
and for each Arabic letter among them its presentation forms, which is what the shaper puts out
(with the lam-alef ligatures). The tables only a shaping engine reads (GSUB, GPOS, GDEF, MATH) are
left out: the game shapes Arabic itself and FreeType draws the glyphs it is given.

Usage: subset_fonts.py SOURCE_ROOT FONT_DIR OUT_DIR FONT...   (Debian's python3-fonttools)
"""
import pathlib
import re
import sys
import unicodedata

from fontTools import subset

BASE = [(0x20, 0x7E), (0xA0, 0xA0), (0x2000, 0x206F), (0x0660, 0x066C), (0xFE70, 0xFE7F), (0xFFFD, 0xFFFD)]
PRESENTATION_FORMS = [(0xFB50, 0xFDFF), (0xFE70, 0xFEFF)]
FOLDERS = ["app", "ads", "game", "menus", "results", "scenes", "table", "text", "view", "platform"]


def source_characters(root):
    found = set()
    escape = re.compile(r"\\u([0-9A-Fa-f]{4})|\\U([0-9A-Fa-f]{8})")
    for folder in FOLDERS:
        for path in (root / folder).rglob("*"):
            if path.suffix not in (".cpp", ".h"):
                continue
            text = path.read_text(encoding="utf-8", errors="replace")
            found.update(ord(c) for c in text if ord(c) > 0x7F)
            for m in escape.finditer(text):
                found.add(int(m.group(1) or m.group(2), 16))
    return found


def presentation_forms(chars):
    """The positional forms of the Arabic letters in `chars`, and the lam-alef ligatures of those."""
    forms = set()
    for lo, hi in PRESENTATION_FORMS:
        for c in range(lo, hi + 1):
            parts = unicodedata.decomposition(chr(c)).split()
            if not parts or not parts[0].startswith("<"):
                continue
            letters = [int(p, 16) for p in parts[1:]]
            if not all(letter in chars for letter in letters):
                continue
            if len(letters) == 1 or (len(letters) == 2 and letters[0] == 0x0644):
                forms.add(c)
    return forms


def main():
    root, font_dir, out_dir = (pathlib.Path(a) for a in sys.argv[1:4])
    chars = source_characters(root)
    for lo, hi in BASE:
        chars.update(range(lo, hi + 1))
    chars.update(presentation_forms(chars))
    out_dir.mkdir(parents=True, exist_ok=True)
    for name in sys.argv[4:]:
        options = subset.Options()
        options.hinting = False
        options.layout_features = []
        options.drop_tables += ["FFTM", "GSUB", "GPOS", "GDEF", "MATH"]
        font = subset.load_font(str(font_dir / f"{name}.ttf"), options)
        subsetter = subset.Subsetter(options)
        subsetter.populate(unicodes=sorted(chars))
        subsetter.subset(font)
        subset.save_font(font, str(out_dir / f"{name}.ttf"), options)


if __name__ == "__main__":
    main()
