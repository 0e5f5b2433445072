"""The Python package reads every fixture with the values the JSON dump of the
same file shows, and reports errors as GaibuError with the library's message."""
import json
import math
import os
import pathlib
import subprocess

import pytest

import gaibu

ROOT = pathlib.Path(__file__).resolve().parents[2]
FIXTURES = sorted(p for p in (ROOT / "tests" / "fixtures").iterdir() if p.is_file())
DUMP = os.environ.get("GAIBU_EXCHANGE_DUMP", str(ROOT / "build" / "native" / "tools" / "exchange_dump"))


def same(value, expected):
    """Numbers as the dump writes them (shortest round trip): equal as doubles."""
    if isinstance(expected, float) and math.isnan(expected):
        return math.isnan(value)
    return value == expected


def check_attributes(a, d):
    assert (a.indicated_point, a.layer_group, a.layer, a.colour, a.line_type, a.width, a.flags) == (
        d["IPNo"], d["LGrp"], d["Lay"], d["Col"], d["Ltp"], d["Wid"], d["Attr"])


def check_text(t, d):
    check_attributes(t.attributes, d["att"])
    assert (t.text_kind, t.cc_code, t.text_type) == (d["no"], d["cc"], d["cn"])
    for value, key in ((t.width, "mw"), (t.height, "mh"), (t.spacing, "md"), (t.x, "x1"), (t.y, "y1"),
                       (t.direction_x, "x2"), (t.direction_y, "y2")):
        assert same(value, d[key]), key
    assert (t.font, t.text) == (d["fo"], d["st"])


def check_entity(e, d):
    kind = d["kind"]
    assert e.index == d["index"]
    assert e.kind == kind
    # The pen width by either name, on the entity and in its attributes.
    assert e.line_width == e.attributes.line_width == e.attributes.width
    if kind != 7:
        check_attributes(e.attributes, d["att"])
    fields = {
        1: (gaibu.Line, [("polyline", "CrvNo"), ("x1", "x1"), ("y1", "y1"), ("x2", "x2"), ("y2", "y2")]),
        2: (gaibu.Circle, [("centre_x", "cx"), ("centre_y", "cy"), ("radius", "cr")]),
        3: (gaibu.Arc, [("centre_x", "cx"), ("centre_y", "cy"), ("radius", "cr"), ("start_angle", "sa"),
                        ("end_angle", "ea"), ("flattening", "he"), ("tilt", "ka")]),
        5: (gaibu.Point, [("x", "px"), ("y", "py")]),
        6: (gaibu.Mark, [("x", "px"), ("y", "py"), ("scale", "bai"), ("angle", "ang"), ("code", "cod")]),
        8: (gaibu.Block, [("x", "px"), ("y", "py"), ("name", "nam")]),
    }
    if kind in fields:
        cls, pairs = fields[kind]
        assert isinstance(e, cls)
        for name, key in pairs:
            assert same(getattr(e, name), d[key]), name
    elif kind == 4:
        assert isinstance(e, gaibu.Text)
        check_text(e, d)
    elif kind == 7:
        assert isinstance(e, gaibu.Dimension)
        # A dimension's own attributes are its text's but for the colour; its
        # line and text are a Line and a Text with the dimension's index.
        assert e.attributes._replace(colour=0) == e.text.attributes._replace(colour=0)
        check_attributes(e.attributes, d["att"])
        assert (e.line.kind, e.text.kind, e.line.index, e.text.index) == (1, 4, e.index, e.index)
        check_attributes(e.line.attributes, d["lin"]["att"])
        assert (e.line.polyline, e.line.x1, e.line.y1, e.line.x2, e.line.y2) == tuple(
            d["lin"][k] for k in ("CrvNo", "x1", "y1", "x2", "y2"))
        check_text(e.text, d["txt"])
    elif kind in (9, 10, 11):
        assert isinstance(e, gaibu.Solid) and e.colour_value == d["Color"]
        assert e.corners == tuple((d[f"x{k}"], d[f"y{k}"]) for k in range(1, kind - 6))
    else:
        assert isinstance(e, gaibu.CircularSolid) and e.kind == kind and e.colour_value == d["Color"]
        for name, key in (("centre_x", "cx"), ("centre_y", "cy"), ("radius", "cr"), ("flattening", "he"),
                          ("tilt", "ka"), ("start_angle", "sa"), ("sweep", "da")):
            assert same(getattr(e, name), d[key]), name
        assert e.flag == d.get("fl", 0) and e.inner_radius == d.get("ri", 0)


