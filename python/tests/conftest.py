"""What the package's tests share: how a run ends."""
import pytest


@pytest.hookimpl(trylast=True)
def pytest_sessionfinish(session, exitstatus):
    """A run in which a test was skipped did not test everything: it ends with
    code 77, which ctest reports as skipped rather than passed. A failure keeps
    pytest's own code."""
    reporter = session.config.pluginmanager.get_plugin("terminalreporter")
    if exitstatus == 0 and reporter is not None and reporter.stats.get("skipped"):
        session.exitstatus = 77
