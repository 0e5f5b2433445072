"""The in-memory builder holds the entities that the writer's lines read back
as: the same commands given to the builder (build_set_X, add_X) and to the
writer (set_X, write_X) give equal entities and equal left-out counts."""
import math

import pytest

import gaibu

# The host's text types, current font and a width record: numbered text types
# take their sizes from here, an empty font means this one, and widths are
# written only where the host sent one.
TEXT_TYPES = ("hcw 2 2.5 3 3.5 4 5 6 7 8 10\r\nhch 2 2.5 3 3.5 4 5 6 7 8 10\r\n"
              "hcd 0 0 0.5 0.5 0.5 1 1 1 1 1\r\nhcc 1 1 2 2 2 3 3 4 4 5\r\ncn\"$Host font\r\n")
REQUEST = (TEXT_TYPES + "lw0\r\n").encode()
NO_WIDTH = TEXT_TYPES.encode()

NAN, INF = float("nan"), float("inf")


def builder_name(command):
    """The builder's name of a command: set_X → build_set_X, write_X → add_X."""
    return "build_" + command if command.startswith("set_") else "add_" + command[len("write_"):]


def at_15_digits(value):
    """The value as the writer's 15 significant digits read back."""
    if isinstance(value, float):
        return float(f"{value:.15g}") if math.isfinite(value) else value
    if isinstance(value, tuple):
        # The entities are named tuples: rounded, they keep their type.
        rounded = (at_15_digits(v) for v in value)
        return type(value)(*rounded) if hasattr(value, "_fields") else tuple(rounded)
    return value


def built(request_file, commands):
    with gaibu.read(request_file) as exchange:
        for command, *arguments in commands:
            getattr(exchange, builder_name(command))(*arguments)
        return [at_15_digits(e) for e in exchange.entities()], exchange.left_out


def written_and_read(request_file, commands, tmp_path):
    with gaibu.read(request_file) as exchange:
        exchange.begin_commands()
        for command, *arguments in commands:
            getattr(exchange, command)(*arguments)
        exchange.save_commands(tmp_path / "reply.txt")
        left_out = exchange.left_out
    # The host reads the reply in the settings of its request.
    both = tmp_path / "request_and_reply.txt"
    both.write_bytes(request_file.read_bytes() + (tmp_path / "reply.txt").read_bytes())
    with gaibu.read(both) as exchange:
        return list(exchange.entities()), left_out


def known_difference(reason):
    return pytest.mark.xfail(strict=True, reason=reason)


