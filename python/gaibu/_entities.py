"""The entities as small typed objects, and their making from the library's
records.

The entities are named tuples: immutable, typed, and made at the speed of a
tuple, which is what walking a million of them costs most. Records come from
the library in batches (gaibu_get_entities); each record's fields are read
with one struct unpack laid out from the ctypes record's own offsets, so the
layout is written down once, in _native.
"""
from __future__ import annotations

import ctypes
import struct
from typing import Callable, Dict, List, NamedTuple, Tuple, Union

from . import _native


class Attributes(NamedTuple):
    """What every entity carries: the indicated point announced for it (0 when
    none), its layer group and layer (0 to 15), colour, line type, width and
    attribute bits (1 z1, 2 z2, 4 z3, 8 z4, 16 z5)."""
    indicated_point: int
    layer_group: int
    layer: int
    colour: int
    line_type: int
    width: int
    flags: int

    @property
    def line_width(self) -> int:
        """The line width under the name every entity gives it (the name to
        use: a text's own width is its characters')."""
        return self.width


# Every entity begins with its index among the entities of its kind and its
# attributes, spread out, so that an entity is made from the library's record
# in one step; the attributes' width is line_width beside a text's own width.
_COMMON = [("index", int), ("indicated_point", int), ("layer_group", int), ("layer", int), ("colour", int),
           ("line_type", int), ("line_width", int), ("flags", int)]


def _attributes_of(entity: tuple) -> Attributes:
    return tuple.__new__(Attributes, entity[1:8])


def _entity_type(name: str, doc: str, fields: List[Tuple[str, type]]) -> type:
    """A named tuple of the common fields and the kind's own, with the
    attributes also as one Attributes."""
    entity_type = NamedTuple(name, _COMMON + fields)  # type: ignore[misc]
    entity_type.__doc__ = doc + """

    Every entity has index (its index among the entities of its kind), its
    attributes as fields of their own (indicated_point, layer_group, layer,
    colour, line_type, line_width, flags) and as one Attributes (attributes).
    """
    entity_type.attributes = property(_attributes_of, doc="The entity's attributes as one Attributes.")
    return entity_type


Line = _entity_type("Line", "A line from (x1, y1) to (x2, y2); polyline is the polyline it belongs to, 0 for "
                    "a free line.",
                    [("polyline", int), ("x1", float), ("y1", float), ("x2", float), ("y2", float)])
Circle = _entity_type("Circle", "A circle by its centre and radius.",
                      [("centre_x", float), ("centre_y", float), ("radius", float)])
Arc = _entity_type("Arc", "An arc of a circle or an ellipse: angles in degrees, counter-clockwise; flattening "
                   "is the ratio of the minor to the major axis (1 for a circle), tilt the major axis's angle.",
                   [("centre_x", float), ("centre_y", float), ("radius", float), ("start_angle", float),
                    ("end_angle", float), ("flattening", float), ("tilt", float)])
Text = _entity_type("Text", "A text at its reference point (x, y), read in the direction given: text_kind 0 to "
                    "9, text_type 1 to 10 (0 for free sizes), width, height and spacing of its characters.",
                    [("text_kind", int), ("cc_code", int), ("text_type", int), ("width", float),
                     ("height", float), ("spacing", float), ("x", float), ("y", float), ("direction_x", float),
                     ("direction_y", float), ("font", str), ("text", str)])
Point = _entity_type("Point", "A point.", [("x", float), ("y", float)])
Mark = _entity_type("Mark", "A point drawn as a mark (code), scaled and turned (degrees).",
                    [("x", float), ("y", float), ("scale", float), ("angle", float), ("code", int)])
Dimension = _entity_type("Dimension", "A dimension: its line and its text, each with its own attributes.",
                         [("line", Line), ("text", Text)])
Block = _entity_type("Block", "A block placed at (x, y).", [("x", float), ("y", float), ("name", str)])
Solid = _entity_type("Solid", "A solid by two, three or four corners (kinds 9, 10, 11); colour_value is its own "
                     "colour, used when the colour is 10.",
                     [("colour_value", int), ("corners", Tuple[Tuple[float, float], ...])])
CircularSolid = _entity_type(
    "CircularSolid", "A circular solid: kind 12 \"sc\", 13 \"se\", 14 \"so\", 15 \"sg\"; angles in degrees; "
    "flag for \"sc\" and \"se\" only, inner_radius for \"so\" and \"sg\" only.",
    [("kind", int), ("colour_value", int), ("centre_x", float), ("centre_y", float), ("radius", float),
     ("flattening", float), ("tilt", float), ("start_angle", float), ("sweep", float), ("flag", int),
     ("inner_radius", float)])

