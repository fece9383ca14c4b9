#!/usr/bin/env python3
"""Checks a window's sharp picture against the game's own 640 x 480 frame.

Usage: sharp_check.py WINDOW.ppm GAME.ppm

A second implementation of the sharp scaling, written from its description
rather than from the game's code: the frame made k times as large with
nearest neighbours (k the next whole number at or above the scale), then
sampled with linear filtering at the centre of each pixel of the largest 4:3
picture that fits the window. The window must show that picture, within
rounding, centred with black around it. The samples' geometry must give
what sharp promises: each output column (and row) one game column or a blend
of two adjacent ones, at most one blended column between two game columns,
and each game column owning floor(s) or ceil(s) output columns (its own, or
a blend in which it weighs more). Prints what it found; exits 1 on a fault.
"""
import math
import sys


def read_ppm(path):
    data = open(path, "rb").read()
    fields, pos = [], 0
    while len(fields) < 4:
        while data[pos:pos + 1].isspace():
            pos += 1
        if data[pos:pos + 1] == b"#":
            pos = data.index(b"\n", pos)
            continue
        end = pos
        while not data[end:end + 1].isspace():
            end += 1
        fields.append(data[pos:end])
        pos = end
    assert fields[0] == b"P6" and fields[3] == b"255", path
    width, height = int(fields[1]), int(fields[2])
    pixels = data[pos + 1:]
    rows = [[tuple(pixels[(y * width + x) * 3:(y * width + x) * 3 + 3]) for x in range(width)] for y in range(height)]
    return width, height, rows


def samples(size, game_size):
    """For each output pixel of one axis: the two neighbouring pixels of the
    k-times picture that linear filtering reads at its centre, and the
    weight of the second."""
    k = math.ceil(size / game_size)
    fine = game_size * k
    result = []
    for i in range(size):
        u = min(max((i + 0.5) * fine / size - 0.5, 0.0), fine - 1.0)
        first = int(u)
        result.append((first, min(first + 1, fine - 1), u - first, k))
    return result


def main():
    width, height, window = read_ppm(sys.argv[1])
    gw, gh, game = read_ppm(sys.argv[2])
    wide = width * gh >= height * gw
    pw, ph = (height * gw // gh, height) if wide else (width, width * gh // gw)
    left, top = (width - pw) // 2, (height - ph) // 2
    s = pw / gw
    if not (pw == width or ph == height):
        print("the picture fills neither the width nor the height")
        return 1

    columns, rows = samples(pw, gw), samples(ph, gh)
    # The promises of the geometry, along the columns (the rows are the
    # same at 4:3).
    owned, blended = [0] * gw, [0] * gw
    for first, second, w, k in columns:
        a, b = first // k, second // k
        if b - a not in (0, 1):
            print("an output column blends game columns %d and %d" % (a, b))
            return 1
        if a != b and 0 < w < 1:
            blended[a] += 1
        owned[b if a != b and w > 0.5 else a] += 1
    low, high = math.floor(s), math.ceil(s)
    for c in range(gw):
        if not low <= owned[c] <= high or blended[c] > 1:
            print("game column %d owns %d output columns with %d blended after it (scale %.4f)"
                  % (c, owned[c], blended[c], s))
            return 1

    # The picture itself, against the window.
    worst, where = 0, None
    for y in range(height):
        for x in range(width):
            if not (left <= x < left + pw and top <= y < top + ph):
                expected = (0, 0, 0)
            else:
                fy0, fy1, wy, ky = rows[y - top]
                fx0, fx1, wx, kx = columns[x - left]
                def at(fy, fx):
                    return game[fy // ky][fx // kx]
                p00, p01, p10, p11 = at(fy0, fx0), at(fy0, fx1), at(fy1, fx0), at(fy1, fx1)
                expected = tuple((p00[i] * (1 - wx) + p01[i] * wx) * (1 - wy) + (p10[i] * (1 - wx) + p11[i] * wx) * wy
                                 for i in range(3))
            got = window[y][x]
            error = max(abs(got[i] - expected[i]) for i in range(3))
            if error > worst:
                worst, where = error, (x, y, got, expected)
    if worst > 3:
        x, y, got, expected = where
        print("window pixel (%d, %d) is %s, the sharp picture has %s" % (x, y, got, tuple(round(v) for v in expected)))
        return 1
    print("sharp: %dx%d picture at scale %.4f, every pixel within %d of a second implementation; "
          "game columns %d to %d output columns wide, %d blended columns"
          % (pw, ph, s, worst, min(owned), max(owned), sum(blended)))
    return 0


sys.exit(main())
