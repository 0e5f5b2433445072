#!/usr/bin/env python3
"""A plain reader of an exchange file, the yardstick for read_summary's speed.

It does what any reader must, written plainly: decode the file (UTF-8 after
its mark, else code page 932), split it into lines and the lines into tokens,
convert every number with float(), and keep one record per entity for lines,
circles and arcs, texts, points and marks, and solids. It prints the counts.

    plain_reader.py FILE
"""
import sys

TEXT_KEYS = {"ch", "cv", "cs", "cr", "co", "cp", "ct", "ck", "cz", "c2"}
SOLID_KEYS = {"sl", "sc", "se", "so", "sg"}


class Line:
    def __init__(self, x1, y1, x2, y2):
        self.x1, self.y1, self.x2, self.y2 = x1, y1, x2, y2


class Circle:
    def __init__(self, values):
        self.cx, self.cy, self.r = values[0], values[1], values[2]
        self.rest = values[3:]


class Text:
    def __init__(self, values, text):
        self.x1, self.y1, self.x2, self.y2 = values
        self.text = text


class Point:
    def __init__(self, values):
        self.x, self.y = values[0], values[1]
        self.rest = values[2:]


class Solid:
    def __init__(self, key, values):
        self.key = key
        self.values = values


def read(path):
    with open(path, "rb") as f:
        data = f.read()
    if data.startswith(b"\xef\xbb\xbf"):
        text = data[3:].decode("utf-8", errors="replace")
    else:
        text = data.decode("cp932", errors="replace")
    lines, circles, texts, points, solids = [], [], [], [], []
    for line in text.splitlines():
        quote = line.find('"')
        head, tail = (line[:quote], line[quote + 1:]) if quote >= 0 else (line, None)
        tokens = head.split()
        if not tokens:
            continue
        key = tokens[0]
        try:
            if key == "ci":
                circles.append(Circle([float(v) for v in tokens[1:]]))
            elif key in TEXT_KEYS and tail is not None:
                texts.append(Text([float(v) for v in tokens[1:5]], tail))
            elif key == "pt":
                points.append(Point([float(v) for v in tokens[1:]]))
            elif key in SOLID_KEYS:
                solids.append(Solid(key, [float(v) for v in tokens[1:]]))
            elif len(tokens) == 4:
                lines.append(Line(*[float(v) for v in tokens]))
        except ValueError:
            pass
    return lines, circles, texts, points, solids


def main():
    if len(sys.argv) != 2:
        sys.stderr.write("usage: plain_reader.py FILE\n")
        return 2
    lines, circles, texts, points, solids = read(sys.argv[1])
    print("lines %d, circles and arcs %d, texts %d, points and marks %d, solids %d"
          % (len(lines), len(circles), len(texts), len(points), len(solids)))
    return 0


if __name__ == "__main__":
    sys.exit(main())