@pytest.mark.parametrize("fixture", FIXTURES, ids=lambda p: p.name)
def test_reading_gives_what_the_dump_shows(fixture):
    dump = json.loads(subprocess.run([DUMP, str(fixture)], capture_output=True, check=True, timeout=60).stdout)
    with gaibu.read(fixture) as exchange:
        s = exchange.settings
        assert (s.utf8, s.paper_size, s.has_width) == (dump["MojiCode"], dump["Zusun"], dump["WidF"])
        assert same(s.axis_angle, dump["Jikukaku"])
        assert (s.paper_width, s.paper_height) == (dump["ZumenXsize"], dump["ZumenYsize"])
        assert list(s.layer_group_scale) == dump["LGrpScale"]
        assert s.area == (dump["AreaX1"], dump["AreaY1"], dump["AreaX2"], dump["AreaY2"])
        assert (s.layer_group, s.layer, s.colour, s.line_type, s.width) == (
            dump["CurLGrp"], dump["CurLay"], dump["CurCol"], dump["CurLtp"], dump["CurWid"])
        assert (s.text_type, s.text_width, s.text_height, s.text_spacing, s.text_colour) == (
            dump["CurMjs"], dump["CurMjsW"], dump["CurMjsH"], dump["CurMjsD"], dump["CurMjsC"])
        assert exchange.drawing_file == s.drawing_file == dump["ZumenFile"]
        assert exchange.current_font == s.current_font == dump["CurFont"]
        assert all(type(flag) is bool for flag in (s.utf8, s.paper_size, s.has_width))
        for number, t in enumerate(dump["Mojisyu"], 1):
            assert exchange.text_type(number) == gaibu.TextType(t["W"], t["H"], t["D"], t["C"])
        for number, value in enumerate(dump["RGB"], 1):
            assert exchange.rgb_entry(number) == value
        for entry in dump["LGrpStat"]:
            assert exchange.layer_group_state(entry["index"]) == entry["value"]
        for entry in dump["LGrpName"]:
            assert exchange.layer_group_name(entry["index"]) == entry["value"]
        for entry in dump["LayStat"]:
            assert exchange.layer_state(entry["index"] // 16, entry["index"] % 16) == entry["value"]
        for entry in dump["LayName"]:
            assert exchange.layer_name(entry["index"] // 16, entry["index"] % 16) == entry["value"]
        # The tables in one call each: the dump lists what differs from the
        # defaults, "" and 0.
        layers = exchange.layers
        group_names, group_states = [""] * 16, [0] * 16
        names, states = [""] * 256, [0] * 256
        for table, key in ((group_names, "LGrpName"), (group_states, "LGrpStat"), (names, "LayName"),
                           (states, "LayStat")):
            for entry in dump[key]:
                table[entry["index"]] = entry["value"]
        assert layers.group_names == tuple(group_names) and layers.group_states == tuple(group_states)
        assert layers.names == tuple(tuple(names[g * 16:g * 16 + 16]) for g in range(16))
        assert layers.states == tuple(tuple(states[g * 16:g * 16 + 16]) for g in range(16))
        colours = exchange.colour_table
        assert colours[:len(dump["RGB"])] == tuple(dump["RGB"]) and not any(colours[len(dump["RGB"]):])
        assert colours == tuple(exchange.rgb_entry(n) for n in range(1, len(colours) + 1))
        assert s.indicated_point_count == dump["IPointN"]
        for p in dump["IPoints"]:
            point = exchange.indicated_point(p["number"])
            assert point.given and same(point.x, p["x"]) and same(point.y, p["y"]) and point.marker == p["sta"]
        entities = list(exchange.entities())
        assert len(entities) == len(exchange) == dump["EntN"]
        for entity, expected in zip(entities, dump["entities"]):
            check_entity(entity, expected)


@pytest.mark.parametrize("fixture", FIXTURES, ids=lambda p: p.name)
def test_the_walk_gives_what_one_entity_at_a_time_gives(fixture):
    # The walk reads records in batches with their texts in one block; one
    # entity at a time reads them field by field: the two must agree.
    with gaibu.read(fixture) as exchange:
        assert list(exchange.entities()) == [exchange.entity(i) for i in range(len(exchange))]


def test_the_walk_crosses_batches_with_every_kind():
    # Texts, blocks and dimensions across several batches: every text must
    # come back with its own entity.
    with gaibu.new() as exchange:
        for k in range(1500):
            exchange.add_text(k % 10, k, 0, 1, 0, f"文字{k}")
            exchange.add_dimension(0, k, 10, k, 5, k, 1, 0, f"寸法{k}")
            exchange.add_solid([(0, 0), (k + 1, 0), (0, 1)])
            exchange.add_circular_solid(gaibu.CIRCULAR_SOLID_O, 0, 0, k + 2, 1, 0, 0, 90, 1)
        walked = list(exchange.entities())
        assert walked == [exchange.entity(i) for i in range(len(exchange))]
    assert [e.text for e in walked if isinstance(e, gaibu.Text)] == [f"文字{k}" for k in range(1500)]
    assert [e.text.text for e in walked if isinstance(e, gaibu.Dimension)] == [f"寸法{k}" for k in range(1500)]
    assert {type(e) for e in walked} == {gaibu.Text, gaibu.Dimension, gaibu.Solid, gaibu.CircularSolid}


def test_what_the_host_left_out_reads_as_the_documents_say(tmp_path):
    # A colour table whose last nine entries were sent as 0 has ten entries;
    # a file without one has none. A text without any font line has the
    # library's default font.
    zeros = tmp_path / "zeros.txt"
    zeros.write_bytes(b"hrgb 7 0 0 0 0 0 0 0 0 0\r\nch 0 0 1 0 \"abc\r\nhq\r\n")
    with gaibu.read(zeros) as exchange:
        assert exchange.colour_table == (7,) + (0,) * 9
        assert exchange.settings.current_font == ""
        assert [e.font for e in exchange.entities()] == ["<ＭＳ ゴシック>"]
    # A dimension's line takes the pens, the z lines and the point announced
    # before it; its text and the dimension those between the line and the
    # text, the dimension with the line colour, the text with its type's.
    dimension = tmp_path / "dimension.txt"
    dimension.write_bytes(b"lc5\r\nhhp3\r\nz1\r\nmsg\r\nz2\r\n0 0 50 0\r\nlc7\r\nz4\r\ncs 25 2 1 0 \"50\r\n")
    with gaibu.read(dimension) as exchange:
        (d,) = exchange.entities()
        assert (d.line.colour, d.line.flags, d.line.indicated_point) == (5, 3, 3)
        assert (d.colour, d.flags, d.indicated_point) == (7, 8, 0)
        assert (d.text.colour, d.text.flags, d.text.indicated_point) == (exchange.text_type(1).colour, 8, 0)
    with gaibu.new() as exchange:
        assert exchange.colour_table == ()
        assert exchange.layers.names == (("",) * 16,) * 16


def test_whole_numbers_are_taken_where_numbers_are(tmp_path):
    with gaibu.new() as whole, gaibu.new() as floating:
        assert whole.write_line(0, 0, 3, 4) and floating.write_line(0.0, 0.0, 3.0, 4.0)
        assert whole.write_circle(1, 2, 5) and floating.write_circle(1.0, 2.0, 5.0)
        whole.save_commands(tmp_path / "whole.txt")
        floating.save_commands(tmp_path / "floating.txt")
    assert (tmp_path / "whole.txt").read_bytes() == (tmp_path / "floating.txt").read_bytes()


def test_errors_carry_the_status_and_the_message(tmp_path):
    with pytest.raises(gaibu.GaibuError) as missing:
        gaibu.read(tmp_path / "missing.txt")
    assert missing.value.status == 1 and "missing.txt" in str(missing.value)
    with gaibu.read(FIXTURES[0]) as exchange:
        with pytest.raises(gaibu.GaibuError) as outside:
            exchange.entity(len(exchange))
        assert outside.value.status == 4 and str(len(exchange)) in str(outside.value)
        with pytest.raises(gaibu.GaibuError):
            exchange.layer_name(16, 0)
        with pytest.raises(gaibu.GaibuError):
            exchange.indicated_point(100)
    with pytest.raises(gaibu.GaibuError):
        exchange.entity(0)  # closed


def test_a_fresh_object_replies_hq(tmp_path):
    with gaibu.new() as exchange:
        assert len(exchange) == 0 and exchange.command_count == 0
        exchange.save_reply(tmp_path / "reply.txt")
        exchange.save_commands(tmp_path / "commands.txt")
        with pytest.raises(gaibu.GaibuError) as failed:
            exchange.save_reply(tmp_path / "no" / "folder.txt")
        assert failed.value.status == 6
    assert (tmp_path / "reply.txt").read_bytes() == b"hq\r\n"
    assert (tmp_path / "commands.txt").read_bytes() == b"hq\r\n"
    assert gaibu.version().count(".") == 2
