"""The C interface of the shared library, as ctypes sees it: the records of
gaibu_c.h field for field, and the functions with their argument types."""
from __future__ import annotations

import ctypes
import os
import sys
from pathlib import Path

OK = 0
UNREADABLE = 1
NO_MEMORY = 2
NULL = 3
OUT_OF_RANGE = 4
BAD_TEXT = 5
NOT_SAVED = 6
RECORD_SIZE = 7
FAILED = 8
LEFT_OUT = 9


class Attributes(ctypes.Structure):
    _fields_ = [("indicated_point", ctypes.c_int32), ("layer_group", ctypes.c_int32), ("layer", ctypes.c_int32),
                ("colour", ctypes.c_int32), ("line_type", ctypes.c_int32), ("width", ctypes.c_int32),
                ("flags", ctypes.c_int32)]


class Line(ctypes.Structure):
    _fields_ = [("polyline", ctypes.c_int32), ("x1", ctypes.c_double), ("y1", ctypes.c_double),
                ("x2", ctypes.c_double), ("y2", ctypes.c_double)]


class Circle(ctypes.Structure):
    _fields_ = [("centre_x", ctypes.c_double), ("centre_y", ctypes.c_double), ("radius", ctypes.c_double)]


class Arc(ctypes.Structure):
    _fields_ = [("centre_x", ctypes.c_double), ("centre_y", ctypes.c_double), ("radius", ctypes.c_double),
                ("start_angle", ctypes.c_double), ("end_angle", ctypes.c_double),
                ("flattening", ctypes.c_double), ("tilt", ctypes.c_double)]


class Text(ctypes.Structure):
    _fields_ = [("text_kind", ctypes.c_int32), ("cc_code", ctypes.c_int32), ("text_type", ctypes.c_int32),
                ("width", ctypes.c_double), ("height", ctypes.c_double), ("spacing", ctypes.c_double),
                ("x", ctypes.c_double), ("y", ctypes.c_double),
                ("direction_x", ctypes.c_double), ("direction_y", ctypes.c_double),
                ("font", ctypes.c_char_p), ("text", ctypes.c_char_p)]


class Point(ctypes.Structure):
    _fields_ = [("x", ctypes.c_double), ("y", ctypes.c_double)]


class Mark(ctypes.Structure):
    _fields_ = [("x", ctypes.c_double), ("y", ctypes.c_double), ("scale", ctypes.c_double),
                ("angle", ctypes.c_double), ("code", ctypes.c_int32)]


class Dimension(ctypes.Structure):
    _fields_ = [("line_attributes", Attributes), ("line", Line), ("text_attributes", Attributes), ("text", Text)]


class Block(ctypes.Structure):
    _fields_ = [("x", ctypes.c_double), ("y", ctypes.c_double), ("name", ctypes.c_char_p)]


class Solid(ctypes.Structure):
    _fields_ = [("colour_value", ctypes.c_int32), ("corners", ctypes.c_int32),
                ("x", ctypes.c_double * 4), ("y", ctypes.c_double * 4)]


class CircularSolid(ctypes.Structure):
    _fields_ = [("colour_value", ctypes.c_int32), ("centre_x", ctypes.c_double), ("centre_y", ctypes.c_double),
                ("radius", ctypes.c_double), ("flattening", ctypes.c_double), ("tilt", ctypes.c_double),
                ("start_angle", ctypes.c_double), ("sweep", ctypes.c_double), ("flag", ctypes.c_int32),
                ("inner_radius", ctypes.c_double)]


class EntityFields(ctypes.Union):
    _fields_ = [("line", Line), ("circle", Circle), ("arc", Arc), ("text", Text), ("point", Point),
                ("mark", Mark), ("dimension", Dimension), ("block", Block), ("solid", Solid),
                ("circular_solid", CircularSolid)]


class Entity(ctypes.Structure):
    _fields_ = [("struct_size", ctypes.c_uint32), ("kind", ctypes.c_int32), ("index", ctypes.c_int32),
                ("attributes", Attributes), ("u", EntityFields)]


