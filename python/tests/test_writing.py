"""Commands and re-emission from Python write the bytes of the C++ tools."""
import os
import pathlib
import subprocess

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
