#!/usr/bin/env python3
"""Every file or folder of the tree that a document or a comment names
exists, and every relative link of a document leads somewhere: a name left
behind by a move is found here, not by a reader.

Named paths are those that begin with a top folder of the tree (tests/...,
tools/dump/...); in sources only their comments are read. Paths under the
build's output folders (build/, dist/, demo/) and patterns with * are not
checked. Prints one line per stale name and exits 1 when there is any; each
name checked counts as a check.

    named_paths.py [ROOT]
"""
import pathlib
import re
import subprocess
import sys

ROOT = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else pathlib.Path(__file__).resolve().parents[1])

# Comments by the kind of file: C and C++ line and block comments; the hash
# comments of shell, Python, CMake and YAML.
C_COMMENT = re.compile(r"//[^\n]*|/\*.*?\*/", re.S)
HASH_COMMENT = re.compile(r"(?:^|\s)#[^\n]*", re.M)
PYTHON_DOC = re.compile(r'"""(.*?)"""', re.S)
MARKDOWN_LINK = re.compile(r"\]\(([^)\s]+)\)")


def tracked_files():
    listed = subprocess.run(["git", "-C", str(ROOT), "ls-files", "-z"], capture_output=True, check=True).stdout
    return [ROOT / name for name in listed.decode("utf-8").split("\0") if name]


def named_text(path, text):
    """The parts of a file that name paths for a reader: the whole of a
    document, the comments of a source."""
    suffix = path.suffix
    if suffix == ".md":
        return text
    if suffix in (".h", ".c", ".cpp", ".rc", ".json"):
        return "\n".join(C_COMMENT.findall(text)) if suffix != ".json" else ""
    if suffix == ".py":
        return "\n".join(HASH_COMMENT.findall(text) + PYTHON_DOC.findall(text))
    if suffix in (".sh", ".cmake", ".in") or path.name in ("CMakeLists.txt", "run"):
        return "\n".join(HASH_COMMENT.findall(text))
    return ""


def main():
    files = tracked_files()
    tops = sorted({p.relative_to(ROOT).parts[0] for p in files if len(p.relative_to(ROOT).parts) > 1})
    tops = [top for top in tops if top not in ("build", "dist", "demo")]
    named = re.compile(r"(?<![\w./\\-])((?:%s)/[\w./-]*)" % "|".join(re.escape(t) for t in tops))
    stale, checked = [], 0
    for path in files:
        if not path.is_file():
            continue
        try:
            text = path.read_text(encoding="utf-8")
        except UnicodeDecodeError:
            continue
        part = named_text(path, text)
        if not part:
            continue
        where = path.relative_to(ROOT)
        for match in named.finditer(part):
            name = match.group(1).rstrip(".")
            if "*" in name or not name.strip("/"):
                continue
            checked += 1
            if not (ROOT / name).exists():
                stale.append(f"{where}: names {name}, which is not in the tree")
        if path.suffix == ".md":
            for target in MARKDOWN_LINK.findall(text):
                target = target.split("#", 1)[0]
                if not target or re.match(r"[a-z]+:", target):
                    continue
                checked += 1
                if not (path.parent / target).exists():
                    stale.append(f"{where}: links to {target}, which is not in the tree")
    for line in stale:
        print(f"  FAILED: {line}")
    print(f"named paths: {checked - len(stale)} passed, {len(stale)} failed")
    return 1 if stale else 0


if __name__ == "__main__":
    sys.exit(main())
