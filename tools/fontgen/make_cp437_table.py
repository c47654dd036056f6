#!/usr/bin/env python3
"""Builds the 8x16 text-cell character set (platform/common/cp437_font.cpp) from PSF console fonts.

The cells show all 256 byte codes as code page 437 draws them. The glyph for each code is looked
up in the fonts' unicode tables, the first font first; codes 0, 32 and 255 are blank. Uses the Python standard library
only.

    F=/usr/share/consolefonts
    make_cp437_table.py --font $F/FullGreek-TerminusBoldVGA16.psf.gz \
        --font $F/Uni2-TerminusBoldVGA16.psf.gz --font $F/CyrAsia-TerminusBoldVGA16.psf.gz \
        --output platform/common/cp437_font.cpp
    make_cp437_table.py --coverage FONT...   # lists the code points each font lacks
"""

import argparse
import gzip
import struct
import sys

# Code page 437, byte code -> Unicode code point. 0x00, 0x20 and 0xFF are blank cells.
CP437 = [
    0x0000, 0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022,
    0x25D8, 0x25CB, 0x25D9, 0x2642, 0x2640, 0x266A, 0x266B, 0x263C,
    0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7, 0x25AC, 0x21A8,
    0x2191, 0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC,
] + list(range(0x20, 0x7F)) + [
    0x2302,
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7,
    0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5,
    0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,
    0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192,
    0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA,
    0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556,
    0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510,
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567,
    0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B,
    0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,
    0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4,
    0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229,
    0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248,
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0,
]
assert len(CP437) == 256

BLANK_CODES = {0x00, 0x20, 0xFF}

# Look-alike code points tried when a font lacks the first choice.
ALTERNATIVES = {
    0x00DF: [0x03B2],          # sharp s / beta
    0x00B5: [0x03BC],          # micro sign / mu
    0x03A9: [0x2126],          # omega / ohm sign
    0x03B5: [0x2208],          # epsilon / element of
    0x2219: [0x00B7, 0x22C5],  # bullet operator / middle dot
    0x03C6: [0x0278],          # phi
    0x25AC: [0x2586],          # black rectangle / lower block
    0x25BA: [0x25B6],          # black right-pointing pointer / triangle
    0x25C4: [0x25C0],          # black left-pointing pointer / triangle
}


def read_psf(path):
    """Returns (width, height, glyph bitmaps, {code point: glyph index})."""
    data = gzip.open(path).read() if path.endswith(".gz") else open(path, "rb").read()
    if data[:2] == b"\x36\x04":
        mode, height = data[2], data[3]
        count = 512 if mode & 1 else 256
        width, row_bytes, offset = 8, 1, 4
        glyphs = [data[offset + i * height:offset + (i + 1) * height] for i in range(count)]
        table = {}
        if mode & 6:
            pos = offset + count * height
            for index in range(count):
                while True:
                    (value,) = struct.unpack_from("<H", data, pos)
                    pos += 2
                    if value == 0xFFFF:
                        break
                    if value == 0xFFFE:  # start of sequences: skip to the terminator
                        while struct.unpack_from("<H", data, pos)[0] != 0xFFFF:
                            pos += 2
                        continue
                    table.setdefault(value, index)
        return width, height, glyphs, table, row_bytes
    if data[:4] == b"\x72\xb5\x4a\x86":
        _, header_size, flags, count, glyph_bytes, height, width = struct.unpack_from("<7I", data, 4)
        row_bytes = (width + 7) // 8
        glyphs = [data[header_size + i * glyph_bytes:header_size + (i + 1) * glyph_bytes]
                  for i in range(count)]
        table = {}
        if flags & 1:
            pos = header_size + count * glyph_bytes
            for index in range(count):
                while data[pos] != 0xFF:
                    if data[pos] == 0xFE:  # sequences follow: skip them
                        while data[pos] != 0xFF:
                            pos += 1
                        break
                    text, pos = _utf8_char(data, pos)
                    table.setdefault(ord(text), index)
                pos += 1
        return width, height, glyphs, table, row_bytes
    raise ValueError(f"{path}: not a PSF font")


