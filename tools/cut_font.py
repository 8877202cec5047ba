#!/usr/bin/env python3
"""Cuts the game's face down to the characters its texts can hold.

    cut_font.py FACE OUT SOURCE...

The Windows and browser builds ship a face of their own instead of the
system's: the whole of IPAGothic is 6.2 MB, almost all of it kanji the game
never draws. The cut keeps every printable ASCII character (digits, signs and
whatever a number or a format can put on the screen) and every other
character written anywhere in the game's SOURCE files, as it stands or as a
\\u or \\U escape: comments too, so that no way of writing a text can slip
past; a few glyphs more cost nothing. The glyphs keep their outlines and
hinting, so the cut draws the same pixels as the whole face.

Under the IPA Font License the cut is a derived font: it may not carry the
original's name, so its family, full, unique and PostScript names are the
game's own. The copyright notice and the licence's address stay. The bytes
are the same on every run.
"""
import re
import sys

from fontTools import subset
from fontTools.ttLib import TTFont

FAMILY = "Skorvel Gothic"
POSTSCRIPT = "SkorvelGothic"

ESCAPE = re.compile(r"\\u([0-9A-Fa-f]{4})|\\U([0-9A-Fa-f]{8})")


def characters(paths):
    found = set(range(0x20, 0x7F))
    for path in paths:
        with open(path, encoding="utf-8") as source:
            text = source.read()
        found.update(ord(c) for c in text if ord(c) > 0x7F)
        for short, long in ESCAPE.findall(text):
            found.add(int(short or long, 16))
    return found


def rename(font):
    version = font["head"].fontRevision
    names = {
        1: FAMILY,
        3: f"{FAMILY} {version:.2f}",
        4: FAMILY,
        6: POSTSCRIPT,
    }
    table = font["name"]
    # The typographic and variation names would repeat the family's.
    for name_id in (*names, 16, 17, 18, 20, 21, 25):
        table.removeNames(nameID=name_id)
    for name_id, value in names.items():
        table.setName(value, name_id, 3, 1, 0x409)


def main(argv):
    if len(argv) < 4:
        sys.exit("usage: cut_font.py FACE OUT SOURCE...")
    face, out, sources = argv[1], argv[2], argv[3:]
    options = subset.Options()
    options.name_IDs = ["*"]  # the copyright and the licence's address with them
    options.name_languages = [0x409]
    options.hinting = True
    options.notdef_outline = True
    font = TTFont(face, recalcTimestamp=False)
    cutter = subset.Subsetter(options)
    wanted = characters(sources)
    cutter.populate(unicodes=wanted)
    cutter.subset(font)
    rename(font)
    font.save(out)


if __name__ == "__main__":
    main(sys.argv)
