"""The exchange library from Python: read the host's exchange file, walk its
entities as small typed objects, and save the reply. Standard library only:
the work is done by the shared library (libgaibu.so.1 or gaibu.dll) beside
this package, or the one the environment variable GAIBU_LIBRARY names.

    import gaibu
    with gaibu.read("JWC_TEMP.TXT") as exchange:
        for entity in exchange.entities():
            if isinstance(entity, gaibu.Line):
                print(entity.x1, entity.y1, entity.x2, entity.y2)
"""
from __future__ import annotations

import ctypes
import os
from dataclasses import dataclass
from typing import Iterator, Optional, Tuple, Union

from . import _native

__all__ = ["GaibuError", "Exchange", "read", "new", "version", "Attributes", "Line", "Circle", "Arc", "Text",
           "Point", "Mark", "Dimension", "Block", "Solid", "CircularSolid", "Settings", "TextType",
           "IndicatedPoint", "Entity", "LeftOut"]

_lib = _native.load()


class GaibuError(Exception):
    """A call of the library that failed: status is the library's status
    number, and the message says what failed, with the file or value."""

    def __init__(self, status: int, message: str):
        super().__init__(message)
        self.status = status


def version() -> str:
    """The library's version, "MAJOR.MINOR.PATCH"."""
    return _lib.gaibu_version().decode()


def _text(value: Optional[bytes]) -> str:
    return value.decode("utf-8") if value else ""


def _path(path: Union[str, os.PathLike]) -> bytes:
    # File names that are not UTF-8 reach the library as their bytes.
    return os.fsencode(path)


@dataclass(frozen=True)
class Attributes:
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


@dataclass(frozen=True)
class Line:
    attributes: Attributes
    index: int
    polyline: int  # the polyline the line belongs to, 0 for a free line
    x1: float
    y1: float
    x2: float
    y2: float


@dataclass(frozen=True)
class Circle:
    attributes: Attributes
    index: int
    centre_x: float
    centre_y: float
    radius: float


@dataclass(frozen=True)
class Arc:
    attributes: Attributes
    index: int
    centre_x: float
    centre_y: float
    radius: float
    start_angle: float  # degrees, counter-clockwise
    end_angle: float
    flattening: float   # ratio of the minor to the major axis, 1 for a circle
    tilt: float         # degrees


@dataclass(frozen=True)
class Text:
    attributes: Attributes
    index: int
    text_kind: int      # 0 to 9
    cc_code: int
    text_type: int      # 1 to 10, 0 for free sizes
    width: float
    height: float
    spacing: float
    x: float
    y: float
    direction_x: float
    direction_y: float
    font: str
    text: str


@dataclass(frozen=True)
class Point:
    attributes: Attributes
    index: int
    x: float
    y: float


@dataclass(frozen=True)
class Mark:
    attributes: Attributes
    index: int
    x: float
    y: float
    scale: float
    angle: float
    code: int


@dataclass(frozen=True)
class Dimension:
    attributes: Attributes
    index: int
    line: Line
    text: Text


@dataclass(frozen=True)
class Block:
    attributes: Attributes
    index: int
    x: float
    y: float
    name: str


@dataclass(frozen=True)
class Solid:
    """A solid by two, three or four corners (kinds 9, 10, 11)."""
    attributes: Attributes
    index: int
    colour_value: int  # the solid's own colour, used when the colour is 10
    corners: Tuple[Tuple[float, float], ...]


@dataclass(frozen=True)
class CircularSolid:
    """A circular solid: kind 12 "sc", 13 "se", 14 "so", 15 "sg"."""
    attributes: Attributes
    index: int
    kind: int
    colour_value: int
    centre_x: float
    centre_y: float
    radius: float
    flattening: float
    tilt: float
    start_angle: float  # degrees
    sweep: float        # degrees
    flag: int           # "sc" and "se" only
    inner_radius: float  # "so" and "sg" only


