"""Broken input gets an exception with a message and changes nothing: text the
library cannot take whole, numbers that do not fit their C type, a closed
object, a missing file."""
import os
import pathlib

import pytest

import gaibu

ROOT = pathlib.Path(__file__).resolve().parents[2]
EVERY_KIND = ROOT / "tests" / "fixtures" / "every_kind.txt"

# Every method that takes a text, with the text last.
TEXT_CALLS = {
    "write_text": lambda e, t: e.write_text(0, 0, 0, 1, 0, t),
    "add_text": lambda e, t: e.add_text(0, 0, 0, 1, 0, t),
    "write_dimension": lambda e, t: e.write_dimension(0, 0, 1, 0, 0, 0, 1, 0, t),
    "add_dimension": lambda e, t: e.add_dimension(0, 0, 1, 0, 0, 0, 1, 0, t),
    "set_font": lambda e, t: e.set_font(t),
    "build_set_font": lambda e, t: e.build_set_font(t),
    "write_comment": lambda e, t: e.write_comment(t),
    "write_raw": lambda e, t: e.write_raw(t),
}


@pytest.mark.parametrize("call", TEXT_CALLS.values(), ids=TEXT_CALLS.keys())
@pytest.mark.parametrize("text, says", [("lone \ud800 surrogate", "not UTF-8"), ("cut\0here", "NUL")],
                         ids=["lone surrogate", "NUL"])
def test_text_the_library_cannot_take_whole_is_refused(call, text, says):
    with gaibu.new() as exchange:
        with pytest.raises(gaibu.GaibuError) as refused:
            call(exchange, text)
        assert refused.value.status == gaibu.BAD_TEXT and says in str(refused.value)
        # Nothing of it was written or built: a NUL would otherwise cut the text short.
        assert exchange.command_count == 0 and len(exchange) == 0


def test_a_raw_line_stays_one_line(tmp_path):
    with gaibu.new() as exchange:
        for text in ("two\r\nlines", "tab\there"):
            with pytest.raises(gaibu.GaibuError) as refused:
                exchange.write_raw(text)
            assert refused.value.status == gaibu.BAD_TEXT
        assert exchange.command_count == 0


def test_a_path_with_a_nul_is_refused_not_cut_short(tmp_path, monkeypatch):
    monkeypatch.chdir(tmp_path)
    (tmp_path / "reply").write_bytes(b"hp1 1 1\r\n")  # what the library would see
    with gaibu.new() as exchange:
        for call in (exchange.save_reply, exchange.save_commands, gaibu.read):
            with pytest.raises(gaibu.GaibuError) as refused:
                call("reply\0.txt")
            assert refused.value.status == gaibu.BAD_TEXT and "NUL" in str(refused.value)
    assert [(p.name, p.read_bytes()) for p in tmp_path.iterdir()] == [("reply", b"hp1 1 1\r\n")]


