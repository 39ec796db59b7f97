#!/usr/bin/env python3
"""Writes a picture the game took as a golden, as small as it losslessly goes:
    shrink_png.py TAKEN.png GOLDEN.png
The game's screenshots are RGBA with a fast deflate; a golden keeps the same pixels as RGB (the pictures
are opaque, so the alpha channel is dropped when every pixel has 255), each row with the filter that suits
it and zlib's best compression, which makes it about 40 % smaller."""
import pathlib
import struct
import sys
import zlib

SIGNATURE = b"\x89PNG\r\n\x1a\n"


def _paeth(a, b, c):
    p = a + b - c
    pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
    return a if pa <= pb and pa <= pc else b if pb <= pc else c


def read_png(path):
    """(width, height, channels, rows) of an 8-bit RGB or RGBA PNG that is not interlaced."""
    data = pathlib.Path(path).read_bytes()
    if data[:8] != SIGNATURE:
        raise ValueError(f"{path}: not a PNG file")
    pos, idat, header = 8, [], None
    while pos + 8 <= len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        pos += 12 + length
        if kind == b"IHDR":
            header = struct.unpack(">IIBBBBB", body)
        elif kind == b"IDAT":
            idat.append(body)
        elif kind == b"IEND":
            break
    if header is None:
        raise ValueError(f"{path}: no IHDR chunk")
    width, height, depth, color, _, _, interlace = header
    if depth != 8 or color not in (2, 6) or interlace:
        raise ValueError(f"{path}: only 8-bit RGB or RGBA pictures that are not interlaced")
    channels = 3 if color == 2 else 4
    raw = zlib.decompress(b"".join(idat))
    stride = width * channels
    if len(raw) != height * (stride + 1):
        raise ValueError(f"{path}: {len(raw)} bytes of pixels, expected {height * (stride + 1)}")
    rows, prev = [], bytearray(stride)
    for y in range(height):
        start = y * (stride + 1)
        kind, line = raw[start], bytearray(raw[start + 1:start + 1 + stride])
        for i in range(stride):
            a = line[i - channels] if i >= channels else 0
            if kind == 1:
                line[i] = (line[i] + a) & 255
            elif kind == 2:
                line[i] = (line[i] + prev[i]) & 255
            elif kind == 3:
                line[i] = (line[i] + ((a + prev[i]) >> 1)) & 255
            elif kind == 4:
                c = prev[i - channels] if i >= channels else 0
                line[i] = (line[i] + _paeth(a, prev[i], c)) & 255
            elif kind != 0:
                raise ValueError(f"{path}: row {y} has the unknown filter {kind}")
        rows.append(line)
        prev = line
    return width, height, channels, rows


def _filtered(line, prev, channels):
    """The row under each of the five filters; the one whose bytes lie closest to zero wins."""
    n = len(line)
    left = bytes(channels) + bytes(line[:n - channels])
    upleft = bytes(channels) + bytes(prev[:n - channels])
    candidates = [
        bytes(line),
        bytes((x - a) & 255 for x, a in zip(line, left)),
        bytes((x - b) & 255 for x, b in zip(line, prev)),
        bytes((x - ((a + b) >> 1)) & 255 for x, a, b in zip(line, left, prev)),
        bytes((x - _paeth(a, b, c)) & 255 for x, a, b, c in zip(line, left, prev, upleft)),
    ]
    cost = [sum(v if v < 128 else 256 - v for v in f) for f in candidates]
    kind = cost.index(min(cost))
    return bytes([kind]) + candidates[kind]


def write_png(path, width, height, channels, rows):
    stride = width * channels
    prev = bytes(stride)
    body = bytearray()
    for line in rows:
        body += _filtered(line, prev, channels)
        prev = line

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))

    header = struct.pack(">IIBBBBB", width, height, 8, 2 if channels == 3 else 6, 0, 0, 0)
    png = SIGNATURE + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(bytes(body), 9)) + chunk(b"IEND", b"")
    pathlib.Path(path).write_bytes(png)


def main(argv):
    if len(argv) != 3:
        print("usage: shrink_png.py TAKEN.png GOLDEN.png", file=sys.stderr)
        return 2
    try:
        width, height, channels, rows = read_png(argv[1])
    except (OSError, ValueError, zlib.error) as e:
        print(f"shrink_png: {e}", file=sys.stderr)
        return 1
    if channels == 4 and all(line[i] == 255 for line in rows for i in range(3, len(line), 4)):
        rows = [bytearray(b for i, b in enumerate(line) if i % 4 != 3) for line in rows]
        channels = 3
    write_png(argv[2], width, height, channels, rows)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
