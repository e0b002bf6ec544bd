#!/usr/bin/python3
"""Cuts the game's fonts down for the browser: Latin, Arabic with its presentation forms (what the
shaper puts out), general punctuation and arrows, and every other character the game's sources
hold, literally or as a \\uXXXX escape, so a symbol added to the code never shows as a box.

Usage: subset_fonts.py SOURCE_ROOT FONT_DIR OUT_DIR FONT...   (Debian's python3-fonttools)
"""
import pathlib
import re
import sys

from fontTools import subset

BASE = [(0x20, 0x7E), (0xA0, 0xFF), (0x2000, 0x206F), (0x20AC, 0x20AC), (0x2190, 0x21FF),
        (0x0600, 0x06FF), (0xFB50, 0xFDFF), (0xFE70, 0xFEFF), (0xFFFD, 0xFFFD)]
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


def main():
    root, font_dir, out_dir = (pathlib.Path(a) for a in sys.argv[1:4])
    chars = source_characters(root)
    for lo, hi in BASE:
        chars.update(range(lo, hi + 1))
    out_dir.mkdir(parents=True, exist_ok=True)
    for name in sys.argv[4:]:
        options = subset.Options()
        options.hinting = False
        options.layout_features = ["*"]
        options.drop_tables += ["FFTM"]
        font = subset.load_font(str(font_dir / f"{name}.ttf"), options)
        subsetter = subset.Subsetter(options)
        subsetter.populate(unicodes=sorted(chars))
        subsetter.subset(font)
        subset.save_font(font, str(out_dir / f"{name}.ttf"), options)


if __name__ == "__main__":
    main()
