"""The exchange library from Python: read the host's exchange file, walk its
entities as small typed objects, write commands or build entities in memory,
and save the reply. Standard library only: the work is done by the shared
library (libgaibu.so.1 or gaibu.dll) beside this package, or the one the
environment variable GAIBU_LIBRARY names.

    import gaibu
    with gaibu.read("JWC_TEMP.TXT") as exchange:
        for entity in exchange.entities():
            if isinstance(entity, gaibu.Line):
                print(entity.x1, entity.y1, entity.x2, entity.y2)
"""
from __future__ import annotations

import ctypes
import functools
import itertools
import numbers
import operator
import os
from typing import Any, Callable, Iterable, Iterator, List, NamedTuple, Optional, Sequence, Tuple, TypeVar, Union

from . import _native
from ._entities import (Arc, Attributes, Block, Circle, CircularSolid, Dimension, Entity, Line, Mark, Point,
                        Solid, Text)
from ._entities import Batches as _Batches
from ._entities import from_record as _entity

# The entities are the package's own, wherever they are defined.
for _class in (Arc, Attributes, Block, Circle, CircularSolid, Dimension, Line, Mark, Point, Solid, Text):
    _class.__module__ = __name__

__all__ = ["GaibuError", "Exchange", "read", "new", "version", "Attributes", "Line", "Circle", "Arc", "Text", "Point",
           "Mark", "Dimension", "Block", "Solid", "CircularSolid", "Settings", "TextType", "IndicatedPoint", "Layers",
           "Entity", "LeftOut", "OK", "UNREADABLE", "NO_MEMORY", "NULL", "OUT_OF_RANGE", "BAD_TEXT", "NOT_SAVED",
           "RECORD_SIZE", "FAILED", "LEFT_OUT", "CIRCULAR_SOLID", "CIRCULAR_SOLID_E", "CIRCULAR_SOLID_O",
           "CIRCULAR_SOLID_G"]

# The statuses of GaibuError.status, as the library numbers them.
OK = _native.OK
UNREADABLE = _native.UNREADABLE      # the file is missing or could not be read to its end
NO_MEMORY = _native.NO_MEMORY
NULL = _native.NULL                  # the exchange object is closed
OUT_OF_RANGE = _native.OUT_OF_RANGE  # an index, a number or a kind outside its range
BAD_TEXT = _native.BAD_TEXT          # text that cannot reach the library whole
NOT_SAVED = _native.NOT_SAVED
RECORD_SIZE = _native.RECORD_SIZE
FAILED = _native.FAILED
LEFT_OUT = _native.LEFT_OUT

# The kinds of circular solid, for write_circular_solid and CircularSolid.kind.
CIRCULAR_SOLID = 12    # "sc"
CIRCULAR_SOLID_E = 13  # "se"
CIRCULAR_SOLID_O = 14  # "so", with an inner radius
CIRCULAR_SOLID_G = 15  # "sg", with an inner radius

_lib = _native.load()

_INT32_RANGE = range(-2 ** 31, 2 ** 31)


class GaibuError(Exception):
    """A call of the library that failed: status is the library's status
    number, and the message says what failed, with the file or value."""

    def __init__(self, status: int, message: str) -> None:
        super().__init__(message)
        self.status = status


def version() -> str:
    """The library's version, "MAJOR.MINOR.PATCH"."""
    return _lib.gaibu_version().decode()


def _text(value: Optional[bytes]) -> str:
    # A message can hold a path as the caller gave it, bytes that are not
    # UTF-8 included: they show as \xNN.
    return value.decode("utf-8", "backslashreplace") if value else ""


def _c_string(value: bytes, what: str) -> bytes:
    """A text or a path as the bytes the library takes. A NUL would end the
    C string early and the library would see less than was given."""
    if b"\0" in value:
        raise GaibuError(BAD_TEXT, f"{what} holds a NUL character")
    return value


def _utf8(text: str) -> bytes:
    if not isinstance(text, str):
        raise TypeError(f"a text must be a str, not {type(text).__name__}")
    # A lone surrogate goes through as it is, so that the library, which
    # takes nothing but UTF-8, refuses it with its own message.
    return _c_string(text.encode("utf-8", "surrogatepass"), "a text")


def _path(path: Union[str, os.PathLike]) -> bytes:
    # File names that are not UTF-8 reach the library as their bytes.
    return _c_string(os.fsencode(path), "a path")


