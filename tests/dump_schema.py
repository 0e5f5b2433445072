"""The JSON dump against its schema, tools/dump/exchange_dump.schema.json.

The dump of every exchange file the tests keep (the fixtures, the samples, the
example's files, the reader's fuzz corpus) and of an empty file must validate,
hold the facts the schema cannot state, and list its keys in the schema's
order; the example of docs/dump.md must be the dump as it is; and dumps broken
on purpose must not validate, so that the schema is known to be strict. Ends with "dump schema: N passed, N failed, N skipped";
the exit code is 0 only when nothing failed. Needs python3-jsonschema.

    GAIBU_EXCHANGE_DUMP=build/native/tools/exchange_dump /usr/bin/python3 tests/dump_schema.py
"""
import copy
import json
import os
import pathlib
import subprocess
import sys
import tempfile

ROOT = pathlib.Path(__file__).resolve().parents[1]
DUMP = os.environ.get("GAIBU_EXCHANGE_DUMP", str(ROOT / "build" / "native" / "tools" / "exchange_dump"))
SCHEMA = ROOT / "tools" / "dump" / "exchange_dump.schema.json"
PAGE = ROOT / "docs" / "dump.md"
# Each pattern must match at least one file, so that a moved folder cannot
# leave a check with nothing to look at.
KEPT = ["tests/fixtures/*", "samples/*", "examples/*/fixture/*", "examples/*/expected/*"]
CORPUS = "fuzz/corpus/exchange/*"

passed = failed = 0


def report(ok, what, why=""):
    global passed, failed
    if ok:
        passed += 1
        print(f"  ok: {what}")
    else:
        failed += 1
        print(f"  FAILED: {what}" + (f" ({why})" if why else ""))


def finish():
    print(f"dump schema: {passed} passed, {failed} failed, 0 skipped")
    sys.exit(1 if failed else 0)


def dump(path):
    """The parsed dump of the file; raises when the program did not end as it should."""
    run = subprocess.run([DUMP, str(path)], capture_output=True, timeout=120)
    if run.returncode != 0 or not run.stdout:
        raise RuntimeError(f"exit code {run.returncode}: {run.stderr.decode(errors='replace').strip()}")
    return json.loads(run.stdout)


def unique_keys(pairs):
    keys = [key for key, _ in pairs]
    twice = sorted({key for key in keys if keys.count(key) > 1})
    if twice:
        raise ValueError(f"keys written twice: {twice}")
    return dict(pairs)


def record_schema(schema, node, value):
    """The schema that fixes the keys of value: $refs followed, and an entity's by its kind."""
    while True:
        if "$ref" in node:
            node = schema["$defs"][node["$ref"].rsplit("/", 1)[1]]
        elif "allOf" in node:
            kind = value.get("kind")
            node = next(c["then"] for c in node["allOf"] if kind in kinds_of(c["if"]["properties"]["kind"]))
        else:
            return node


def kinds_of(condition):
    return condition["enum"] if "enum" in condition else [condition["const"]]


def order_problems(schema, node, value, where):
    """Objects whose keys stand in another order than their schema lists them."""
    if isinstance(value, list):
        items = node.get("items", {})
        return [p for k, v in enumerate(value) for p in order_problems(schema, items, v, f"{where}[{k}]")]
    if not isinstance(value, dict):
        return []
    node = record_schema(schema, node, value)
    listed = [key for key in node["properties"] if key in value]
    problems = [] if list(value) == listed else [f"{where}: keys {list(value)}, the schema's order {listed}"]
    for key, v in value.items():
        problems += order_problems(schema, node["properties"][key], v, f"{where}.{key}")
    return problems


def fact_problems(d):
    """What the layout promises beyond the schema."""
    problems = []
    if d["EntN"] != len(d["entities"]):
        problems.append(f"EntN {d['EntN']} for {len(d['entities'])} entities")
    next_index = {}
    for k, e in enumerate(d["entities"]):
        expected = next_index.get(e["kind"], 0)
        if e["index"] != expected:
            problems.append(f"entity {k} of kind {e['kind']} has index {e['index']}, not {expected}")
        next_index[e["kind"]] = e["index"] + 1
    for key, field in (("LGrpStat", "index"), ("LGrpName", "index"), ("LayStat", "index"), ("LayName", "index"),
                       ("IPoints", "number")):
        numbers = [entry[field] for entry in d[key]]
        if any(a >= b for a, b in zip(numbers, numbers[1:])):
            problems.append(f"{key} not in ascending order: {numbers}")
    if d["RGB"] and d["RGB"][-1] == 0:
        problems.append("RGB ends with 0")
    if len(d["IPoints"]) > d["IPointN"]:
        problems.append(f"{len(d['IPoints'])} indicated points for IPointN {d['IPointN']}")
    return problems


def examine(validator, schema, path):
    """The dump of the file, and what is wrong with it."""
    try:
        d = dump(path)
    except (RuntimeError, ValueError, subprocess.TimeoutExpired) as error:
        return None, [f"no dump: {error}"]
    problems = [f"{'/'.join(map(str, e.absolute_path)) or '(top)'}: {e.message}" for e in validator.iter_errors(d)]
    # The facts and the order are looked at in a dump of the schema's shape only.
    if not problems:
        problems = fact_problems(d) + order_problems(schema, schema, d, "")
    return d, problems


class Kind:
    """In a path: the first entity of this kind."""

    def __init__(self, kind):
        self.kind = kind


MISSING = object()