@pytest.mark.parametrize("call, error, status", [
    (lambda e: e.entity(2 ** 32), gaibu.GaibuError, gaibu.OUT_OF_RANGE),  # not entity 0 by a cut to 32 bits
    (lambda e: e.entity(-1), gaibu.GaibuError, gaibu.OUT_OF_RANGE),
    (lambda e: e.layer_name(0, 2 ** 32 + 1), gaibu.GaibuError, gaibu.OUT_OF_RANGE),
    (lambda e: e.set_colour(-2 ** 31 - 1), gaibu.GaibuError, gaibu.OUT_OF_RANGE),
    (lambda e: e.add_mark(0, 0, 1, 0, 2 ** 40), gaibu.GaibuError, gaibu.OUT_OF_RANGE),
    (lambda e: e.reemit(colour=2 ** 31), gaibu.GaibuError, gaibu.OUT_OF_RANGE),
    (lambda e: e.write_line(0, 0, 10 ** 400, 0), gaibu.GaibuError, gaibu.OUT_OF_RANGE),
    (lambda e: e.write_solid([(0, 0), (1, 0), (1, 1), (0, 1), (0, 2)]), gaibu.GaibuError, gaibu.OUT_OF_RANGE),
    (lambda e: e.add_solid([(0, 0)]), gaibu.GaibuError, gaibu.OUT_OF_RANGE),
    (lambda e: e.add_circular_solid(16, 0, 0, 1, 1, 0, 0, 90, 0), gaibu.GaibuError, gaibu.OUT_OF_RANGE),
    (lambda e: e.set_colour(1.5), TypeError, None),
    (lambda e: e.write_line("0", 0, 1, 1), TypeError, None),
    (lambda e: e.add_solid([(0, 0), (1,)]), TypeError, None),
    (lambda e: e.write_text(0, 0, 0, 1, 0, b"bytes"), TypeError, None),
], ids=["index beyond 32 bits", "negative index", "layer beyond 32 bits", "colour below 32 bits",
        "mark code beyond 32 bits", "override beyond 32 bits", "coordinate beyond a double", "five corners",
        "one corner", "circular solid kind 16", "fraction for a whole number", "text for a number",
        "corner without y", "bytes for a text"])
def test_arguments_outside_their_type_are_refused(call, error, status):
    with gaibu.read(EVERY_KIND) as exchange:
        count = len(exchange)
        with pytest.raises(error) as refused:
            call(exchange)
        assert str(refused.value)
        if status is not None:
            assert refused.value.status == status
        assert len(exchange) == count and exchange.command_count == 0


@pytest.mark.parametrize("call", [
    lambda e: e.settings, lambda e: len(e), lambda e: e.set_colour(1), lambda e: e.write_line(0, 0, 1, 1),
    lambda e: e.build_set_colour(1), lambda e: e.add_line(0, 0, 1, 1), lambda e: e.left_out,
    lambda e: e.reemit(), lambda e: e.save_commands("never.txt"),
], ids=["settings", "len", "set", "write", "build_set", "add", "left_out", "reemit", "save"])
def test_a_closed_exchange_says_so(call):
    exchange = gaibu.read(EVERY_KIND)
    exchange.close()
    exchange.close()  # twice is harmless
    with pytest.raises(gaibu.GaibuError) as closed:
        call(exchange)
    assert closed.value.status == gaibu.NULL and "closed" in str(closed.value)


def test_closing_while_walking_the_entities_ends_the_walk():
    # The walk takes the entities from the library a batch at a time: more
    # entities than one batch holds, so that the walk needs the handle again.
    exchange = gaibu.new()
    for k in range(3000):
        assert exchange.add_point(k, 0)
    walk = exchange.entities()
    assert next(walk).x == 0
    exchange.close()
    with pytest.raises(gaibu.GaibuError) as closed:
        list(walk)  # never a call on the handle given back
    assert closed.value.status == gaibu.NULL


# A name that is not UTF-8 still gives a message (its byte shown in some form).
@pytest.mark.parametrize("name, shown", [("missing.txt", "missing.txt"), ("folder.txt", "folder.txt"),
                                         (b"missing\xff.txt", "missing")], ids=["missing", "folder", "bytes"])
def test_a_missing_file_can_read_as_an_empty_request(name, shown, tmp_path):
    (tmp_path / "folder.txt").mkdir()
    path = os.path.join(os.fsencode(tmp_path), os.fsencode(name))
    with gaibu.new() as fresh:
        defaults = fresh.settings
    with pytest.raises(gaibu.GaibuError) as unreadable:
        gaibu.read(path)
    assert unreadable.value.status == gaibu.UNREADABLE and shown in str(unreadable.value)
    with gaibu.read(path, missing_ok=True) as exchange:
        assert exchange.settings == defaults and len(exchange) == 0
        exchange.save_reply(tmp_path / "reply.txt")
    assert (tmp_path / "reply.txt").read_bytes() == b"hq\r\n"
