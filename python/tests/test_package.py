"""The package as a whole: its ctypes declarations agree with the C header,
every public name is exported, documented and typed, and the sources parse as
Python 3.9."""
import ast
import ctypes
import inspect
import pathlib
import re

import pytest

import gaibu
from gaibu import _native

ROOT = pathlib.Path(__file__).resolve().parents[2]
HEADER = ROOT / "capi" / "include" / "gaibu" / "gaibu_c.h"
SOURCES = sorted((ROOT / "python" / "gaibu").glob("*.py")) + [ROOT / "examples" / "circle_marks" / "circle_marks.py"]

RECORDS = {"gaibu_settings": _native.Settings, "gaibu_text_type": _native.TextType,
           "gaibu_indicated_point": _native.IndicatedPoint, "gaibu_entity": _native.Entity,
           "gaibu_left_out": _native.LeftOut, "gaibu_overrides": _native.Overrides, "gaibu_layers": _native.Layers}


def ctypes_of(c_type):
    """The ctypes type a C type of the header is declared as."""
    c_type = " ".join(c_type.replace("*", " * ").split()).replace("const ", "")
    plain = {"void": None, "int32_t": ctypes.c_int32, "double": ctypes.c_double, "char *": ctypes.c_char_p,
             "gaibu_exchange *": ctypes.c_void_p}
    if c_type in plain:
        return plain[c_type]
    base, star = c_type.rsplit(" ", 1)
    assert star == "*", c_type
    return ctypes.POINTER(RECORDS[base] if base in RECORDS else ctypes_of(base))


def header_prototypes():
    """Each function of the header: its name, result type and argument types."""
    text = re.sub(r"/\*.*?\*/", "", HEADER.read_text(), flags=re.S)
    for result, name, parameters in re.findall(r"GAIBU_C_API\s+([\w\s*]+?)\s*\b(gaibu_\w+)\s*\(([^)]*)\);", text):
        arguments = [] if parameters.strip() == "void" else [
            ctypes_of(re.sub(r"\w+$", "", parameter.strip())) for parameter in parameters.split(",")]
        yield name, ctypes_of(result), arguments


PROTOTYPES = {name: (result, arguments) for name, result, arguments in header_prototypes()}
# The functions the package declared, as ctypes keeps them on the library.
DECLARED = sorted(name for name in vars(gaibu._lib) if name.startswith("gaibu_"))


def test_every_builder_function_is_a_method():
    builder = {name for name in PROTOTYPES if name.startswith(("gaibu_build_set_", "gaibu_add_"))}
    methods = {"gaibu_" + name for name in dir(gaibu.Exchange) if name.startswith(("build_set_", "add_"))}
    assert builder == methods and builder <= set(DECLARED)


def test_every_function_is_declared_as_the_header_declares_it():
    declared = {name: (getattr(gaibu._lib, name).restype, getattr(gaibu._lib, name).argtypes) for name in DECLARED}
    assert {name: types for name, types in declared.items() if types != PROTOTYPES.get(name)} == {}


def public_callables():
    for name in gaibu.__all__:
        value = getattr(gaibu, name)
        if inspect.isfunction(value):
            yield name, value
    for name, member in vars(gaibu.Exchange).items():
        if not name.startswith("_") or name in ("__len__", "__enter__", "__exit__"):
            function = member.fget if isinstance(member, property) else member
            if inspect.isfunction(function):
                yield f"Exchange.{name}", function


def test_every_public_function_has_a_docstring_and_type_hints():
    def complete(function):
        signature = inspect.signature(function)
        return (inspect.getdoc(function) and signature.return_annotation is not signature.empty and
                all(p.annotation is not p.empty for p in signature.parameters.values() if p.name != "self"))
    assert [name for name, function in public_callables() if not complete(function)] == []


def test_all_names_every_public_name_of_the_package():
    defined = {name for name, value in vars(gaibu).items()
               if not name.startswith("_") and getattr(value, "__module__", None) == "gaibu"}
    constants = {name for name, value in vars(gaibu).items() if name.isupper() and isinstance(value, int)}
    assert set(gaibu.__all__) == defined | constants | {"Entity"}
    for name in gaibu.__all__:
        value = getattr(gaibu, name)
        assert name in constants or name == "Entity" or inspect.getdoc(value), name


@pytest.mark.parametrize("source", SOURCES, ids=lambda p: p.name)
def test_the_sources_are_python_3_9(source):
    tree = ast.parse(source.read_text(encoding="utf-8"), filename=str(source), feature_version=(3, 9))
    # Annotations stay unevaluated, so that "X | Y" and list[int] in them do not run on 3.9.
    assert any(isinstance(node, ast.ImportFrom) and node.module == "__future__" and
               any(alias.name == "annotations" for alias in node.names) for node in tree.body), source.name
