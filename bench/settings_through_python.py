#!/usr/bin/env python3
"""Reads every setting of an exchange file through the Python package, as a
tool that shows or copies them all would: the settings record, the drawing's
file name and current font, the names and states of every layer group and
layer, the colour table and the ten text types. Prints the calls into the
library that took and the median time of one such reading.

    settings_through_python.py FILE [RUNS]
(with the package on PYTHONPATH and GAIBU_LIBRARY naming the library, or the
library beside the package)
"""
import statistics
import sys
import time

import gaibu


def read_all(exchange):
    settings = exchange.settings
    if hasattr(type(exchange), "layers"):
        return settings, exchange.layers, exchange.colour_table, [exchange.text_type(n) for n in range(1, 11)]
    # Before the tables came in one call each: one call per entry.
    groups = [(exchange.layer_group_name(g), exchange.layer_group_state(g)) for g in range(16)]
    layers = [(exchange.layer_name(g, l), exchange.layer_state(g, l)) for g in range(16) for l in range(16)]
    colours = [exchange.rgb_entry(n) for n in range(1, 357)]
    return (settings, exchange.drawing_file, exchange.current_font, groups, layers, colours,
            [exchange.text_type(n) for n in range(1, 11)])


class Counting:
    """The library with a count of the calls made through it."""

    def __init__(self, library):
        self.library, self.calls = library, 0

    def __getattr__(self, name):
        function = getattr(self.library, name)

        def counted(*arguments):
            self.calls += 1
            return function(*arguments)
        counted.__name__, counted.argtypes = function.__name__, function.argtypes
        return counted


def main():
    if len(sys.argv) not in (2, 3):
        sys.exit("usage: settings_through_python.py FILE [RUNS]")
    runs = int(sys.argv[2]) if len(sys.argv) == 3 else 200
    with gaibu.read(sys.argv[1]) as exchange:
        library = gaibu._lib
        gaibu._lib = counting = Counting(library)
        try:
            read_all(exchange)
        finally:
            gaibu._lib = library
        times = []
        for _ in range(runs):
            began = time.perf_counter()
            read_all(exchange)
            times.append(time.perf_counter() - began)
    print(f"calls into the library: {counting.calls}")
    print(f"reading every setting: {statistics.median(times) * 1e3:.3f} ms (median of {runs})")


if __name__ == "__main__":
    main()
