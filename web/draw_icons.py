#!/usr/bin/env python3
"""Draws the page's icons, icon-192.png and icon-512.png, into this folder:
a white pi on the page's accent colour, inside the middle 60 % that every
mask of a phone's home screen leaves whole.  Run it after changing them."""
import struct
import zlib
from pathlib import Path

ACCENT = (0x2F, 0x6F, 0x9F)
WHITE = (0xFF, 0xFF, 0xFF)

# The pi as rectangles on a 100 x 100 grid: the bar, the left leg, the
# right leg with its foot turned out.
PI = [(24, 30, 76, 40), (34, 40, 44, 74), (56, 40, 66, 70), (66, 64, 74, 74)]


def pixel(x, y, size):
    u, v = 100 * (x + 0.5) / size, 100 * (y + 0.5) / size
    return WHITE if any(a <= u < c and b <= v < d for a, b, c, d in PI) else ACCENT


def png(size):
    rows = b''.join(b'\0' + b''.join(bytes(pixel(x, y, size)) for x in range(size)) for y in range(size))
    chunk = lambda kind, data: (struct.pack('>I', len(data)) + kind + data +
                                struct.pack('>I', zlib.crc32(kind + data) & 0xFFFFFFFF))
    header = struct.pack('>IIBBBBB', size, size, 8, 2, 0, 0, 0)
    return b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', header) + chunk(b'IDAT', zlib.compress(rows, 9)) + chunk(b'IEND', b'')


for size in (192, 512):
    (Path(__file__).parent / f'icon-{size}.png').write_bytes(png(size))