SCENARIOS = [
    pytest.param(REQUEST, [
        ("set_layer_group", 3), ("set_layer", 10), ("set_colour", 12, 1), ("set_line_type", 3, 1), ("set_width", 5),
        ("set_point_colour", 11, 1),
        ("write_line", 0, 0, 10, 5), ("write_line", 1 / 3, 0.1 + 0.2, -2e-7, 123456789.123456789),
        ("write_circle", 3, 4, 5), ("write_arc", 0, 0, 3, 10, 80, 0.5, 30), ("write_arc", 1, 1, 2, 350, 10),
        ("write_point", 1, 2), ("write_mark", 1, 2, 2, 30, 4), ("write_mark", 0, 0, 0, 0, 99),
        ("set_colour", 2), ("set_line_type", 1), ("set_width", 30001), ("write_line", 0, 0, 1, 0),
    ], id="pens of lines, points and marks"),
    pytest.param(REQUEST, [
        ("set_layer_group", 1), ("set_layer", 2), ("set_colour", 4), ("set_line_type", 2), ("set_width", 1),
        ("set_text_type", 0, 1.5, 2.5, 0.25, 6), ("set_cc_code", 2), ("set_font", "日本"),
        ("write_text", 1, 1, 2, 1, 0, "日本語"), ("write_text", 12, 1 / 3, 2, 0, 1, "kind out of range"),
        ("write_dimension", 0, 0, 3, 4, 1, 1, 1, 0, ""), ("write_dimension", 0, 0, 1 / 3, 0, 1, 1, 1, 0, " "),
        ("write_dimension", 0, 0, 3, 4, 1, 1, 0, -1, "given"),
        ("set_text_type", 3), ("set_cc_code", 0), ("set_font", ""),
        ("write_text", 0, 5, 5, 1, 1, "numbered type, host's font"), ("write_dimension", 0, 0, 5, 0, 2, 2, 1, 0, ""),
    ], id="texts and dimensions in a free and a numbered text type"),
    pytest.param(REQUEST, [
        ("set_layer_group", 0), ("set_layer", 0), ("set_colour", 10), ("set_width", 2), ("set_solid_rgb", 1, 2, 3),
        ("write_solid", [(0, 0), (4, 0)]), ("write_solid", [(0, 0), (4, 0), (4, 3)]),
        ("write_solid", [(0, 0), (4, 0), (4, 3), (0, 3)]),
        ("write_solid", [(0, 0), (0, 0), (4, 3), (0, 3)]),  # two corners alike: a three-corner solid
        ("set_solid_colour", 7),
        ("write_circular_solid", 12, 0, 0, 5, 1, 0, 0, 90, 5), ("write_circular_solid", 13, 1, 1, 5, 0.5, 15, 0, 90, 100),
        ("write_circular_solid", 14, 0, 0, 5, 1, 0, 0, 90, 2), ("write_circular_solid", 15, 0, 0, 5, 0.5, 10, 0, 90, 2),
        ("write_circular_solid", 12, 0, 0, 5, 1, 0, 0, 90, 7), ("write_circular_solid", 13, 0, 0, 5, 1, 0, 0, 90, 3),
    ], id="solids in their own colour, two codes out of range"),
    pytest.param(REQUEST, [
        ("set_attributes", 5), ("write_point", 1, 1), ("set_attributes", 0), ("write_line", 0, 0, 1, 1),
        ("set_attributes", 24), ("write_circle", 0, 0, 1), ("set_attributes", 0), ("write_circle", 0, 0, 2),
    ], id="attribute bits for the next entity"),
    pytest.param(REQUEST, [
        ("write_line", 1, 1, 1, 1), ("write_line", 0, 0, 0.5e-10, 0), ("write_circle", 0, 0, 0),
        ("write_arc", 0, 0, -1, 0, 90), ("write_text", 0, 0, 0, 0, 0, "no direction"), ("write_text", 0, 0, 0, 1, 0, "  "),
        ("write_dimension", 2, 2, 2, 2, 0, 0, 1, 0, ""), ("write_solid", [(0, 0), (1, 1), (2, 2)]),
        ("write_solid", [(0, 0), (0, 0), (0, 0), (0, 0)]), ("write_circular_solid", 14, 0, 0, 5, 1, 0, 0, 90, 5),
        ("write_circular_solid", 12, 0, 0, 5, 0, 0, 0, 90, 5), ("write_point", 7, 7),
    ], id="degenerate geometry left out"),
    pytest.param(REQUEST, [("write_point", NAN, 0), ("write_line", 0, 0, INF, 1), ("write_circle", 0, 0, NAN)],
                 id="values that are not finite",
                 marks=known_difference("the builder stores values that are not finite; the writer leaves them out")),
    pytest.param(NO_WIDTH, [("set_width", 3), ("write_line", 0, 0, 1, 1)],
                 id="a width where the host sent none",
                 marks=known_difference("the builder keeps the width; the writer writes none when the host sent none")),
    pytest.param(REQUEST, [("set_attributes", 1), ("write_dimension", 0, 0, 3, 4, 1, 1, 1, 0, "")],
                 id="a dimension's attribute bits",
                 marks=known_difference("the builder gives them to the dimension, its line and its text; "
                                   "the reader to its line only")),
    pytest.param(REQUEST, [("write_arc", 0, 0, 3, 10, 80, 0, 0)], id="an arc of flattening 0",
                 marks=known_difference("the builder makes flattening 0 a circle's; the writer leaves the arc out")),
    pytest.param(REQUEST, [("set_colour", 5), ("set_solid_colour", 7), ("write_solid", [(0, 0), (1, 0), (1, 1)])],
                 id="a solid colour after a line colour",
                 marks=known_difference("the writer's solid colour is line colour 10; the builder keeps the line colour")),
]


@pytest.mark.parametrize("request_bytes, commands", SCENARIOS)
def test_built_entities_are_what_the_written_lines_read_back_as(request_bytes, commands, tmp_path):
    request_file = tmp_path / "request.txt"
    request_file.write_bytes(request_bytes)
    entities, left_out = built(request_file, commands)
    assert entities, "a scenario that builds nothing compares nothing"
    assert (entities, left_out) == written_and_read(request_file, commands, tmp_path)


def test_built_entities_follow_the_entities_read_and_count_what_was_left_out(tmp_path):
    request_file = tmp_path / "request.txt"
    request_file.write_bytes(b"lg2\r\nly3\r\n0 0 1 1\r\n")
    with gaibu.read(request_file) as exchange:
        assert exchange.add_line(5, 5, 6, 6) and exchange.add_circle(0, 0, 1)
        assert not exchange.add_line(1, 1, 1, 1)  # rejected: uses up no index
        assert not exchange.add_circular_solid(gaibu.CIRCULAR_SOLID, 0, 0, 1, 1, 0, 0, 90, 99)
        assert exchange.add_line(7, 7, 8, 8)
        lines = [e for e in exchange.entities() if isinstance(e, gaibu.Line)]
        assert [(e.index, e.x1) for e in lines] == [(0, 0), (1, 5), (2, 7)]
        assert len(exchange) == 4 and exchange.command_count == 0
        assert exchange.left_out == gaibu.LeftOut(degenerate=1, out_of_range=1)
        # Re-emission writes read and built entities alike.
        exchange.begin_commands()
        exchange.reemit()
        exchange.save_commands(tmp_path / "out.txt")
    assert b"5 5 6 6\r\nci 0 0 1\r\n7 7 8 8\r\n" in (tmp_path / "out.txt").read_bytes()