class Settings(ctypes.Structure):
    _fields_ = [("struct_size", ctypes.c_uint32), ("utf8", ctypes.c_int32), ("paper_size", ctypes.c_int32),
                ("has_width", ctypes.c_int32), ("axis_angle", ctypes.c_double),
                ("paper_width", ctypes.c_double), ("paper_height", ctypes.c_double),
                ("layer_group_scale", ctypes.c_double * 16),
                ("area_x1", ctypes.c_double), ("area_y1", ctypes.c_double),
                ("area_x2", ctypes.c_double), ("area_y2", ctypes.c_double),
                ("layer_group", ctypes.c_int32), ("layer", ctypes.c_int32), ("colour", ctypes.c_int32),
                ("line_type", ctypes.c_int32), ("width", ctypes.c_int32), ("text_type", ctypes.c_int32),
                ("text_width", ctypes.c_double), ("text_height", ctypes.c_double),
                ("text_spacing", ctypes.c_double), ("text_colour", ctypes.c_int32),
                ("indicated_point_count", ctypes.c_int32),
                ("drawing_file", ctypes.c_char_p), ("current_font", ctypes.c_char_p)]


class Layers(ctypes.Structure):
    _fields_ = [("struct_size", ctypes.c_uint32), ("group_state", ctypes.c_int32 * 16),
                ("layer_state", (ctypes.c_int32 * 16) * 16), ("group_name", ctypes.c_char_p * 16),
                ("layer_name", (ctypes.c_char_p * 16) * 16)]


class TextType(ctypes.Structure):
    _fields_ = [("struct_size", ctypes.c_uint32), ("width", ctypes.c_double), ("height", ctypes.c_double),
                ("spacing", ctypes.c_double), ("colour", ctypes.c_int32)]


class IndicatedPoint(ctypes.Structure):
    _fields_ = [("struct_size", ctypes.c_uint32), ("given", ctypes.c_int32), ("x", ctypes.c_double),
                ("y", ctypes.c_double), ("marker", ctypes.c_int32)]


class LeftOut(ctypes.Structure):
    _fields_ = [("struct_size", ctypes.c_uint32), ("degenerate", ctypes.c_int32), ("out_of_range", ctypes.c_int32),
                ("not_finite", ctypes.c_int32)]


class Overrides(ctypes.Structure):
    _fields_ = [("struct_size", ctypes.c_uint32), ("layer_group", ctypes.c_int32), ("layer", ctypes.c_int32),
                ("colour", ctypes.c_int32), ("line_type", ctypes.c_int32), ("width", ctypes.c_int32),
                ("text_colour", ctypes.c_int32), ("cc_code", ctypes.c_int32), ("solid_colour", ctypes.c_int32)]


def _library_path() -> str:
    """The shared library: GAIBU_LIBRARY when set, else the one beside this
    package, else the system's."""
    named = os.environ.get("GAIBU_LIBRARY")
    if named:
        return named
    name = "gaibu.dll" if sys.platform == "win32" else "libgaibu.so.1"
    beside = Path(__file__).resolve().parent / name
    return str(beside) if beside.exists() else name


