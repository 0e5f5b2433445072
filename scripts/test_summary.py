"""The summary of the test command (scripts/test.sh), from the JUnit XML that
ctest writes for each of its runs (--output-junit): names every test that was
skipped or failed and ends with "tests: N passed, N failed, N skipped", where
each ctest test counts once (a unit test, or a script test with all its
checks). Exits 0 only when nothing failed.

A test is skipped only when ctest skipped it on purpose: its script ended
with code 77, or GoogleTest skipped it. One that did not run for any other
reason (a fixture it needs failed, its program or a file it needs is
missing) failed, as ctest counts it. A run that left no results, ran no test,
or ended in failure with none of its tests failed counts as one failure.

    test_summary.py RESULTS.xml CTEST_EXIT_CODE [RESULTS.xml CTEST_EXIT_CODE ...]
"""
import pathlib
import sys
import xml.etree.ElementTree as ElementTree

# The messages of ctest's <skipped> for a test it skipped on purpose.
ON_PURPOSE = ("SKIP_RETURN_CODE=", "SKIP_REGULAR_EXPRESSION_MATCHED")


def verdict(case):
    """passed, skipped or failed, and the reason ctest gives for the last two."""
    failure, skipped = case.find("failure"), case.find("skipped")
    status = case.get("status", "")
    if status == "run" and failure is None and skipped is None:
        return "passed", ""
    if status == "notrun" and failure is None and skipped is not None:
        message = skipped.get("message", "")
        return ("skipped" if message.startswith(ON_PURPOSE) else "failed"), message
    if failure is not None:
        return "failed", failure.get("message", "")
    return "failed", (skipped.get("message", "") if skipped is not None else "") or status


def main(arguments):
    if not arguments or len(arguments) % 2:
        sys.exit(__doc__)
    counts = {"passed": 0, "failed": 0, "skipped": 0}
    lines = {"skipped": [], "failed": []}
    for results, code in zip(arguments[::2], arguments[1::2]):
        run = pathlib.Path(results).stem
        try:
            cases = ElementTree.parse(results).getroot().iter("testcase")
            found = {"passed": 0, "failed": 0, "skipped": 0}
            for case in cases:
                outcome, reason = verdict(case)
                found[outcome] += 1
                if outcome != "passed":
                    lines[outcome].append(f"  {outcome}: {case.get('name')} ({run}{': ' + reason if reason else ''})")
            problem = ("no test ran" if sum(found.values()) == 0 else
                       f"ctest ended with code {code} though none of its tests failed"
                       if code != "0" and found["failed"] == 0 else "")
        except (OSError, ElementTree.ParseError) as error:
            found, problem = {"passed": 0, "failed": 0, "skipped": 0}, f"no results ({error})"
        if problem:
            found["failed"] += 1
            lines["failed"].append(f"  failed: the run {run}: {problem}")
        for outcome, n in found.items():
            counts[outcome] += n
    for line in lines["skipped"] + lines["failed"]:
        print(line)
    print(f"tests: {counts['passed']} passed, {counts['failed']} failed, {counts['skipped']} skipped")
    return 1 if counts["failed"] else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