Entity = Union[Line, Circle, Arc, Text, Point, Mark, Dimension, Block, Solid, CircularSolid]


def _constant_kind(number: int) -> property:
    return property(lambda self: number, doc=f"The kind number, {number}, as the C interface numbers kinds.")


# Every entity tells its kind number, as the C interface numbers kinds: a
# property, so that the tuples (and walking them) stay as they are. A
# circular solid's is a field of its own.
for _number, _type in ((1, Line), (2, Circle), (3, Arc), (4, Text), (5, Point), (6, Mark), (7, Dimension),
                       (8, Block)):
    _type.kind = _constant_kind(_number)
Solid.kind = property(lambda self: 7 + len(self.corners),
                      doc="The kind number: 9, 10 or 11 for two, three or four corners.")


def _common(index: int, a: _native.Attributes) -> tuple:
    return (index, a.indicated_point, a.layer_group, a.layer, a.colour, a.line_type, a.width, a.flags)


def _text_fields(t: _native.Text) -> tuple:
    # The library hands out nothing but valid UTF-8.
    return (t.text_kind, t.cc_code, t.text_type, t.width, t.height, t.spacing, t.x, t.y, t.direction_x,
            t.direction_y, t.font.decode("utf-8") if t.font else "", t.text.decode("utf-8") if t.text else "")


def from_record(e: _native.Entity) -> Entity:
    """The entity of one record, field by field through ctypes."""
    c, u, kind = _common(e.index, e.attributes), e.u, e.kind
    if kind == 1:
        return Line(*c, u.line.polyline, u.line.x1, u.line.y1, u.line.x2, u.line.y2)
    if kind == 2:
        return Circle(*c, u.circle.centre_x, u.circle.centre_y, u.circle.radius)
    if kind == 3:
        a = u.arc
        return Arc(*c, a.centre_x, a.centre_y, a.radius, a.start_angle, a.end_angle, a.flattening, a.tilt)
    if kind == 4:
        return Text(*c, *_text_fields(u.text))
    if kind == 5:
        return Point(*c, u.point.x, u.point.y)
    if kind == 6:
        m = u.mark
        return Mark(*c, m.x, m.y, m.scale, m.angle, m.code)
    if kind == 7:
        d = u.dimension
        line = Line(*_common(e.index, d.line_attributes), d.line.polyline, d.line.x1, d.line.y1, d.line.x2,
                    d.line.y2)
        return Dimension(*c, line, Text(*_common(e.index, d.text_attributes), *_text_fields(d.text)))
    if kind == 8:
        return Block(*c, u.block.x, u.block.y, u.block.name.decode("utf-8") if u.block.name else "")
    if kind in (9, 10, 11):
        s = u.solid
        return Solid(*c, s.colour_value, tuple((s.x[k], s.y[k]) for k in range(s.corners)))
    r = u.circular_solid
    return CircularSolid(*c, kind, r.colour_value, r.centre_x, r.centre_y, r.radius, r.flattening, r.tilt,
                         r.start_angle, r.sweep, r.flag, r.inner_radius)


# Field codes of struct for the ctypes types of the records.
_CODES = {ctypes.c_int32: "i", ctypes.c_uint32: "I", ctypes.c_double: "d", ctypes.c_char_p: "P"}


def _leaves(record: type, base: int) -> List[Tuple[int, str]]:
    """(offset, struct code) of every scalar field of a ctypes record, arrays
    spread out, from the offset base on."""
    leaves = []
    for name, kind in record._fields_:
        offset = base + getattr(record, name).offset
        if kind in _CODES:
            leaves.append((offset, _CODES[kind]))
        elif issubclass(kind, ctypes.Array):
            step = ctypes.sizeof(kind._type_)
            leaves.extend((offset + k * step, _CODES[kind._type_]) for k in range(kind._length_))
        else:
            leaves.extend(_leaves(kind, offset))
    return leaves


def _unpacker(fields: List[Tuple[int, str]]) -> Callable[[object, int], tuple]:
    """unpack_from(buffer, record_offset) giving the fields of the record at
    record_offset in the order of their offsets (the order of the fields);
    the layout is the compiler's (native alignment), gaps skipped."""
    layout, at = "@", 0
    for offset, code in sorted(fields):
        if offset > at:
            layout += f"{offset - at}x"
        layout += code
        at = offset + struct.calcsize("@" + code)
    return struct.Struct(layout).unpack_from


