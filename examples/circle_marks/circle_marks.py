#!/usr/bin/env python3
"""circle_marks in Python: the same external tool as circle_marks.cpp, on the
gaibu package. It marks every indicated point with a circle and the point's
number. The host CAD program writes JWC_TEMP.TXT beside this script, starts
it, and reads the same file back as drawing commands once it has ended.

    circle_marks.py [--radius R]

The gaibu package is taken from a folder "gaibu" beside this script (with the
shared library inside it) or else from PYTHONPATH.
"""
from __future__ import annotations

import re
import sys
from pathlib import Path
from typing import TYPE_CHECKING, List, Optional

if TYPE_CHECKING:
    import gaibu

# The tool's own version, which --version prints.
CIRCLE_MARKS_VERSION = "1.0.0"

USAGE = """usage: circle_marks [--radius R]

Reads JWC_TEMP.TXT beside the executable and writes over it a circle of
radius R (default 5) at every indicated point, with the point's number
beside it, in the host's current layer, colour, line type and text type.
R is in the unit of the points: paper mm when the host sent "bz".

--help shows this text, --version the version. Exit code 0 when done,
1 when the reply could not be written, 2 for bad arguments.
"""

# The host puts the exchange file beside the tool it starts, not into the
# working folder.
HERE = Path(__file__).resolve().parent

# The numbers the library's reader takes: blanks in front, a sign, digits with
# a full stop, an exponent; nothing after. Python's float() takes more ("nan",
# "inf", "1_0", blanks behind), which the C++ tool refuses.
NUMBER = re.compile(r" *([+-]?(?:[0-9]+\.?[0-9]*|\.[0-9]+)(?:[eE][+-]?[0-9]+)?)")


def number_or_zero(text: str) -> float:
    """The number the text spells, or 0 for anything that is not a finite
    number, as the C++ tool reads its arguments."""
    match = NUMBER.fullmatch(text)
    if not match:
        return 0.0
    value = float(match.group(1))
    return value if abs(value) != float("inf") else 0.0


def usage(problem: Optional[str]) -> int:
    """Shows the usage, on standard error after the problem when there is one;
    the exit code."""
    if problem:
        sys.stderr.write(f"circle_marks: {problem}\n\n{USAGE}")
        return 2
    sys.stdout.write(USAGE)
    return 0


def append_marks(exchange: gaibu.Exchange, radius: float) -> None:
    """Writes a circle and the point's number at every indicated point, in the
    host's current pens."""
    settings = exchange.settings
    # No points, nothing to draw: the empty buffer is saved as "hq", which
    # leaves the drawing as it was.
    if settings.indicated_point_count == 0:
        return

    # begin_commands clears what reading left in the pen state and makes the
    # first call of each pen command below write its line. Sending the host's
    # own settings puts the marks where the user is drawing, not on defaults.
    exchange.begin_commands()
    if settings.paper_size:
        exchange.write_raw("bz")  # our lengths are paper lengths, as the host's were
    exchange.set_layer_group(settings.layer_group)
    exchange.set_layer(settings.layer)
    exchange.set_colour(settings.colour, 0)
    exchange.set_line_type(settings.line_type, 0)
    exchange.set_width(settings.width)  # writes nothing when the host sent no width
    exchange.set_text_type(settings.text_type, settings.text_width, settings.text_height, settings.text_spacing,
                           settings.text_colour, 0)
    font = exchange.current_font
    if font:
        exchange.set_font(font)

    # The host may leave numbers out: only the points it gave are marked.
    for number in range(1, 100):
        point = exchange.indicated_point(number)
        if not point.given:
            continue
        exchange.write_circle(point.x, point.y, radius)
        # Lower left corner of the text just outside the circle, read left to right.
        exchange.write_text(0, point.x + radius, point.y + radius, 1, 0, str(number))


def run(args: List[str]) -> int:
    """The tool on its arguments; the exit code."""
    radius = 5.0
    i = 0
    while i < len(args):
        if args[i] in ("--help", "-h"):
            return usage(None)
        if args[i] != "--radius":
            return usage("unknown argument")
        i += 1
        if i == len(args):
            return usage("--radius needs a value")
        radius = number_or_zero(args[i])
        if not radius > 0:
            return usage("the radius must be a number above 0")
        i += 1

    # Only now the package, so that help and bad arguments are answered
    # without it. The folder beside the script comes first, also when Python
    # was told not to put the script's folder on the path.
    if (HERE / "gaibu").is_dir() and str(HERE) not in sys.path:
        sys.path.insert(0, str(HERE))
    import gaibu

    file = HERE / "JWC_TEMP.TXT"
    # A missing or unreadable file gives an object at its defaults: no points,
    # so the reply is "hq". So does a file too large for memory, as in the C++ tool.
    try:
        exchange = gaibu.read(file, missing_ok=True)
    except gaibu.GaibuError as error:
        if error.status != gaibu.NO_MEMORY:
            raise
        exchange = gaibu.new()
    with exchange:
        append_marks(exchange, radius)
        # Saved in the encoding the host used; a failed save removes the file,
        # so the host never reads half a reply.
        try:
            exchange.save_reply(file)
        except gaibu.GaibuError:
            sys.stderr.write(f"circle_marks: {file} cannot be written\n")
            return 1
    return 0


def main(argv: List[str]) -> int:
    """Answers --version alone, runs the tool otherwise, and turns an error
    into one line on standard error and exit code 1."""
    try:
        if argv == ["--version"]:
            print(f"circle_marks {CIRCLE_MARKS_VERSION}")
            return 0
        return run(argv)
    except MemoryError:
        sys.stderr.write("circle_marks: not enough memory\n")
    except Exception as error:  # every failure ends in one line, never a traceback
        sys.stderr.write(f"circle_marks: {error}\n")
    return 1


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
