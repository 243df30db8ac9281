#!/usr/bin/env python3
"""Compares the frame pictures two runs of the frame benchmarks kept (TESS_BENCH_SHOTS).

frame-diff.py BEFORE_DIR AFTER_DIR [--tolerance N] [--png OUT_DIR]

For each .ppm in BEFORE_DIR, the picture of the same name in AFTER_DIR is compared pixel by
pixel: a pixel differs when one of its channels differs by more than the tolerance (default
2 of 255, the rounding a different blending order may give). Prints one line per picture and
ends with status 1 when any picture differs or is missing. --png writes every picture as PNG
(and, for pictures that differ, a mask of the differing pixels) for looking at.
"""
import os
import struct
import sys
import zlib


def read_ppm(path):
    with open(path, "rb") as f:
        data = f.read()
    fields = []
    pos = 0
    while len(fields) < 4:
        while data[pos:pos + 1].isspace():
            pos += 1
        end = pos
        while not data[end:end + 1].isspace():
            end += 1
        fields.append(data[pos:end])
        pos = end
    if fields[0] != b"P6" or fields[3] != b"255":
        raise ValueError(path + ": not an 8-bit binary PPM")
    width, height = int(fields[1]), int(fields[2])
    pixels = data[pos + 1:pos + 1 + width * height * 3]
    return width, height, pixels


def write_png(path, width, height, pixels):
    rows = b"".join(b"\0" + pixels[y * width * 3:(y + 1) * width * 3] for y in range(height))

    def chunk(kind, body):
        return (struct.pack(">I", len(body)) + kind + body +
                struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF))

    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n")
        f.write(chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)))
        f.write(chunk(b"IDAT", zlib.compress(rows, 6)))
        f.write(chunk(b"IEND", b""))


def main(argv):
    args = list(argv[1:])
    tolerance, png = 2, None
    if "--tolerance" in args:
        i = args.index("--tolerance")
        tolerance = int(args[i + 1])
        del args[i:i + 2]
    if "--png" in args:
        i = args.index("--png")
        png = args[i + 1]
        del args[i:i + 2]
        os.makedirs(png, exist_ok=True)
    if len(args) != 2:
        print(__doc__.strip())
        return 2
    before_dir, after_dir = args
    failed = False
    for name in sorted(n for n in os.listdir(before_dir) if n.endswith(".ppm")):
        stem = name[:-4]
        after_path = os.path.join(after_dir, name)
        if not os.path.exists(after_path):
            print("%s: missing in %s" % (stem, after_dir))
            failed = True
            continue
        wb, hb, pb = read_ppm(os.path.join(before_dir, name))
        wa, ha, pa = read_ppm(after_path)
        if (wb, hb) != (wa, ha):
            print("%s: %dx%d against %dx%d" % (stem, wb, hb, wa, ha))
            failed = True
            continue
        differing, largest, exact = 0, 0, 0
        mask = bytearray(len(pb)) if png else None
        for i in range(0, len(pb), 3):
            d = max(abs(pb[i] - pa[i]), abs(pb[i + 1] - pa[i + 1]), abs(pb[i + 2] - pa[i + 2]))
            if d == 0:
                continue
            exact += 1
            largest = max(largest, d)
            if d > tolerance:
                differing += 1
                if mask is not None:
                    mask[i:i + 3] = b"\xff\xff\xff"
        print("%s: %d of %d pixels differ beyond %d (%d differ at all, largest difference %d)"
              % (stem, differing, wb * hb, tolerance, exact, largest))
        failed = failed or differing > 0
        if png:
            write_png(os.path.join(png, stem + "-before.png"), wb, hb, pb)
            write_png(os.path.join(png, stem + "-after.png"), wa, ha, pa)
            if differing:
                write_png(os.path.join(png, stem + "-diff.png"), wb, hb, bytes(mask))
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
