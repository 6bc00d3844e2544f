#!/usr/bin/env python3
"""Draws the program icon and writes the files the build and the docs use.

Outputs (paths relative to the repository root):
  resources/icon_image.bin  the RT_ICON image: BITMAPINFOHEADER, BGRA rows, AND mask
  resources/icon_group.bin  the RT_GROUP_ICON directory pointing at icon id 3
  resources/quorvin.ico     the same image as an ordinary .ico file
  docs/icon.png             a PNG of the picture

The build does not run this script; rerun it and check the outputs in when the
picture changes. `--preview FILE` also writes an enlarged sheet showing the icon
at 64, 32 and 16 pixels on light and dark backgrounds.

Standard library only.
"""

import argparse
import math
import struct
import zlib
from pathlib import Path

SIZE = 64
SUPERSAMPLE = 8           # samples per pixel along each axis
ICON_ID = 3

ROOT = Path(__file__).resolve().parent.parent

# Palette (sRGB).
INK = (0x23, 0x29, 0x36)            # outlines, wheel, cable
BODY_LIGHT = (0xFF, 0xFF, 0xFF)
BODY_DARK = (0xB9, 0xC2, 0xD0)
BUTTON_LIGHT = (0xFF, 0x9E, 0x3D)   # the pressed left button
BUTTON_DARK = (0xE8, 0x3A, 0x14)
RAY = (0xFF, 0x6E, 0x00)
WHEEL = (0x5B, 0x65, 0x78)


def clamp01(v):
    return 0.0 if v < 0.0 else 1.0 if v > 1.0 else v


def mix(a, b, t):
    t = clamp01(t)
    return tuple(a[i] + (b[i] - a[i]) * t for i in range(3))


# Signed distance functions: negative inside, in pixels.

def sd_round_box(x, y, cx, cy, hw, hh, r_top, r_bottom):
    px, py = x - cx, y - cy
    r = r_top if py < 0 else r_bottom
    qx = abs(px) - hw + r
    qy = abs(py) - hh + r
    outside = math.hypot(max(qx, 0.0), max(qy, 0.0))
    return min(max(qx, qy), 0.0) + outside - r


def sd_segment(x, y, ax, ay, bx, by):
    dx, dy = bx - ax, by - ay
    t = clamp01(((x - ax) * dx + (y - ay) * dy) / (dx * dx + dy * dy))
    return math.hypot(x - ax - dx * t, y - ay - dy * t)


def bezier(p0, p1, p2, p3, steps):
    pts = []
    for i in range(steps + 1):
        t = i / steps
        u = 1 - t
        pts.append(tuple(u * u * u * p0[k] + 3 * u * u * t * p1[k]
                         + 3 * u * t * t * p2[k] + t * t * t * p3[k] for k in range(2)))
    return pts


def sd_polyline(x, y, pts):
    return min(sd_segment(x, y, *pts[i], *pts[i + 1]) for i in range(len(pts) - 1))


# Geometry, in 64-pixel units (y grows downwards).
BODY = dict(cx=39.0, cy=39.5, hw=18.0, hh=23.5, r_top=17.0, r_bottom=14.5)
BODY_LEFT = BODY["cx"] - BODY["hw"]
BODY_TOP = BODY["cy"] - BODY["hh"]
OUTLINE = 2.4
SPLIT_X = BODY["cx"]                 # between the two buttons
SPLIT_Y = 37.0                       # buttons above, palm rest below
WHEEL_BOX = dict(cx=SPLIT_X, cy=27.0, hw=3.3, hh=6.2, r_top=3.3, r_bottom=3.3)
CABLE = bezier((SPLIT_X, 18.0), (SPLIT_X, 8.0), (53.0, 12.0), (55.0, 1.5), 24)
# The rays spring from the outer corner of the left button, square to the outline there.
_corner = BODY["r_top"] * (1 - math.sqrt(0.5))
CLICK_CENTRE = (BODY_LEFT + _corner, BODY_TOP + _corner)
RAYS = [(math.radians(182.0), 7.0, 13.5), (math.radians(225.0), 7.0, 15.5),
        (math.radians(268.0), 7.0, 13.5)]
