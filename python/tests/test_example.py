"""circle_marks.py, the example tool in Python, replies what the C++ tool
replies, from a folder laid out as the host lays it: the script, its exchange
file and the package beside it (or on PYTHONPATH)."""
import os
import pathlib
import re
import shutil
import subprocess
import sys

import pytest

ROOT = pathlib.Path(__file__).resolve().parents[2]
EXAMPLE = ROOT / "examples" / "circle_marks"
LIBRARY = pathlib.Path(os.environ.get("GAIBU_LIBRARY", ROOT / "build" / "native" / "capi" / "libgaibu.so.1"))
REQUEST = (EXAMPLE / "fixture" / "JWC_TEMP.TXT").read_bytes()
REPLY = (EXAMPLE / "expected" / "JWC_TEMP.TXT").read_bytes()
# The example's own version, which its CMake project gives the C and C++ ones.
VERSION = re.search(r"project\(circle_marks VERSION ([0-9.]+)", (EXAMPLE / "CMakeLists.txt").read_text()).group(1)


def cpp_usage():
    """The usage text of circle_marks.cpp, its string literal joined."""
    literal = re.search(r"kUsage\[\] =\s*((?:\"(?:[^\"\\]|\\.)*\"\s*)+);", (EXAMPLE / "circle_marks.cpp").read_text())
    pieces = re.findall(r"\"((?:[^\"\\]|\\.)*)\"", literal.group(1))
    return "".join(pieces).replace("\\n", "\n").replace("\\\"", "\"")


def laid_out(folder, placement):
    """circle_marks.py in a folder of its own, with the package (the shared
    library inside) in a folder beside it, or with the package of the source
    tree on PYTHONPATH; a function that runs it with the arguments given."""
    shutil.copy(EXAMPLE / "circle_marks.py", folder)
    env = {k: v for k, v in os.environ.items() if k not in ("PYTHONPATH", "GAIBU_LIBRARY")}
    if placement == "package beside":
        shutil.copytree(ROOT / "python" / "gaibu", folder / "gaibu", ignore=shutil.ignore_patterns("__pycache__"))
        shutil.copy(LIBRARY, folder / "gaibu" / "libgaibu.so.1")
    else:
        env.update(PYTHONPATH=str(ROOT / "python"), GAIBU_LIBRARY=str(LIBRARY))

    def run(*arguments):
        # Started from another folder: the tool finds its file beside itself.
        return subprocess.run([sys.executable, str(folder / "circle_marks.py"), *arguments], cwd=ROOT, env=env,
                              capture_output=True, text=True, timeout=60)
    run.folder = folder
    return run


@pytest.fixture
def tool(tmp_path):
    return laid_out(tmp_path, "package beside")


@pytest.mark.parametrize("placement", ["package beside", "PYTHONPATH"])
def test_the_reply_is_the_cpp_tools(placement, tmp_path):
    tool = laid_out(tmp_path, placement)
    (tmp_path / "JWC_TEMP.TXT").write_bytes(REQUEST)
    done = tool()
    assert (done.returncode, done.stdout, done.stderr) == (0, "", "")
    assert (tmp_path / "JWC_TEMP.TXT").read_bytes() == REPLY
    # Without an exchange file there is nothing to draw.
    (tmp_path / "JWC_TEMP.TXT").unlink()
    done = tool()
    assert (done.returncode, done.stdout, done.stderr) == (0, "", "")
    assert (tmp_path / "JWC_TEMP.TXT").read_bytes() == b"hq\r\n"


def test_paper_lengths_and_no_width(tool):
    # "bz" goes back first; with no width record the host gets no width.
    request = REQUEST.replace(b"hk 0\r\n", b"hk 0\r\nbz\r\n").replace(b"lw1\r\n", b"")
    (tool.folder / "JWC_TEMP.TXT").write_bytes(request)
    assert tool().returncode == 0
    assert (tool.folder / "JWC_TEMP.TXT").read_bytes() == REPLY.replace(b"\xef\xbb\xbf", b"\xef\xbb\xbfbz\r\n").replace(
        b"lw1\r\n", b"")


def test_a_reply_that_cannot_be_written_ends_with_code_1(tool):
    (tool.folder / "JWC_TEMP.TXT").mkdir()  # unreadable, and no file can be written there
    done = tool()
    assert done.returncode == 1
    assert done.stderr == f"circle_marks: {tool.folder / 'JWC_TEMP.TXT'} cannot be written\n"


@pytest.mark.parametrize("arguments, code, output, problem", [
    (["--help"], 0, "usage", None),
    (["-h", "--bogus"], 0, "usage", None),
    (["--version"], 0, f"circle_marks {VERSION}\n", None),
    (["--version", "--help"], 2, "", "unknown argument"),
    (["--bogus"], 2, "", "unknown argument"),
    (["--radius"], 2, "", "--radius needs a value"),
    (["--radius", "3", "--radius"], 2, "", "--radius needs a value"),
    (["--radius", "0"], 2, "", "the radius must be a number above 0"),
    (["--radius", "-2"], 2, "", "the radius must be a number above 0"),
    (["--radius", "2 "], 2, "", "the radius must be a number above 0"),
    (["--radius", "1e400"], 2, "", "the radius must be a number above 0"),
    (["--radius", "inf"], 2, "", "the radius must be a number above 0"),
    (["--radius", "nan"], 2, "", "the radius must be a number above 0"),
    (["--radius", "1_0"], 2, "", "the radius must be a number above 0"),
    (["--radius", "２"], 2, "", "the radius must be a number above 0"),
], ids=lambda v: " ".join(v) if isinstance(v, list) else None)
def test_arguments(tool, arguments, code, output, problem):
    (tool.folder / "JWC_TEMP.TXT").write_bytes(REQUEST)
    done = tool(*arguments)
    assert done.returncode == code
    assert done.stdout == (cpp_usage() if output == "usage" else output)
    assert done.stderr == ("" if problem is None else f"circle_marks: {problem}\n\n{cpp_usage()}")
    assert (tool.folder / "JWC_TEMP.TXT").read_bytes() == REQUEST  # nothing read or written


@pytest.mark.parametrize("radius, circle, text", [(" 2.5", b"ci 0 0 2.5", b"ch 2.5 2.5 1 0 \"1"),
                                                  ("+.5e1", b"ci 0 0 5", b"ch 5 5 1 0 \"1")])
def test_the_radius_is_read_as_the_cpp_tool_reads_it(tool, radius, circle, text):
    (tool.folder / "JWC_TEMP.TXT").write_bytes(REQUEST)
    assert tool("--radius", radius).returncode == 0
    assert (tool.folder / "JWC_TEMP.TXT").read_bytes().split(b"\r\n")[7:9] == [circle, text]