def _utf8_char(data, pos):
    first = data[pos]
    length = 1 if first < 0x80 else 2 if first < 0xE0 else 3 if first < 0xF0 else 4
    return data[pos:pos + length].decode("utf-8"), pos + length


def load_fonts(paths):
    """The fonts in priority order, each as (glyphs, table, row bytes); all must be 8x16."""
    fonts = []
    for path in paths:
        width, height, glyphs, table, row_bytes = read_psf(path)
        if (width, height) != (8, 16):
            raise ValueError(f"{path}: {width}x{height}, not 8x16")
        fonts.append((glyphs, table, row_bytes))
    return fonts


def lookup(fonts, code_point):
    """The 16 rows of the first font holding the code point, else of a look-alike; or None."""
    for candidate in [code_point] + ALTERNATIVES.get(code_point, []):
        for glyphs, table, row_bytes in fonts:
            if candidate in table:
                glyph = glyphs[table[candidate]]
                return bytes(glyph[row * row_bytes] for row in range(16))
    return None


def build_cells(paths):
    fonts = load_fonts(paths)
    cells, missing = [], []
    for code, code_point in enumerate(CP437):
        rows = bytes(16) if code in BLANK_CODES else lookup(fonts, code_point)
        if rows is None:
            missing.append((code, code_point))
            rows = bytes(16)
        cells.append(rows)
    return cells, missing


HEADER = """\
// The 8x16 text-cell character set: the 256 byte codes as code page 437 shows them, one glyph of
// 16 rows per code, the most significant bit of a row the leftmost pixel.
//
// Generated by tools/fontgen/make_cp437_table.py from these fonts of the Debian package
// console-setup-linux, the first holding a character giving its glyph:
{fonts}
// The glyphs are taken from the Terminus Font, Copyright (c) 2010 Dimitar Toshkov Zhekov,
// licensed under the SIL Open Font License 1.1 (see CP437_FONT_LICENSE.txt beside this file).
// This converted bitmap set is a derivative of that font and is distributed under the same
// licence; it does not use the font's reserved name.
// Do not edit by hand: rerun the generator.
#include "platform/common/cp437_font.h"

namespace platform::internal {{

// clang-format off
const uint8_t kCp437Font[256][16] = {{
"""


def write_table(cells, fonts, output):
    names = "\n".join("//   " + path.rsplit("/", 1)[-1] for path in fonts)
    with open(output, "w", encoding="utf-8") as out:
        out.write(HEADER.format(fonts=names))
        for code, rows in enumerate(cells):
            values = ", ".join(f"0x{b:02X}" for b in rows)
            out.write(f"    {{{values}}},  // 0x{code:02X}\n")
        out.write("};\n// clang-format on\n\n}  // namespace platform::internal\n")


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--font", action="append", help="a PSF font; repeat, first has priority")
    parser.add_argument("--output")
    parser.add_argument("--coverage", nargs="+", metavar="FONT")
    args = parser.parse_args()
    if args.coverage:
        for path in args.coverage:
            try:
                _, missing = build_cells([path])
            except ValueError as error:
                print(error)
                continue
            names = " ".join(f"{code:02X}:U+{cp:04X}" for code, cp in missing)
            print(f"{path}: {len(missing)} missing {names}")
        return 0
    if not args.font or not args.output:
        parser.error("--font and --output are required")
    cells, missing = build_cells(args.font)
    if missing:
        names = " ".join(f"{code:02X}:U+{cp:04X}" for code, cp in missing)
        print(f"{args.font} lacks {names}", file=sys.stderr)
        return 1
    write_table(cells, args.font, args.output)
    return 0


if __name__ == "__main__":
    sys.exit(main())