# Dumps broken on purpose, each from the dump of every_kind.txt, which holds
# every kind: (what, path to the value, the value put there or MISSING to take
# it away).
BROKEN = [
    ("an extra key at the top", ("Extra",), 1),
    ("an extra key in an entity's attributes", ("entities", 0, "att", "Layer"), 1),
    ("an extra key in a dimension's line", ("entities", Kind(7), "lin", "CrvNo2"), 0),
    ("ri on a circular solid of kind 12", ("entities", Kind(12), "ri"), 2.5),
    ("ri on a circular solid of kind 13", ("entities", Kind(13), "ri"), 2.5),
    ("fl on a circular solid of kind 14", ("entities", Kind(14), "fl"), 1),
    ("fl on a circular solid of kind 15", ("entities", Kind(15), "fl"), 1),
    ("no EntN", ("EntN",), MISSING),
    ("a circle without its radius", ("entities", Kind(2), "cr"), MISSING),
    ("a line without attributes", ("entities", Kind(1), "att"), MISSING),
    ("a dimension without its text", ("entities", Kind(7), "txt"), MISSING),
    ("an unknown kind", ("entities", 0, "kind"), 16),
    ("a dimension's text of another kind than cs", ("entities", Kind(7), "txt", "no"), 0),
    ("a number written as a string", ("entities", Kind(1), "x1"), "1.5"),
    ("a layer index past 255", ("LayStat", 0, "index"), 256),
    ("a layer group listed at its default", ("LGrpStat", 0, "value"), 0),
    ("a layer name listed empty", ("LayName", 0, "value"), ""),
    ("an entity on layer group 16", ("entities", 0, "att", "LGrp"), 16),
    ("attribute bits past z5", ("entities", 0, "att", "Attr"), 32),
    ("indicated point 0", ("IPoints", 0, "number"), 0),
    ("15 layer-group scales", ("LGrpScale", 15), MISSING),
    ("11 text types", ("Mojisyu", 10), {"W": 1, "H": 1, "D": 0, "C": 1}),
    ("a cc code of 9", ("entities", Kind(4), "cc"), 9),
    ("a control character in a text", ("entities", Kind(4), "st"), "a\tb"),
]


def broken(d, path, value):
    d = copy.deepcopy(d)
    holder = d
    for step in path[:-1]:
        holder = next(e for e in holder if e["kind"] == step.kind) if isinstance(step, Kind) else holder[step]
    last = path[-1]
    if value is MISSING:
        holder.pop(last)
    elif isinstance(holder, list) and last == len(holder):
        holder.append(value)
    else:
        holder[last] = value
    return d


def main():
    try:
        from jsonschema import Draft202012Validator
        from jsonschema.exceptions import SchemaError
    except ImportError:
        report(False, "the validator", "python3-jsonschema is missing")
        finish()
    if not os.access(DUMP, os.X_OK):
        report(False, "exchange_dump", f"{DUMP} is not built")
        finish()

    print("== the schema")
    try:
        # A key written twice would silently lose its first schema.
        schema = json.loads(SCHEMA.read_text(encoding="utf-8"), object_pairs_hook=unique_keys)
        Draft202012Validator.check_schema(schema)
        report(True, "a valid schema of draft 2020-12")
    except (OSError, ValueError, SchemaError) as error:
        report(False, "a valid schema of draft 2020-12", str(error).splitlines()[0])
        finish()
    validator = Draft202012Validator(schema)

    print("== the dump of every exchange file the tests keep")
    every_kind = None
    with tempfile.TemporaryDirectory() as scratch:
        empty = pathlib.Path(scratch) / "empty.txt"
        empty.write_bytes(b"")
        _, problems = examine(validator, schema, empty)
        report(not problems, "an empty file (every default)", "; ".join(problems[:3]))
    for pattern in KEPT:
        files = sorted(p for p in ROOT.glob(pattern) if p.is_file())
        if not files:
            report(False, pattern, "no file")
        for path in files:
            d, problems = examine(validator, schema, path)
            report(not problems, str(path.relative_to(ROOT)), "; ".join(problems[:3]))
            if path.name == "every_kind.txt" and not problems:
                every_kind = d
    # The corpus as one check: its files are many and say nothing one by one.
    corpus = sorted(p for p in ROOT.glob(CORPUS) if p.is_file())
    wrong = []
    for path in corpus:
        _, problems = examine(validator, schema, path)
        wrong += [f"{path.name}: {problems[0]}"] if problems else []
    report(bool(corpus) and not wrong, f"the reader's fuzz corpus, {len(corpus)} files",
           "; ".join(wrong[:3]) or "no file")

    # The page's example: its file dumps byte for byte as the page shows.
    with tempfile.TemporaryDirectory() as scratch:
        example = PAGE.read_text(encoding="utf-8").split("## An example", 1)[-1]
        blocks = [b.split("\n", 1)[1] for b in example.split("```")[1::2]]
        try:
            shown = pathlib.Path(scratch) / "example.txt"
            shown.write_text(blocks[0], encoding="utf-8")
            run = subprocess.run([DUMP, str(shown)], capture_output=True, timeout=120)
            report(run.returncode == 0 and run.stdout.decode() == blocks[1], "the example of docs/dump.md",
                   "its dump differs")
        except IndexError:
            report(False, "the example of docs/dump.md", "no file and dump shown")

    print("== dumps broken on purpose fail")
    if every_kind is None:
        report(False, "broken dumps", "no valid dump of tests/fixtures/every_kind.txt to break")
        finish()
    for what, path, value in BROKEN:
        try:
            report(not validator.is_valid(broken(every_kind, path, value)), what, "validates")
        except (LookupError, StopIteration):
            report(False, what, "every_kind.txt no longer holds the value to break")
    finish()


if __name__ == "__main__":
    main()