def load() -> ctypes.CDLL:
    """Loads the shared library and declares the argument and result types of
    every function the package calls."""
    lib = ctypes.CDLL(_library_path())
    handle = ctypes.c_void_p
    status = ctypes.c_int32
    text = ctypes.POINTER(ctypes.c_char_p)
    number = ctypes.POINTER(ctypes.c_int32)
    signatures = {
        "gaibu_version": (ctypes.c_char_p, []),
        "gaibu_executable_folder": (ctypes.c_char_p, []),
        "gaibu_status_message": (ctypes.c_char_p, [ctypes.c_int32]),
        "gaibu_errmsg": (ctypes.c_char_p, [handle]),
        "gaibu_new": (status, [ctypes.POINTER(handle)]),
        "gaibu_read": (status, [ctypes.c_char_p, ctypes.POINTER(handle)]),
        "gaibu_free": (None, [handle]),
        "gaibu_get_settings": (status, [handle, ctypes.POINTER(Settings)]),
        "gaibu_drawing_file": (status, [handle, text]),
        "gaibu_current_font": (status, [handle, text]),
        "gaibu_layer_group_name": (status, [handle, ctypes.c_int32, text]),
        "gaibu_layer_name": (status, [handle, ctypes.c_int32, ctypes.c_int32, text]),
        "gaibu_layer_group_state": (status, [handle, ctypes.c_int32, number]),
        "gaibu_layer_state": (status, [handle, ctypes.c_int32, ctypes.c_int32, number]),
        "gaibu_rgb_entry": (status, [handle, ctypes.c_int32, number]),
        "gaibu_get_layers": (status, [handle, ctypes.POINTER(Layers)]),
        "gaibu_get_colour_table": (status, [handle, number, ctypes.c_int32, number]),
        "gaibu_get_text_type": (status, [handle, ctypes.c_int32, ctypes.POINTER(TextType)]),
        "gaibu_get_indicated_point": (status, [handle, ctypes.c_int32, ctypes.POINTER(IndicatedPoint)]),
        "gaibu_entity_count": (status, [handle, number]),
        "gaibu_get_entity": (status, [handle, ctypes.c_int32, ctypes.POINTER(Entity)]),
        "gaibu_get_entities": (status, [handle, ctypes.c_int32, ctypes.c_int32, ctypes.POINTER(Entity), number]),
        "gaibu_batch_texts": (status, [handle, ctypes.POINTER(ctypes.c_char_p), number]),
        "gaibu_save_reply": (status, [handle, ctypes.c_char_p]),
        "gaibu_save_commands": (status, [handle, ctypes.c_char_p]),
        "gaibu_discard_commands": (status, [handle]),
        "gaibu_command_count": (status, [handle, number]),
        "gaibu_begin_commands": (status, [handle]),
        "gaibu_set_layer_group": (status, [handle, ctypes.c_int32]),
        "gaibu_set_layer": (status, [handle, ctypes.c_int32]),
        "gaibu_set_colour": (status, [handle, ctypes.c_int32, ctypes.c_int32]),
        "gaibu_set_line_type": (status, [handle, ctypes.c_int32, ctypes.c_int32]),
        "gaibu_set_width": (status, [handle, ctypes.c_int32]),
        "gaibu_set_text_type": (status, [handle, ctypes.c_int32, ctypes.c_double, ctypes.c_double, ctypes.c_double,
                                         ctypes.c_int32, ctypes.c_int32]),
        "gaibu_set_cc_code": (status, [handle, ctypes.c_int32]),
        "gaibu_set_font": (status, [handle, ctypes.c_char_p]),
        "gaibu_set_point_colour": (status, [handle, ctypes.c_int32, ctypes.c_int32]),
        "gaibu_set_solid_colour": (status, [handle, ctypes.c_int32]),
        "gaibu_set_solid_rgb": (status, [handle, ctypes.c_int32, ctypes.c_int32, ctypes.c_int32]),
        "gaibu_set_attributes": (status, [handle, ctypes.c_int32]),
        "gaibu_write_raw": (status, [handle, ctypes.c_char_p]),
        "gaibu_write_comment": (status, [handle, ctypes.c_char_p]),
        "gaibu_write_line": (status, [handle] + [ctypes.c_double] * 4),
        "gaibu_write_point": (status, [handle] + [ctypes.c_double] * 2),
        "gaibu_write_mark": (status, [handle] + [ctypes.c_double] * 4 + [ctypes.c_int32]),
        "gaibu_write_circle": (status, [handle] + [ctypes.c_double] * 3),
        "gaibu_write_arc": (status, [handle] + [ctypes.c_double] * 7),
        "gaibu_write_text": (status, [handle, ctypes.c_int32] + [ctypes.c_double] * 4 + [ctypes.c_char_p]),
        "gaibu_write_dimension": (status, [handle] + [ctypes.c_double] * 8 + [ctypes.c_char_p]),
        "gaibu_write_solid": (status, [handle, ctypes.c_int32, ctypes.POINTER(ctypes.c_double),
                                       ctypes.POINTER(ctypes.c_double)]),
        "gaibu_write_circular_solid": (status, [handle, ctypes.c_int32] + [ctypes.c_double] * 8),
        "gaibu_get_left_out": (status, [handle, ctypes.POINTER(LeftOut)]),
        "gaibu_clear_left_out": (status, [handle]),
        "gaibu_reemit": (status, [handle, ctypes.POINTER(Overrides), ctypes.c_int32, ctypes.POINTER(LeftOut)]),
    }
    # The in-memory builder takes the arguments of the commands it mirrors:
    # gaibu_build_set_X those of gaibu_set_X, gaibu_add_X those of gaibu_write_X.
    for name, (result, arguments) in list(signatures.items()):
        if name.startswith("gaibu_set_"):
            signatures["gaibu_build_set_" + name[len("gaibu_set_"):]] = (result, arguments)
        elif name.startswith("gaibu_write_") and name not in ("gaibu_write_raw", "gaibu_write_comment"):
            signatures["gaibu_add_" + name[len("gaibu_write_"):]] = (result, arguments)
    for name, (result, arguments) in signatures.items():
        function = getattr(lib, name)
        function.restype = result
        function.argtypes = arguments
    return lib