def _argument(value: Any, kind: Any, call: str) -> Any:
    """A number checked against the C type it is passed as, so that no value
    is cut to 32 bits or turned into another by ctypes without a word."""
    if kind is ctypes.c_int32:
        if not isinstance(value, numbers.Integral):
            raise TypeError(f"{call}: {value!r} is not a whole number")
        if operator.index(value) not in _INT32_RANGE:
            raise GaibuError(OUT_OF_RANGE, f"{call}: {value} is outside the 32-bit range")
        return operator.index(value)
    elif kind is ctypes.c_double:
        if not isinstance(value, numbers.Real):
            raise TypeError(f"{call}: {value!r} is not a number")
        try:
            return float(value)
        except OverflowError:
            raise GaibuError(OUT_OF_RANGE, f"{call}: {value} is beyond the range of a double") from None
    return value


class Settings(NamedTuple):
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
    drawing_file: str = ""
    current_font: str = ""  # "" when the host sent none


class Layers(NamedTuple):
    """Every layer group's and layer's name and state: names "" and states 0
    where the host gave none; names[group][layer], states[group][layer]."""
    group_names: Tuple[str, ...]
    group_states: Tuple[int, ...]
    names: Tuple[Tuple[str, ...], ...]
    states: Tuple[Tuple[int, ...], ...]


class TextType(NamedTuple):
    """One of the host's ten text types: sizes and colour."""
    width: float
    height: float
    spacing: float
    colour: int


class IndicatedPoint(NamedTuple):
    """A point the user indicated in the host; x and y are 0 when not given."""
    given: bool
    x: float
    y: float
    marker: int  # after the point's number: 0 none, 1 "-", 2 "ln", 3 "ci", 4 "ch"


class LeftOut(NamedTuple):
    """Entities the writer or the builder left out, by reason."""
    degenerate: int = 0    # geometry of no extent
    out_of_range: int = 0  # a code outside its range
    not_finite: int = 0    # a value that is not finite


def _corners(corners: Iterable[Sequence[float]]) -> Tuple[int, Any, Any]:
    """The count of (x, y) corners and their coordinates as two arrays of four;
    the library refuses a count other than 2, 3 or 4."""
    points = [tuple(corner) for corner in corners]
    for point in points:
        if len(point) != 2:
            raise TypeError(f"a corner is an (x, y) pair, not {point!r}")
    xs = [_argument(x, ctypes.c_double, "solid corner") for x, _ in points[:4]]
    ys = [_argument(y, ctypes.c_double, "solid corner") for _, y in points[:4]]
    return len(points), (ctypes.c_double * 4)(*xs), (ctypes.c_double * 4)(*ys)


_F = TypeVar("_F", bound=Callable[..., Any])


class _Builder:
    """An exchange object as a command method sees it when it runs for the
    builder: its calls reach the builder's C function of the same arguments,
    gaibu_add_X for gaibu_write_X and gaibu_build_set_X for gaibu_set_X. The
    command methods reach the library through _do and _add only."""

    def __init__(self, exchange: "Exchange") -> None:
        self._exchange = exchange

    @staticmethod
    def _of(function: Callable[..., int]) -> Callable[..., int]:
        name = function.__name__
        if name.startswith("gaibu_write_"):
            return getattr(_lib, "gaibu_add_" + name[len("gaibu_write_"):])
        return getattr(_lib, "gaibu_build_" + name[len("gaibu_"):])

    def _do(self, function: Callable[..., int], *arguments: Any) -> None:
        self._exchange._do(self._of(function), *arguments)

    def _add(self, function: Callable[..., int], *arguments: Any) -> bool:
        return self._exchange._add(self._of(function), *arguments)


def _built(command: _F, doc: str) -> _F:
    """The builder's form of a command method: the same signature and the same
    conversion of the arguments, so that the two cannot drift apart."""
    name = "add_" + command.__name__[len("write_"):] if command.__name__.startswith("write_") else \
        "build_" + command.__name__

    @functools.wraps(command)
    def build(self: "Exchange", *arguments: Any, **keywords: Any) -> Any:
        return command(_Builder(self), *arguments, **keywords)
    build.__name__, build.__qualname__, build.__doc__ = name, "Exchange." + name, doc
    return build  # type: ignore[return-value]