RAY_RADIUS = 2.5


def sample(x, y):
    """Colour of the picture at one point, as premultiplied (r, g, b, a) with a in 0..1."""
    r = g = b = a = 0.0

    def over(colour, alpha):
        nonlocal r, g, b, a
        keep = 1.0 - alpha
        r = colour[0] * alpha + r * keep
        g = colour[1] * alpha + g * keep
        b = colour[2] * alpha + b * keep
        a = alpha + a * keep

    # Soft shadow under the body.
    shadow = sd_round_box(x - 1.2, y - 2.0, **BODY)
    if shadow < 2.5:
        over((0, 0, 0), 0.30 * clamp01((2.5 - shadow) / 4.0))

    if sd_polyline(x, y, CABLE) < 1.6:
        over(INK, 1.0)

    d = sd_round_box(x, y, **BODY)
    if d < 0.0:
        over(INK, 1.0)
        if d < -OUTLINE:
            # Light from the top left.
            t = ((x - BODY_LEFT) * 0.55 + (y - BODY_TOP) * 0.85) / 42.0
            fill = mix(BODY_LIGHT, BODY_DARK, t)
            on_button = y < SPLIT_Y and x < SPLIT_X
            if on_button:
                t = ((x - BODY_LEFT) * 0.5 + (y - BODY_TOP) * 0.9) / 22.0
                fill = mix(BUTTON_LIGHT, BUTTON_DARK, t)
            over(fill, 1.0)
            # Seams between the buttons and the palm rest.
            if y < SPLIT_Y + 1.0 and abs(x - SPLIT_X) < 1.0:
                over(INK, 1.0)
            if abs(y - SPLIT_Y) < 1.0:
                over(INK, 1.0)
            # A gloss along the left flank.
            gloss = sd_round_box(x, y, BODY["cx"] - 9.5, BODY["cy"] + 4.0, 2.0, 11.0, 2.0, 2.0)
            if gloss < 0.0 and not on_button:
                over((255, 255, 255), 0.55)

    w = sd_round_box(x, y, **WHEEL_BOX)
    if w < 0.0:
        over(INK, 1.0)
        if w < -1.2:
            over(mix(WHEEL, INK, (y - 22.0) / 10.0), 1.0)
            if abs(x - SPLIT_X) < 0.8 and y < 27.0:
                over((0xC8, 0xD0, 0xDC), 0.8)

    cx, cy = CLICK_CENTRE
    for angle, start, end in RAYS:
        ax, ay = cx + math.cos(angle) * start, cy + math.sin(angle) * start
        bx, by = cx + math.cos(angle) * end, cy + math.sin(angle) * end
        if sd_segment(x, y, ax, ay, bx, by) < RAY_RADIUS:
            over(RAY, 1.0)

    return r, g, b, a


def render():
    """Returns SIZE*SIZE straight-alpha (r, g, b, a) byte tuples, top row first."""
    n = SUPERSAMPLE
    offsets = [(i + 0.5) / n for i in range(n)]
    pixels = []
    for py in range(SIZE):
        for px in range(SIZE):
            sr = sg = sb = sa = 0.0
            for oy in offsets:
                for ox in offsets:
                    r, g, b, a = sample(px + ox, py + oy)
                    sr += r
                    sg += g
                    sb += b
                    sa += a
            alpha = sa / (n * n)
            if sa > 0.0:
                colour = (sr / sa, sg / sa, sb / sa)
            else:
                colour = (0.0, 0.0, 0.0)
            pixels.append(tuple(int(round(clamp01(c / 255.0) * 255)) for c in colour)
                          + (int(round(alpha * 255)),))
    return pixels