_U = _native.Entity.u.offset
_COMMON_LEAVES = [(_native.Entity.index.offset, "i")] + _leaves(_native.Attributes, _native.Entity.attributes.offset)

# Per kind: the unpacker of the common fields and the kind's own, in the
# order the entity takes them.
_UNPACK: Dict[int, Callable[[object, int], tuple]] = {
    1: _unpacker(_COMMON_LEAVES + _leaves(_native.Line, _U)),
    2: _unpacker(_COMMON_LEAVES + _leaves(_native.Circle, _U)),
    3: _unpacker(_COMMON_LEAVES + _leaves(_native.Arc, _U)),
    4: _unpacker(_COMMON_LEAVES + _leaves(_native.Text, _U)),
    5: _unpacker(_COMMON_LEAVES + _leaves(_native.Point, _U)),
    6: _unpacker(_COMMON_LEAVES + _leaves(_native.Mark, _U)),
    7: _unpacker(_COMMON_LEAVES + _leaves(_native.Dimension, _U)),
    8: _unpacker(_COMMON_LEAVES + _leaves(_native.Block, _U)),
    9: _unpacker(_COMMON_LEAVES + _leaves(_native.Solid, _U)),
}
for _kind in (10, 11):
    _UNPACK[_kind] = _UNPACK[9]
for _kind in (12, 13, 14, 15):
    _UNPACK[_kind] = _unpacker(_COMMON_LEAVES + _leaves(_native.CircularSolid, _U))
_PLAIN = {1: Line, 2: Circle, 3: Arc, 5: Point, 6: Mark}
_KIND_AT = _native.Entity.kind.offset


class Batches:
    """Walks the entities of a handle in batches of records: one call of the
    library per batch, one unpack per record, and the batch's texts copied
    out as one block."""

    SIZE = 1024

    def __init__(self) -> None:
        self._stride = ctypes.sizeof(_native.Entity)
        self._buffer = (ctypes.c_ubyte * (self._stride * self.SIZE))()
        self._records = ctypes.cast(self._buffer, ctypes.POINTER(_native.Entity))
        # The buffer is read through a memoryview, whose buffer is cheaper to
        # take than a ctypes array's.
        self._view = memoryview(self._buffer).cast("B")
        self._kinds = self._view.cast("i")
        self._start = ctypes.c_char_p()
        self._size = ctypes.c_int32()

    def fill(self, lib: ctypes.CDLL, handle: object, first: int, filled: ctypes.c_int32) -> int:
        """Lets the library fill the buffer with entities from first on; its
        status."""
        self._records[0].struct_size = self._stride
        status = lib.gaibu_get_entities(handle, first, self.SIZE, self._records, ctypes.byref(filled))
        if status == 0:
            status = lib.gaibu_batch_texts(handle, ctypes.byref(self._start), ctypes.byref(self._size))
        return status

    def entities(self, count: int) -> List[Entity]:
        """The entities of the first count records of the buffer."""
        # The texts lie in the block in the order of the records, each ended
        # by NUL: decoded and split once, they are taken one after another.
        address = ctypes.cast(self._start, ctypes.c_void_p).value
        block = ctypes.string_at(address, self._size.value) if address and self._size.value else b""
        text = iter(block.decode("utf-8").split("\0")).__next__
        view, new, stride = self._view, tuple.__new__, self._stride
        unpack, plain, line_of = _UNPACK, _PLAIN, _UNPACK[1]
        # Every record's kind, taken out at once.
        kinds = self._kinds[_KIND_AT >> 2::stride >> 2][:count].tolist()
        entities: List[Entity] = []
        add = entities.append
        for offset, kind in zip(range(0, count * stride, stride), kinds):
            if kind == 1:
                add(new(Line, line_of(view, offset)))
                continue
            v = unpack[kind](view, offset)
            entity_type = plain.get(kind)
            if entity_type is not None:
                add(new(entity_type, v))
            elif kind == 4:
                add(new(Text, v[:18] + (text(), text())))
            elif kind == 8:
                add(new(Block, v[:10] + (text(),)))
            elif kind == 7:
                # The dimension's line and text, each with its attributes.
                line = new(Line, v[:1] + v[8:20])
                label = new(Text, v[:1] + v[20:37] + (text(), text()))
                add(new(Dimension, v[:8] + (line, label)))
            elif kind <= 11:
                corners = v[9]
                add(new(Solid, v[:9] + (tuple(zip(v[10:10 + corners], v[14:14 + corners])),)))
            else:
                add(new(CircularSolid, v[:8] + (kind,) + v[8:]))
        return entities
