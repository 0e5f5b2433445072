"""Commands and re-emission from Python write the bytes of the C++ tools."""
import os
import pathlib
import subprocess

import pytest

import gaibu

ROOT = pathlib.Path(__file__).resolve().parents[2]
FIXTURES = ROOT / "tests" / "fixtures"
REEMIT = os.environ.get("GAIBU_EXCHANGE_REEMIT",
                        str(pathlib.Path(os.environ.get("GAIBU_EXCHANGE_DUMP", ROOT / "build/native/tools/x")).parent
                            / "exchange_reemit"))


def test_reemission_writes_what_exchange_reemit_writes(tmp_path):
    # every_kind.txt holds two circular solids whose codes the writer does not write.
    left_out = {"every_kind.txt": gaibu.LeftOut(out_of_range=2), "sample_utf8.txt": gaibu.LeftOut(),
                "sample_cp932.txt": gaibu.LeftOut()}
    for fixture, expected_left in left_out.items():
        for polylines in (False, True):
            expected = tmp_path / "expected.txt"
            arguments = [REEMIT] + (["--polylines"] if polylines else []) + ["--colour", "5", str(FIXTURES / fixture),
                                                                             str(expected)]
            subprocess.run(arguments, check=True, capture_output=True, timeout=60)
            with gaibu.read(FIXTURES / fixture) as exchange:
                exchange.begin_commands()
                left = exchange.reemit(polylines=polylines, colour=5)
                exchange.save_commands(tmp_path / "mine.txt")
            assert (tmp_path / "mine.txt").read_bytes() == expected.read_bytes(), (fixture, polylines)
            assert left == expected_left, fixture


def test_entity_commands_say_what_they_leave_out(tmp_path):
    with gaibu.new() as exchange:
        exchange.begin_commands()
        exchange.set_colour(5)
        assert exchange.write_line(0, 0, 1, 1)
        assert not exchange.write_line(1, 1, 1, 1)
        assert not exchange.write_circular_solid(12, 0, 0, 1, 1, 0, 0, 90, 99)
        assert not exchange.write_point(float("nan"), 0)
        assert exchange.write_text(0, 0, 0, 1, 0, "日本")
        assert exchange.write_solid([(0, 0), (1, 0), (1, 1)])
        assert exchange.left_out == gaibu.LeftOut(degenerate=1, out_of_range=1, not_finite=1)
        exchange.save_commands(tmp_path / "out.txt")
        exchange.clear_left_out()
        assert exchange.left_out == gaibu.LeftOut()
    lines = (tmp_path / "out.txt").read_bytes().split(b"\r\n")
    assert lines[:2] == [b"lc5", b"0 0 1 1"] and lines[2].startswith(b"ch 0 0 1 0 \"")


# Every pen and entity command, each entity after the pens it is drawn with in
# the order re-emission sends them (layer group and layer; line, point, text or
# solid pens; attribute lines), ending in the layer group and layer the file
# began with, which re-emission goes back to.
EVERY_COMMAND = [
    ("write_raw", "bz"),  # the reader keeps paper lengths, and re-emission writes them first
    ("set_layer_group", 1), ("set_layer", 2), ("set_colour", 3), ("set_line_type", 2), ("set_width", 1),
    ("set_attributes", 1), ("write_line", 0, 0, 10, 5),
    ("set_layer", 11), ("set_colour", 12, 1), ("set_line_type", 3, 1), ("write_circle", 1, 2, 1 / 3),
    ("set_width", 105), ("set_attributes", 6), ("write_arc", -1.5e-7, 2, 3, 10, 80, 0.5, 30),
    ("set_text_type", 3), ("set_cc_code", 2), ("set_font", "日本"), ("write_text", 1, 1, 2, 1, 0, "日本語"),
    ("set_text_type", 0, 1.5, 2.5, 0.25, 6), ("set_font", "f"), ("set_attributes", 16),
    ("write_text", 0, 1, 2, 0, 1, "k"),
    ("set_layer_group", 0), ("set_layer", 0), ("set_point_colour", 4), ("set_width", 2), ("write_point", 1, 2),
    ("set_point_colour", 11, 1), ("write_mark", 1, 2, 2, 30, 4),
    ("set_colour", 5), ("set_line_type", 1), ("set_text_type", 0, 1.5, 2.5, 0.25, 7, 1), ("set_cc_code", 0),
    ("set_attributes", 2), ("write_dimension", 0, 0, 3, 4, 1, 1, 1, 0, ""),
    ("set_solid_colour", 7), ("set_width", 3), ("write_solid", [(0, 0), (4, 0)]),
    ("set_solid_rgb", 1, 2, 3), ("write_solid", [(0, 0), (4, 0), (4, 3)]),
    ("set_colour", 6), ("write_solid", [(0, 0), (4, 0), (4, 3), (0, 3)]),
    ("set_solid_colour", 9), ("write_circular_solid", gaibu.CIRCULAR_SOLID, 0, 0, 5, 1, 0, 0, 90, 5),
    ("set_width", 4), ("write_circular_solid", gaibu.CIRCULAR_SOLID_E, 0, 0, 5, 1, 0, 0, 90, 100),
    ("write_circular_solid", gaibu.CIRCULAR_SOLID_O, 0, 0, 5, 1, 0, 0, 90, 2),
    ("write_circular_solid", gaibu.CIRCULAR_SOLID_G, 0, 0, 5, 0.5, 10, 0, 90, 2),
    ("set_layer_group", 1), ("set_layer", 2),
]


# Without a mark the reply is in code page 932, with one in UTF-8; a width
# record makes the writer send widths.
@pytest.mark.parametrize("request_bytes", [b"lw0\r\n", "\ufefflw0\r\n".encode()], ids=["cp932", "utf-8"])
def test_every_command_writes_what_the_cpp_library_writes_for_it(request_bytes, tmp_path):
    """Re-emission by the C++ tool of what the commands wrote writes it again,
    line for line: every line is the C++ writer's for its entity and pens."""
    (tmp_path / "request.txt").write_bytes(request_bytes)
    with gaibu.read(tmp_path / "request.txt") as exchange:
        exchange.begin_commands()
        for command, *arguments in EVERY_COMMAND:
            assert getattr(exchange, command)(*arguments) is not False, command
        exchange.save_commands(tmp_path / "mine.txt")
    subprocess.run([REEMIT, str(tmp_path / "mine.txt"), str(tmp_path / "again.txt")], check=True,
                   capture_output=True, timeout=60)
    mine = (tmp_path / "mine.txt").read_bytes()
    assert mine.startswith(b"\xef\xbb\xbf" if request_bytes.startswith(b"\xef") else b"bz\r\n")
    assert mine == (tmp_path / "again.txt").read_bytes()
    commands = {name for name in dir(gaibu.Exchange) if name.startswith(("set_", "write_"))}
    assert commands - {command for command, *_ in EVERY_COMMAND} == {"write_comment"}  # which the reader skips


def test_comments_and_discarded_commands(tmp_path):
    with gaibu.new() as exchange:
        exchange.write_comment("tab\tline\r\nbreak 日本")
        exchange.save_commands(tmp_path / "comment.txt")
        exchange.write_line(0, 0, 1, 1)
        exchange.discard_commands()
        assert exchange.command_count == 0
        exchange.save_commands(tmp_path / "discarded.txt")
    # A comment stays on its line: characters below U+0020 are dropped.
    assert (tmp_path / "comment.txt").read_bytes() == "h#tablinebreak 日本\r\n".encode("cp932")
    assert (tmp_path / "discarded.txt").read_bytes() == b"hq\r\n"
