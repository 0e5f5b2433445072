#!/usr/bin/env python3
"""Reads an exchange file through the Python package and makes every entity
as a tool in Python gets it (a typed object with all its fields), the way
tests/helpers/plain_reader.py makes a record of every entity: the two are timed side
by side. Prints the number of entities.

    walk_through_python.py FILE
(with the package on PYTHONPATH and GAIBU_LIBRARY naming the library, or the
library beside the package)
"""
import sys

import gaibu


def main():
    if len(sys.argv) != 2:
        sys.exit("usage: walk_through_python.py FILE")
    count = 0
    with gaibu.read(sys.argv[1]) as exchange:
        for _ in exchange.entities():
            count += 1
    print(f"entities: {count}")


if __name__ == "__main__":
    main()