Entity = Union[Line, Circle, Arc, Text, Point, Mark, Dimension, Block, Solid, CircularSolid]


@dataclass(frozen=True)
class Settings:
    """The host's settings and current pen state as read."""
    utf8: bool
    paper_size: bool  # "bz": lengths are paper millimetres, else real millimetres
    has_width: bool
    axis_angle: float
    paper_width: float
    paper_height: float
    layer_group_scale: Tuple[float, ...]
    area: Tuple[float, float, float, float]
    layer_group: int
    layer: int
    colour: int
    line_type: int
    width: int
    text_type: int
    text_width: float
    text_height: float
    text_spacing: float
    text_colour: int
    indicated_point_count: int


@dataclass(frozen=True)
class TextType:
    width: float
    height: float
    spacing: float
    colour: int


@dataclass(frozen=True)
class IndicatedPoint:
    given: bool
    x: float
    y: float
    marker: int  # after the point's number: 0 none, 1 "-", 2 "ln", 3 "ci", 4 "ch"


@dataclass(frozen=True)
class LeftOut:
    """Entities the writer left out, by reason."""
    degenerate: int = 0    # geometry of no extent
    out_of_range: int = 0  # a code outside its range
    not_finite: int = 0    # a value that is not finite


def _attributes(a: _native.Attributes) -> Attributes:
    return Attributes(a.indicated_point, a.layer_group, a.layer, a.colour, a.line_type, a.width, a.flags)


def _text_fields(t: _native.Text):
    return (t.text_kind, t.cc_code, t.text_type, t.width, t.height, t.spacing, t.x, t.y, t.direction_x,
            t.direction_y, _text(t.font), _text(t.text))


def _entity(e: _native.Entity) -> Entity:
    a, i, u, kind = _attributes(e.attributes), e.index, e.u, e.kind
    if kind == 1:
        return Line(a, i, u.line.polyline, u.line.x1, u.line.y1, u.line.x2, u.line.y2)
    if kind == 2:
        return Circle(a, i, u.circle.centre_x, u.circle.centre_y, u.circle.radius)
    if kind == 3:
        c = u.arc
        return Arc(a, i, c.centre_x, c.centre_y, c.radius, c.start_angle, c.end_angle, c.flattening, c.tilt)
    if kind == 4:
        return Text(a, i, *_text_fields(u.text))
    if kind == 5:
        return Point(a, i, u.point.x, u.point.y)
    if kind == 6:
        m = u.mark
        return Mark(a, i, m.x, m.y, m.scale, m.angle, m.code)
    if kind == 7:
        d = u.dimension
        line = Line(_attributes(d.line_attributes), i, d.line.polyline, d.line.x1, d.line.y1, d.line.x2, d.line.y2)
        return Dimension(a, i, line, Text(_attributes(d.text_attributes), i, *_text_fields(d.text)))
    if kind == 8:
        return Block(a, i, u.block.x, u.block.y, _text(u.block.name))
    if kind in (9, 10, 11):
        s = u.solid
        return Solid(a, i, s.colour_value, tuple((s.x[k], s.y[k]) for k in range(s.corners)))
    c = u.circular_solid
    return CircularSolid(a, i, kind, c.colour_value, c.centre_x, c.centre_y, c.radius, c.flattening, c.tilt,
                         c.start_angle, c.sweep, c.flag, c.inner_radius)


