#!/usr/bin/env python3
"""Finishes the page's folder after the game is linked into it: the home-screen icons
(icon-192.png, icon-512.png, drawn here) and files.json, which names each large file of the page
with its size (for the loading bar) and a hash of its content (the address the page and its
service worker ask for it by).

    finish_site.py SITE
"""
import hashlib
import json
import os
import struct
import sys
import zlib

LARGE_FILES = ['busgame.js', 'busgame.wasm', 'busgame.data']
ICON_SIZES = [192, 512]

BACKGROUND = (18, 16, 26)
BODY = (242, 165, 22)
WINDOW = (150, 205, 240)
WHEEL = (40, 38, 48)


def inside_rounded(x, y, left, top, right, bottom, radius):
    if not (left <= x < right and top <= y < bottom):
        return False
    cx = min(max(x, left + radius), right - radius)
    cy = min(max(y, top + radius), bottom - radius)
    return (x - cx) ** 2 + (y - cy) ** 2 <= radius ** 2


def icon_pixel(u, v):
    """The colour at (u, v) of the icon, both from 0 to 1: a bus seen from the side on the
    game's dark ground, inside the safe circle of a masked icon."""
    for cx in (0.32, 0.68):
        if (u - cx) ** 2 + (v - 0.66) ** 2 <= 0.075 ** 2:
            return WHEEL
    if inside_rounded(u, v, 0.16, 0.3, 0.84, 0.66, 0.05):
        for left in (0.22, 0.37, 0.52, 0.67):
            if inside_rounded(u, v, left, 0.36, left + 0.11, 0.48, 0.015):
                return WINDOW
        return BODY
    return BACKGROUND


def png(size):
    rows = []
    for y in range(size):
        row = bytearray([0])
        for x in range(size):
            row.extend(icon_pixel((x + 0.5) / size, (y + 0.5) / size))
        rows.append(bytes(row))

    def chunk(kind, body):
        return (struct.pack('>I', len(body)) + kind + body +
                struct.pack('>I', zlib.crc32(kind + body) & 0xffffffff))

    header = struct.pack('>IIBBBBB', size, size, 8, 2, 0, 0, 0)
    return (b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', header) +
            chunk(b'IDAT', zlib.compress(b''.join(rows), 9)) + chunk(b'IEND', b''))


def write_if_changed(path, data):
    try:
        with open(path, 'rb') as old:
            if old.read() == data:
                return
    except OSError:
        pass
    with open(path, 'wb') as out:
        out.write(data)


def main():
    site = sys.argv[1]
    for size in ICON_SIZES:
        write_if_changed(os.path.join(site, f'icon-{size}.png'), png(size))
    files = {}
    for name in LARGE_FILES:
        with open(os.path.join(site, name), 'rb') as file:
            data = file.read()
        files[name] = {'size': len(data), 'hash': hashlib.sha256(data).hexdigest()[:16]}
    write_if_changed(os.path.join(site, 'files.json'),
                     (json.dumps(files, indent=1) + '\n').encode())


if __name__ == '__main__':
    main()
