#!/usr/bin/env python3
"""Draws the tool's icon and writes it as a .ico with 16, 32 and 48 pixel
images: a parchment page with a folded corner on a slate tile, and a green
arrow that drops into a tray, for a mod going into the game's folder.

    make_icon.py OUTPUT.ico
"""
import struct
import sys

SUPER = 4  # supersampling per axis, for smooth edges


def inside_rounded(x, y, left, top, right, bottom, radius):
    if x < left or x > right or y < top or y > bottom:
        return False
    cx = min(max(x, left + radius), right - radius)
    cy = min(max(y, top + radius), bottom - radius)
    return (x - cx) ** 2 + (y - cy) ** 2 <= radius ** 2


def inside_polygon(x, y, points):
    result = False
    j = len(points) - 1
    for i in range(len(points)):
        xi, yi = points[i]
        xj, yj = points[j]
        if (yi > y) != (yj > y) and x < (xj - xi) * (y - yi) / (yj - yi) + xi:
            result = not result
        j = i
    return result


def colour_at(u, v):
    """The picture in unit coordinates (0..1, y down): RGBA or None."""
    layers = []
    # Slate tile.
    if inside_rounded(u, v, 0.03, 0.03, 0.97, 0.97, 0.16):
        shade = 0.85 + 0.15 * (1 - v)
        layers.append((int(52 * shade), int(70 * shade), int(96 * shade)))
    # Parchment page with its top right corner folded.
    page = [(0.22, 0.12), (0.62, 0.12), (0.78, 0.28), (0.78, 0.66), (0.22, 0.66)]
    if inside_polygon(u, v, page):
        layers.append((238, 226, 190))
        # Lines of text.
        for row in (0.30, 0.40, 0.50):
            if row <= v <= row + 0.045 and 0.30 <= u <= (0.60 if row == 0.30 else 0.70):
                layers.append((150, 128, 96))
    if inside_polygon(u, v, [(0.62, 0.12), (0.62, 0.28), (0.78, 0.28)]):
        layers.append((205, 188, 145))
    # Tray under the page.
    if inside_rounded(u, v, 0.14, 0.74, 0.86, 0.88, 0.04):
        layers.append((30, 38, 52))
    # Green arrow pointing down into the tray.
    arrow = [(0.44, 0.36), (0.56, 0.36), (0.56, 0.56), (0.68, 0.56), (0.50, 0.80),
             (0.32, 0.56), (0.44, 0.56)]
    outline = [(0.41, 0.33), (0.59, 0.33), (0.59, 0.53), (0.75, 0.53), (0.50, 0.85),
               (0.25, 0.53), (0.41, 0.53)]
    if inside_polygon(u, v, outline):
        layers.append((24, 60, 28))
    if inside_polygon(u, v, arrow):
        layers.append((84, 190, 76) if v < 0.58 else (60, 160, 56))
    return layers[-1] if layers else None


def render(size):
    """Rows of BGRA bytes, top row first."""
    rows = []
    for y in range(size):
        row = bytearray()
        for x in range(size):
            r = g = b = a = 0
            for sy in range(SUPER):
                for sx in range(SUPER):
                    c = colour_at((x + (sx + 0.5) / SUPER) / size, (y + (sy + 0.5) / SUPER) / size)
                    if c:
                        r += c[0]
                        g += c[1]
                        b += c[2]
                        a += 1
            n = SUPER * SUPER
            if a:
                row += bytes((b // a, g // a, r // a, 255 * a // n))
            else:
                row += bytes((0, 0, 0, 0))
        rows.append(bytes(row))
    return rows


def icon_image(size):
    rows = render(size)
    header = struct.pack('<IiiHHIIiiII', 40, size, size * 2, 1, 32, 0, 0, 0, 0, 0, 0)
    pixels = b''.join(reversed(rows))  # bottom-up
    mask_stride = ((size + 31) // 32) * 4
    mask = bytearray()
    for row in reversed(rows):
        bits = bytearray(mask_stride)
        for x in range(size):
            if row[4 * x + 3] == 0:
                bits[x // 8] |= 0x80 >> (x % 8)
        mask += bits
    return header + pixels + bytes(mask)


def main():
    sizes = (16, 32, 48)
    images = [icon_image(s) for s in sizes]
    out = struct.pack('<HHH', 0, 1, len(images))
    offset = 6 + 16 * len(images)
    for size, image in zip(sizes, images):
        out += struct.pack('<BBBBHHII', size, size, 0, 0, 1, 32, len(image), offset)
        offset += len(image)
    out += b''.join(images)
    with open(sys.argv[1], 'wb') as f:
        f.write(out)


if __name__ == '__main__':
    main()
