#!/usr/bin/python3
"""Cuts the game's Japanese face down to what it can show: the characters of the game's texts
(every non-ASCII character in the sources under src/), printable ASCII, the kana and the
full-width forms (for names typed in), so the browser downloads a fraction of the font.

usage: subset_font.py FONT SRC_DIR OUT.ttf
"""
import pathlib
import sys

from fontTools import subset

# Ranges a player may type in a name, beside the texts' own characters.
TYPED_RANGES = [(0x20, 0x7E), (0x3000, 0x303F), (0x3040, 0x309F), (0x30A0, 0x30FF), (0xFF00, 0xFFEF)]


def text_characters(src: pathlib.Path) -> set[int]:
    found = set()
    for path in src.rglob("*"):
        if path.suffix in (".cpp", ".h") and path.is_file():
            found.update(ord(c) for c in path.read_text(encoding="utf-8") if ord(c) > 0x7E)
    return found


def main() -> int:
    if len(sys.argv) != 4:
        print(__doc__, file=sys.stderr)
        return 2
    font, src, out = pathlib.Path(sys.argv[1]), pathlib.Path(sys.argv[2]), pathlib.Path(sys.argv[3])
    if not font.is_file():
        print(f"subset_font: no font at {font}", file=sys.stderr)
        return 1
    wanted = text_characters(src)
    for low, high in TYPED_RANGES:
        wanted.update(range(low, high + 1))
    options = subset.Options()
    options.layout_features = ["*"]
    options.name_IDs = ["*"]
    options.notdef_outline = True
    options.hinting = False  # the renderer draws unhinted at many sizes
    loaded = subset.load_font(str(font), options)
    subsetter = subset.Subsetter(options)
    subsetter.populate(unicodes=sorted(wanted))
    subsetter.subset(loaded)
    out.parent.mkdir(parents=True, exist_ok=True)
    subset.save_font(loaded, str(out), options)
    print(f"{len(wanted)} characters, {out.stat().st_size} bytes (from {font.stat().st_size})")
    return 0


if __name__ == "__main__":
    sys.exit(main())