class Exchange:
    """One exchange object: what a file held, the commands written back and
    the entities built. Use it from one thread at a time; close it (or use it
    as a context manager) to give its memory back."""

    def __init__(self, handle: ctypes.c_void_p) -> None:
        self._handle = handle

    def __enter__(self) -> "Exchange":
        """The object itself, closed when the block ends."""
        return self

    def __exit__(self, *exc: Any) -> None:
        """Closes the object."""
        self.close()

    def __del__(self) -> None:
        self.close()

    def close(self) -> None:
        """Gives the object back; it cannot be used afterwards."""
        if getattr(self, "_handle", None):
            _lib.gaibu_free(self._handle)
            self._handle = None

    def _live(self) -> ctypes.c_void_p:
        if not self._handle:
            raise GaibuError(NULL, "the exchange object is closed")
        return self._handle

    def _call(self, function: Callable[..., int], *arguments: Any) -> int:
        """Calls function on the object with the arguments checked against its
        C types; the status it returns."""
        call = function.__name__[len("gaibu_"):]
        checked = [_argument(value, kind, call) for value, kind in zip(arguments, function.argtypes[1:])]
        return function(self._live(), *checked)

    def _check(self, status: int) -> None:
        if status != OK:
            raise GaibuError(status, _text(_lib.gaibu_errmsg(self._live())))

    def _do(self, function: Callable[..., int], *arguments: Any) -> None:
        self._check(self._call(function, *arguments))

    def _record(self, function: Callable[..., int], record_type: Any, *arguments: Any) -> Any:
        record = record_type()
        record.struct_size = ctypes.sizeof(record_type)
        self._do(function, *arguments, ctypes.byref(record))
        return record

    def _string(self, function: Callable[..., int], *arguments: Any) -> str:
        out = ctypes.c_char_p()
        self._do(function, *arguments, ctypes.byref(out))
        return _text(out.value)

    def _number(self, function: Callable[..., int], *arguments: Any) -> int:
        out = ctypes.c_int32()
        self._do(function, *arguments, ctypes.byref(out))
        return out.value

    @property
    def settings(self) -> Settings:
        """The host's settings and current pen state as read."""
        s = self._record(_lib.gaibu_get_settings, _native.Settings)
        return Settings(bool(s.utf8), bool(s.paper_size), bool(s.has_width), s.axis_angle, s.paper_width,
                        s.paper_height, tuple(s.layer_group_scale), (s.area_x1, s.area_y1, s.area_x2, s.area_y2),
                        s.layer_group, s.layer, s.colour, s.line_type, s.width, s.text_type, s.text_width,
                        s.text_height, s.text_spacing, s.text_colour, s.indicated_point_count,
                        _text(s.drawing_file), _text(s.current_font))

    @property
    def layers(self) -> Layers:
        """Every layer group's and layer's name and state, in one call."""
        l = self._record(_lib.gaibu_get_layers, _native.Layers)
        return Layers(tuple(_text(name) for name in l.group_name), tuple(l.group_state),
                      tuple(tuple(_text(name) for name in group) for group in l.layer_name),
                      tuple(tuple(group) for group in l.layer_state))

    @property
    def colour_table(self) -> Tuple[int, ...]:
        """The entries of the host's colour table ("hrgb") that it sent, entry
        n at [n - 1]: as many as it sent, () without a table."""
        entries, count = (ctypes.c_int32 * 356)(), ctypes.c_int32()
        self._do(_lib.gaibu_get_colour_table, entries, 356, ctypes.byref(count))
        return tuple(entries[:count.value])

    @property
    def drawing_file(self) -> str:
        """The file name of the host's drawing."""
        return self._string(_lib.gaibu_drawing_file)

    @property
    def current_font(self) -> str:
        """The host's current font, "" when it sent none."""
        return self._string(_lib.gaibu_current_font)

    def layer_group_name(self, group: int) -> str:
        """The name of layer group 0 to 15."""
        return self._string(_lib.gaibu_layer_group_name, group)

    def layer_name(self, group: int, layer: int) -> str:
        """The name of a layer (group and layer 0 to 15)."""
        return self._string(_lib.gaibu_layer_name, group, layer)

    def layer_group_state(self, group: int) -> int:
        """The state the host gave layer group 0 to 15 (0 when none)."""
        return self._number(_lib.gaibu_layer_group_state, group)

    def layer_state(self, group: int, layer: int) -> int:
        """The state the host gave a layer (0 when none)."""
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
        """Every entity in the order the file held them, the built ones after."""
        # A batch at a time; chain hands out each batch's entities without a
        # step of Python per entity.
        return itertools.chain.from_iterable(self._batches())

    def _batches(self) -> Iterator[List[Entity]]:
        batches = _Batches()
        filled = ctypes.c_int32()
        first, count = 0, len(self)
        while first < count:
            # The handle is looked up for every batch: an object closed while
            # its entities are walked ends the walk with GaibuError.
            self._check(batches.fill(_lib, self._live(), first, filled))
            if filled.value <= 0:
                raise GaibuError(FAILED, f"no entity from {first} on of {count}")
            yield batches.entities(filled.value)
            first += filled.value

    @property
    def command_count(self) -> int:
        """The number of command lines written so far."""
        return self._number(_lib.gaibu_command_count)

    def discard_commands(self) -> None:
        """Discards the command lines written so far: the reply becomes "hq"."""
        self._do(_lib.gaibu_discard_commands)

    # Writing commands. Pen commands write their line only when the value
    # changes (or after begin_commands); mode 1 maps a compact colour or line
    # type number to the host's code. Entity commands return True when the
    # entity was written and False when the writer left it out (degenerate
    # geometry, a code out of range, a value that is not finite), counted in
    # left_out.

    def _entity_status(self, status: int) -> bool:
        if status == LEFT_OUT:
            return False
        self._check(status)
        return True

    def _add(self, function: Callable[..., int], *arguments: Any) -> bool:
        return self._entity_status(self._call(function, *arguments))

    def begin_commands(self) -> None:
        """Resets the writer's pen state, so that the next pen command of each
        kind writes its line."""
        self._do(_lib.gaibu_begin_commands)

    def set_layer_group(self, layer_group: int) -> None:
        """Writes the layer group ("lg")."""
        self._do(_lib.gaibu_set_layer_group, layer_group)

    def set_layer(self, layer: int) -> None:
        """Writes the layer ("ly"); after a new layer group it is written again."""
        self._do(_lib.gaibu_set_layer, layer)

    def set_colour(self, colour: int, mode: int = 0) -> None:
        """Writes the line colour ("lc")."""
        self._do(_lib.gaibu_set_colour, colour, mode)

    def set_line_type(self, line_type: int, mode: int = 0) -> None:
        """Writes the line type ("lt")."""
        self._do(_lib.gaibu_set_line_type, line_type, mode)

    def set_width(self, width: int) -> None:
        """Writes the line width ("lw"); nothing when the host sent no width."""
        self._do(_lib.gaibu_set_width, width)

    def set_text_type(self, text_type: int, width: float = 0, height: float = 0, spacing: float = 0,
                      colour: int = 1, mode: int = 0) -> None:
        """Writes the text type ("cn"): 1 to 10, or 0 with free sizes and colour."""
        self._do(_lib.gaibu_set_text_type, text_type, width, height, spacing, colour, mode)

    def set_cc_code(self, cc_code: int) -> None:
        """Writes the "cc" code of the following texts."""
        self._do(_lib.gaibu_set_cc_code, cc_code)

    def set_font(self, font: str) -> None:
        """Writes the font of the following texts; "" is the host's current font."""
        self._do(_lib.gaibu_set_font, _utf8(font))

    def set_point_colour(self, colour: int, mode: int = 0) -> None:
        """Writes the colour of points and marks ("pn")."""
        self._do(_lib.gaibu_set_point_colour, colour, mode)

    def set_solid_colour(self, colour: int) -> None:
        """Writes the solids' own colour ("lc10 colour")."""
        self._do(_lib.gaibu_set_solid_colour, colour)

    def set_solid_rgb(self, red: int, green: int, blue: int) -> None:
        """Writes the solids' own colour from its red, green and blue (0 to 255)."""
        self._do(_lib.gaibu_set_solid_rgb, red, green, blue)

    def set_attributes(self, flags: int) -> None:
        """Writes the attribute lines "z1" to "z5" (bits 1 to 16) for the next entity."""
        self._do(_lib.gaibu_set_attributes, flags)

    def write_raw(self, line: str) -> None:
        """Writes a command line as it is. It must stay one line: a character
        below U+0020 is refused, since it could break it into two."""
        encoded = _utf8(line)
        if any(c < " " for c in line):
            raise GaibuError(BAD_TEXT, "a command line holds a control character")
        self._do(_lib.gaibu_write_raw, encoded)

    def write_comment(self, comment: str) -> None:
        """Writes a comment ("h#"), on one line."""
        self._do(_lib.gaibu_write_comment, _utf8(comment))

    def write_line(self, x1: float, y1: float, x2: float, y2: float) -> bool:
        """Writes a line from (x1, y1) to (x2, y2)."""
        return self._add(_lib.gaibu_write_line, x1, y1, x2, y2)

    def write_point(self, x: float, y: float) -> bool:
        """Writes a point."""
        return self._add(_lib.gaibu_write_point, x, y)

    def write_mark(self, x: float, y: float, scale: float, angle: float, code: int) -> bool:
        """Writes a point drawn as a mark (code), scaled and turned (degrees)."""
        return self._add(_lib.gaibu_write_mark, x, y, scale, angle, code)

    def write_circle(self, centre_x: float, centre_y: float, radius: float) -> bool:
        """Writes a circle."""
        return self._add(_lib.gaibu_write_circle, centre_x, centre_y, radius)

    def write_arc(self, centre_x: float, centre_y: float, radius: float, start_angle: float, end_angle: float,
                  flattening: float = 1, tilt: float = 0) -> bool:
        """Writes an arc (angles in degrees, counter-clockwise)."""
        return self._add(_lib.gaibu_write_arc, centre_x, centre_y, radius, start_angle, end_angle, flattening,
                         tilt)

    def write_text(self, text_kind: int, x: float, y: float, direction_x: float, direction_y: float,
                   text: str) -> bool:
        """Writes a text at (x, y), read in the direction given."""
        return self._add(_lib.gaibu_write_text, text_kind, x, y, direction_x, direction_y, _utf8(text))

    def write_dimension(self, x1: float, y1: float, x2: float, y2: float, text_x: float, text_y: float,
                        direction_x: float, direction_y: float, text: str = "") -> bool:
        """Writes a dimension: its line and its text ("" gives the line's length)."""
        return self._add(_lib.gaibu_write_dimension, x1, y1, x2, y2, text_x, text_y, direction_x, direction_y,
                         _utf8(text))

    def write_solid(self, corners: Iterable[Sequence[float]]) -> bool:
        """Writes a solid by two, three or four (x, y) corners."""
        return self._add(_lib.gaibu_write_solid, *_corners(corners))

    def write_circular_solid(self, kind: int, centre_x: float, centre_y: float, radius: float, flattening: float,
                             tilt: float, start_angle: float, sweep: float, code_or_inner_radius: float) -> bool:
        """Writes a circular solid of kind 12 to 15 (CIRCULAR_SOLID …):
        code_or_inner_radius is the code of "sc" and "se", the inner radius of
        "so" and "sg"."""
        return self._add(_lib.gaibu_write_circular_solid, kind, centre_x, centre_y, radius, flattening, tilt,
                         start_angle, sweep, code_or_inner_radius)

    @property
    def left_out(self) -> LeftOut:
        """What the entity commands, the builder and re-emission left out so far."""
        l = self._record(_lib.gaibu_get_left_out, _native.LeftOut)
        return LeftOut(l.degenerate, l.out_of_range, l.not_finite)

    def clear_left_out(self) -> None:
        """Sets the counts of left_out back to 0."""
        self._do(_lib.gaibu_clear_left_out)

    def reemit(self, polylines: bool = False, layer_group: int = -1, layer: int = -1, colour: int = -1,
               line_type: int = -1, width: int = -1, text_colour: int = -1, cc_code: int = -1,
               solid_colour: int = -1) -> LeftOut:
        """Writes every entity held back with its pens (-1 keeps each entity's
        own); returns what this left out, by reason."""
        overrides = _native.Overrides(ctypes.sizeof(_native.Overrides), *[
            _argument(value, ctypes.c_int32, "reemit")
            for value in (layer_group, layer, colour, line_type, width, text_colour, cc_code, solid_colour)])
        left = _native.LeftOut(ctypes.sizeof(_native.LeftOut))
        self._do(_lib.gaibu_reemit, ctypes.byref(overrides), int(bool(polylines)), ctypes.byref(left))
        return LeftOut(left.degenerate, left.out_of_range, left.not_finite)

    # The in-memory builder: entities appended to the object's entities as
    # the writer would write them and the reader read them back, but that it
    # stores values that are not finite, keeps a width where the host sent
    # none, gives a dimension's attribute bits to its line and text as well,
    # turns an arc's flattening 0 into 1, and leaves the colour as it was for
    # a solid colour (where the writer's makes it 10). Each builder method takes the arguments of the command it is named
    # after (build_set_X of set_X, add_X of write_X) and goes through the same
    # checks. The setters write nothing; they change the pen state that
    # writing uses too, so call begin_commands after building and before
    # writing. The add_ methods return True when the entity was stored and
    # False when the builder left it out (degenerate geometry, a code out of
    # range), counted in left_out.

    build_set_layer_group = _built(set_layer_group, "The layer group of the entities built next.")
    build_set_layer = _built(set_layer, "The layer of the entities built next.")
    build_set_colour = _built(set_colour, "The line colour of the entities built next.")
    build_set_line_type = _built(set_line_type, "The line type of the entities built next.")
    build_set_width = _built(set_width, "The line width of the entities built next.")
    build_set_text_type = _built(set_text_type, "The text type of the texts built next: 1 to 10, or 0 with free "
                                                "sizes and colour.")
    build_set_cc_code = _built(set_cc_code, 'The "cc" code of the texts built next.')
    build_set_font = _built(set_font, 'The font of the texts built next; "" is the host\'s current font.')
    build_set_point_colour = _built(set_point_colour, "The colour of the points and marks built next.")
    build_set_solid_colour = _built(set_solid_colour, "The own colour of the solids built next, shown when "
                                                      "their colour is 10 (build_set_colour).")
    build_set_solid_rgb = _built(set_solid_rgb, "The own colour of the solids built next from its red, green "
                                                "and blue, shown when their colour is 10 (build_set_colour).")
    build_set_attributes = _built(set_attributes, "The attribute bits (1 z1 … 16 z5) of every entity built next, "
                                                  "until set again; unlike the attribute lines of set_attributes, "
                                                  "which the reader gives to the next entity only.")
    add_line = _built(write_line, "Builds a line from (x1, y1) to (x2, y2).")
    add_point = _built(write_point, "Builds a point.")
    add_mark = _built(write_mark, "Builds a point drawn as a mark (code), scaled and turned (degrees).")
    add_circle = _built(write_circle, "Builds a circle.")
    add_arc = _built(write_arc, "Builds an arc (angles in degrees, counter-clockwise).")
    add_text = _built(write_text, "Builds a text at (x, y), read in the direction given.")
    add_dimension = _built(write_dimension, 'Builds a dimension: its line and its text ("" gives the line\'s '
                                            'length).')
    add_solid = _built(write_solid, "Builds a solid by two, three or four (x, y) corners.")
    add_circular_solid = _built(write_circular_solid, "Builds a circular solid of kind 12 to 15, as "
                                                      "write_circular_solid writes it.")

    def save_reply(self, path: Union[str, os.PathLike]) -> None:
        """Writes the commands over the host's exchange file, in place; when
        that fails the file is deleted, so that the host never reads its own
        request back. Raises GaibuError when the file was not written whole."""
        self._do(_lib.gaibu_save_reply, _path(path))

    def save_commands(self, path: Union[str, os.PathLike]) -> None:
        """Writes the commands into a file of one's own choosing, replacing an
        earlier file only when written whole."""
        self._do(_lib.gaibu_save_commands, _path(path))


def new() -> Exchange:
    """A fresh exchange object at its defaults."""
    handle = ctypes.c_void_p()
    status = _lib.gaibu_new(ctypes.byref(handle))
    if status != OK:
        raise GaibuError(status, _text(_lib.gaibu_status_message(status)))
    return Exchange(handle)


def read(path: Union[str, os.PathLike], *, missing_ok: bool = False) -> Exchange:
    """Reads the exchange file at path into a fresh object. Raises GaibuError
    when the file is missing, cannot be read to its end, or does not fit in
    memory; with missing_ok, a file that is missing or cannot be read to its
    end gives the object at its defaults instead (no points, no entities), as
    a tool that finds no request replies that it has nothing to draw."""
    handle = ctypes.c_void_p()
    status = _lib.gaibu_read(_path(path), ctypes.byref(handle))
    if status == OK or (status == UNREADABLE and missing_ok and handle):
        return Exchange(handle)
    message = _text(_lib.gaibu_errmsg(handle)) if handle else _text(_lib.gaibu_status_message(status))
    if handle:
        _lib.gaibu_free(handle)
    raise GaibuError(status, message)