def icon_image(pixels):
    """The RT_ICON resource: header, bottom-up BGRA rows, bottom-up AND mask."""
    colour_bytes = SIZE * SIZE * 4
    header = struct.pack("<IiiHHIIiiII", 40, SIZE, SIZE * 2, 1, 32, 0, colour_bytes, 0, 0, 0, 0)
    colour = bytearray()
    mask = bytearray()
    mask_stride = ((SIZE + 31) // 32) * 4
    for row in reversed(range(SIZE)):
        line = bytearray(mask_stride)
        for col in range(SIZE):
            r, g, b, a = pixels[row * SIZE + col]
            colour += bytes((b, g, r, a))
            # Set mask bits mean transparent; alpha-aware systems ignore the mask.
            if a == 0:
                line[col // 8] |= 0x80 >> (col % 8)
        mask += line
    data = header + bytes(colour) + bytes(mask)
    assert len(data) == 40 + colour_bytes + SIZE * mask_stride == 16936
    return data


def group_directory(image_size):
    entry = struct.pack("<BBBBHHIH", SIZE, SIZE, 0, 0, 1, 32, image_size, ICON_ID)
    return struct.pack("<HHH", 0, 1, 1) + entry


def ico_file(image):
    entry = struct.pack("<BBBBHHII", SIZE, SIZE, 0, 0, 1, 32, len(image), 6 + 16)
    return struct.pack("<HHH", 0, 1, 1) + entry + image


def png(width, height, rgba_rows):
    def chunk(kind, body):
        return (struct.pack(">I", len(body)) + kind + body
                + struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF))

    raw = b"".join(b"\x00" + bytes(row) for row in rgba_rows)
    return (b"\x89PNG\r\n\x1a\n"
            + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0))
            + chunk(b"IDAT", zlib.compress(raw, 9))
            + chunk(b"IEND", b""))


def downscale(pixels, size, factor):
    """Box filter in premultiplied alpha, as a shell shrinking the icon would roughly do."""
    out = []
    small = size // factor
    for y in range(small):
        for x in range(small):
            acc = [0.0, 0.0, 0.0, 0.0]
            for dy in range(factor):
                for dx in range(factor):
                    r, g, b, a = pixels[(y * factor + dy) * size + x * factor + dx]
                    acc[0] += r * a
                    acc[1] += g * a
                    acc[2] += b * a
                    acc[3] += a
            if acc[3]:
                colour = tuple(int(round(c / acc[3])) for c in acc[:3])
            else:
                colour = (0, 0, 0)
            out.append(colour + (int(round(acc[3] / (factor * factor))),))
    return out


def preview_sheet(pixels):
    """Each size on a light and a dark tile, enlarged with nearest-neighbour to 256 pixels."""
    tile = 256
    variants = [(pixels, SIZE), (downscale(pixels, SIZE, 2), 32), (downscale(pixels, SIZE, 4), 16)]
    backgrounds = [(0xF0, 0xF0, 0xF0), (0x2B, 0x2B, 0x2B)]
    width = tile * len(variants)
    height = tile * len(backgrounds)
    rows = []
    for yy in range(height):
        bg = backgrounds[yy // tile]
        row = bytearray()
        for xx in range(width):
            img, size = variants[xx // tile]
            scale = tile // size
            r, g, b, a = img[((yy % tile) // scale) * size + (xx % tile) // scale]
            t = a / 255.0
            row += bytes(int(round(bg[i] + (c - bg[i]) * t)) for i, c in enumerate((r, g, b))) + b"\xff"
        rows.append(row)
    return png(width, height, rows)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--preview", type=Path, help="also write an enlarged preview sheet here")
    args = parser.parse_args()

    pixels = render()
    image = icon_image(pixels)
    outputs = {
        ROOT / "resources" / "icon_image.bin": image,
        ROOT / "resources" / "icon_group.bin": group_directory(len(image)),
        ROOT / "resources" / "quorvin.ico": ico_file(image),
        ROOT / "docs" / "icon.png": png(SIZE, SIZE, [
            b"".join(bytes(p) for p in pixels[y * SIZE:(y + 1) * SIZE]) for y in range(SIZE)]),
    }
    if args.preview:
        outputs[args.preview] = preview_sheet(pixels)
    for path, data in outputs.items():
        path.parent.mkdir(parents=True, exist_ok=True)
        path.write_bytes(data)
        print(f"{path} ({len(data)} bytes)")


if __name__ == "__main__":
    main()
