#!/usr/bin/python3
"""Converts an X window dump (xwd, ZPixmap, 24/32 bits per pixel) to PNG.

usage: xwd_to_png.py INPUT.xwd OUTPUT.png
"""
import struct
import sys
import zlib

HEADER_FIELDS = (
    "header_size file_version pixmap_format pixmap_depth pixmap_width pixmap_height xoffset "
    "byte_order bitmap_unit bitmap_bit_order bitmap_pad bits_per_pixel bytes_per_line visual_class "
    "red_mask green_mask blue_mask bits_per_rgb colormap_entries ncolors window_width window_height "
    "window_x window_y window_bdrwidth"
).split()
COLOR_ENTRY_SIZE = 12


def read_header(data):
    if len(data) < 100:
        raise ValueError("too short for an XWD header")
    header = dict(zip(HEADER_FIELDS, struct.unpack(">25I", data[:100])))
    if header["file_version"] != 7 or header["pixmap_format"] != 2:
        raise ValueError("not a version 7 ZPixmap dump")
    if header["bits_per_pixel"] not in (24, 32):
        raise ValueError("unsupported depth %d" % header["bits_per_pixel"])
    return header


def channel(pixel, mask):
    shift = (mask & -mask).bit_length() - 1
    return (pixel & mask) >> shift


def rows(data, header):
    start = header["header_size"] + header["ncolors"] * COLOR_ENTRY_SIZE
    width, height = header["pixmap_width"], header["pixmap_height"]
    stride, size = header["bytes_per_line"], header["bits_per_pixel"] // 8
    order = "<" if header["byte_order"] == 0 else ">"
    masks = header["red_mask"], header["green_mask"], header["blue_mask"]
    if start + stride * height > len(data):
        raise ValueError("image data cut short")
    for y in range(height):
        line = data[start + y * stride: start + y * stride + width * size]
        out = bytearray(b"\x00")  # filter type None
        for x in range(width):
            raw = line[x * size:(x + 1) * size]
            pixel = int.from_bytes(raw, "little" if order == "<" else "big")
            out += bytes(channel(pixel, m) for m in masks)
        yield bytes(out)


def png_chunk(kind, payload):
    body = kind + payload
    return struct.pack(">I", len(payload)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)


def convert(source, target):
    with open(source, "rb") as f:
        data = f.read()
    header = read_header(data)
    image = b"".join(rows(data, header))
    ihdr = struct.pack(">IIBBBBB", header["pixmap_width"], header["pixmap_height"], 8, 2, 0, 0, 0)
    with open(target, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n")
        f.write(png_chunk(b"IHDR", ihdr))
        f.write(png_chunk(b"IDAT", zlib.compress(image, 6)))
        f.write(png_chunk(b"IEND", b""))


if __name__ == "__main__":
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    try:
        convert(sys.argv[1], sys.argv[2])
    except (OSError, ValueError) as error:
        sys.exit("xwd_to_png: %s" % error)