class Exchange:
    """One exchange object: what a file held, and the commands written back.
    Use it from one thread at a time; close it (or use it as a context
    manager) to give its memory back."""

    def __init__(self, handle: ctypes.c_void_p):
        self._handle = handle

    def __enter__(self) -> "Exchange":
        return self

    def __exit__(self, *exc) -> None:
        self.close()

    def __del__(self) -> None:
        self.close()

    def close(self) -> None:
        """Gives the object back; it cannot be used afterwards."""
        if getattr(self, "_handle", None):
            _lib.gaibu_free(self._handle)
            self._handle = None

    def _check(self, status: int) -> None:
        if status != _native.OK:
            raise GaibuError(status, _text(_lib.gaibu_errmsg(self._live())))

    def _live(self) -> ctypes.c_void_p:
        if not self._handle:
            raise GaibuError(_native.NULL, "the exchange object is closed")
        return self._handle

    def _record(self, function, record_type, *arguments):
        record = record_type()
        record.struct_size = ctypes.sizeof(record_type)
        self._check(function(self._live(), *arguments, ctypes.byref(record)))
        return record

    def _string(self, function, *arguments) -> str:
        out = ctypes.c_char_p()
        self._check(function(self._live(), *arguments, ctypes.byref(out)))
        return _text(out.value)

    def _number(self, function, *arguments) -> int:
        out = ctypes.c_int32()
        self._check(function(self._live(), *arguments, ctypes.byref(out)))
        return out.value

    @property
    def settings(self) -> Settings:
        s = self._record(_lib.gaibu_get_settings, _native.Settings)
        return Settings(bool(s.utf8), bool(s.paper_size), bool(s.has_width), s.axis_angle, s.paper_width,
                        s.paper_height, tuple(s.layer_group_scale), (s.area_x1, s.area_y1, s.area_x2, s.area_y2),
                        s.layer_group, s.layer, s.colour, s.line_type, s.width, s.text_type, s.text_width,
                        s.text_height, s.text_spacing, s.text_colour, s.indicated_point_count)

    @property
    def drawing_file(self) -> str:
        return self._string(_lib.gaibu_drawing_file)

    @property
    def current_font(self) -> str:
        return self._string(_lib.gaibu_current_font)

    def layer_group_name(self, group: int) -> str:
        return self._string(_lib.gaibu_layer_group_name, group)

    def layer_name(self, group: int, layer: int) -> str:
        return self._string(_lib.gaibu_layer_name, group, layer)

    def layer_group_state(self, group: int) -> int:
        return self._number(_lib.gaibu_layer_group_state, group)

    def layer_state(self, group: int, layer: int) -> int:
        return self._number(_lib.gaibu_layer_state, group, layer)

    def rgb_entry(self, number: int) -> int:
        """Entry 1 to 356 of the host's colour table ("hrgb")."""
        return self._number(_lib.gaibu_rgb_entry, number)

    def text_type(self, number: int) -> TextType:
        """Text type 1 to 10."""
        t = self._record(_lib.gaibu_get_text_type, _native.TextType, number)
        return TextType(t.width, t.height, t.spacing, t.colour)

    def indicated_point(self, number: int) -> IndicatedPoint:
        """Indicated point 1 to 99 (1 vertex, 2 start, 3 end for the parabola tool)."""
        p = self._record(_lib.gaibu_get_indicated_point, _native.IndicatedPoint, number)
        return IndicatedPoint(bool(p.given), p.x, p.y, p.marker)

    def __len__(self) -> int:
        """The number of entities."""
        return self._number(_lib.gaibu_entity_count)

    def entity(self, index: int) -> Entity:
        """The entity at position index of the order (0 to len - 1)."""
        return _entity(self._record(_lib.gaibu_get_entity, _native.Entity, index))

    def entities(self) -> Iterator[Entity]:
        """Every entity in the order the file held them."""
        record = _native.Entity()
        size = ctypes.sizeof(_native.Entity)
        handle = self._live()
        for index in range(len(self)):
            record.struct_size = size
            self._check(_lib.gaibu_get_entity(handle, index, ctypes.byref(record)))
            yield _entity(record)

    @property
    def command_count(self) -> int:
        """The number of command lines written so far."""
        return self._number(_lib.gaibu_command_count)

    def discard_commands(self) -> None:
        """Discards the command lines written so far: the reply becomes "hq"."""
        self._check(_lib.gaibu_discard_commands(self._live()))

    # Writing commands. Pen commands write their line only when the value
    # changes (or after begin_commands); mode 1 maps a compact colour or line
    # type number to the host's code. Entity commands return True when the
    # entity was written and False when the writer left it out (degenerate
    # geometry, a code out of range, a value that is not finite).

    def _write(self, status: int) -> bool:
        if status == _native.LEFT_OUT:
            return False
        self._check(status)
        return True

    def begin_commands(self) -> None:
        self._check(_lib.gaibu_begin_commands(self._live()))

    def set_layer_group(self, layer_group: int) -> None:
        self._check(_lib.gaibu_set_layer_group(self._live(), layer_group))

    def set_layer(self, layer: int) -> None:
        self._check(_lib.gaibu_set_layer(self._live(), layer))

    def set_colour(self, colour: int, mode: int = 0) -> None:
        self._check(_lib.gaibu_set_colour(self._live(), colour, mode))

    def set_line_type(self, line_type: int, mode: int = 0) -> None:
        self._check(_lib.gaibu_set_line_type(self._live(), line_type, mode))

    def set_width(self, width: int) -> None:
        self._check(_lib.gaibu_set_width(self._live(), width))

    def set_text_type(self, text_type: int, width: float = 0, height: float = 0, spacing: float = 0,
                      colour: int = 1, mode: int = 0) -> None:
        self._check(_lib.gaibu_set_text_type(self._live(), text_type, width, height, spacing, colour, mode))

    def set_cc_code(self, cc_code: int) -> None:
        self._check(_lib.gaibu_set_cc_code(self._live(), cc_code))

    def set_font(self, font: str) -> None:
        self._check(_lib.gaibu_set_font(self._live(), font.encode("utf-8")))

    def set_point_colour(self, colour: int, mode: int = 0) -> None:
        self._check(_lib.gaibu_set_point_colour(self._live(), colour, mode))

    def set_solid_colour(self, colour: int) -> None:
        self._check(_lib.gaibu_set_solid_colour(self._live(), colour))

    def set_solid_rgb(self, red: int, green: int, blue: int) -> None:
        self._check(_lib.gaibu_set_solid_rgb(self._live(), red, green, blue))

    def set_attributes(self, flags: int) -> None:
        self._check(_lib.gaibu_set_attributes(self._live(), flags))

    def write_raw(self, line: str) -> None:
        self._check(_lib.gaibu_write_raw(self._live(), line.encode("utf-8")))

    def write_comment(self, comment: str) -> None:
        self._check(_lib.gaibu_write_comment(self._live(), comment.encode("utf-8")))

    def write_line(self, x1: float, y1: float, x2: float, y2: float) -> bool:
        return self._write(_lib.gaibu_write_line(self._live(), x1, y1, x2, y2))

    def write_point(self, x: float, y: float) -> bool:
        return self._write(_lib.gaibu_write_point(self._live(), x, y))

    def write_mark(self, x: float, y: float, scale: float, angle: float, code: int) -> bool:
        return self._write(_lib.gaibu_write_mark(self._live(), x, y, scale, angle, code))

    def write_circle(self, centre_x: float, centre_y: float, radius: float) -> bool:
        return self._write(_lib.gaibu_write_circle(self._live(), centre_x, centre_y, radius))

    def write_arc(self, centre_x: float, centre_y: float, radius: float, start_angle: float, end_angle: float,
                  flattening: float = 1, tilt: float = 0) -> bool:
        return self._write(_lib.gaibu_write_arc(self._live(), centre_x, centre_y, radius, start_angle, end_angle,
                                                flattening, tilt))

    def write_text(self, text_kind: int, x: float, y: float, direction_x: float, direction_y: float,
                   text: str) -> bool:
        return self._write(_lib.gaibu_write_text(self._live(), text_kind, x, y, direction_x, direction_y,
                                                 text.encode("utf-8")))

    def write_dimension(self, x1: float, y1: float, x2: float, y2: float, text_x: float, text_y: float,
                        direction_x: float, direction_y: float, text: str = "") -> bool:
        return self._write(_lib.gaibu_write_dimension(self._live(), x1, y1, x2, y2, text_x, text_y, direction_x,
                                                      direction_y, text.encode("utf-8")))

    def write_solid(self, corners) -> bool:
        """A solid by two, three or four (x, y) corners."""
        points = list(corners)
        xs = (ctypes.c_double * 4)(*[p[0] for p in points][:4])
        ys = (ctypes.c_double * 4)(*[p[1] for p in points][:4])
        return self._write(_lib.gaibu_write_solid(self._live(), len(points), xs, ys))

    def write_circular_solid(self, kind: int, centre_x: float, centre_y: float, radius: float, flattening: float,
                             tilt: float, start_angle: float, sweep: float, code_or_inner_radius: float) -> bool:
        return self._write(_lib.gaibu_write_circular_solid(self._live(), kind, centre_x, centre_y, radius,
                                                           flattening, tilt, start_angle, sweep,
                                                           code_or_inner_radius))

    @property
    def left_out(self) -> LeftOut:
        """What the entity commands and re-emission left out so far."""
        l = self._record(_lib.gaibu_get_left_out, _native.LeftOut)
        return LeftOut(l.degenerate, l.out_of_range, l.not_finite)

    def clear_left_out(self) -> None:
        self._check(_lib.gaibu_clear_left_out(self._live()))

    def reemit(self, polylines: bool = False, layer_group: int = -1, layer: int = -1, colour: int = -1,
               line_type: int = -1, width: int = -1, text_colour: int = -1, cc_code: int = -1,
               solid_colour: int = -1) -> LeftOut:
        """Writes every entity held back with its pens (-1 keeps each entity's
        own); returns what this left out, by reason."""
        overrides = _native.Overrides(ctypes.sizeof(_native.Overrides), layer_group, layer, colour, line_type, width,
                                      text_colour, cc_code, solid_colour)
        left = _native.LeftOut(ctypes.sizeof(_native.LeftOut))
        self._check(_lib.gaibu_reemit(self._live(), ctypes.byref(overrides), int(polylines), ctypes.byref(left)))
        return LeftOut(left.degenerate, left.out_of_range, left.not_finite)

    def save_reply(self, path: Union[str, os.PathLike]) -> None:
        """Writes the commands over the host's exchange file, in place; when
        that fails the file is deleted, so that the host never reads its own
        request back. Raises GaibuError when the file was not written whole."""
        self._check(_lib.gaibu_save_reply(self._live(), _path(path)))

    def save_commands(self, path: Union[str, os.PathLike]) -> None:
        """Writes the commands into a file of one's own choosing, replacing an
        earlier file only when written whole."""
        self._check(_lib.gaibu_save_commands(self._live(), _path(path)))


def new() -> Exchange:
    """A fresh exchange object at its defaults."""
    handle = ctypes.c_void_p()
    status = _lib.gaibu_new(ctypes.byref(handle))
    if status != _native.OK:
        raise GaibuError(status, _text(_lib.gaibu_status_message(status)))
    return Exchange(handle)


def read(path: Union[str, os.PathLike]) -> Exchange:
    """Reads the exchange file at path into a fresh object. Raises GaibuError
    when the file is missing, cannot be read to its end, or does not fit in
    memory."""
    handle = ctypes.c_void_p()
    status = _lib.gaibu_read(_path(path), ctypes.byref(handle))
    if status != _native.OK:
        message = _text(_lib.gaibu_errmsg(handle)) if handle else _text(_lib.gaibu_status_message(status))
        if handle:
            _lib.gaibu_free(handle)
        raise GaibuError(status, message)
    return Exchange(handle)
