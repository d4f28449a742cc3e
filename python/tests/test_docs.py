from __future__ import annotations

import doctest

import pytest

import kdj
import kdj._compute
import kdj._frame
import kdj._live
import kdj._prices
import kdj.dask
from conftest import REPOSITORY


@pytest.mark.parametrize("module", [kdj._compute, kdj._frame, kdj._live, kdj._prices, kdj.dask], ids=lambda module: module.__name__)
def test_the_examples_in_the_docstrings_run(module):
    failures, tried = doctest.testmod(module, optionflags=doctest.NORMALIZE_WHITESPACE)
    assert tried > 0 and failures == 0


def test_help_tells_the_parameters_and_the_errors():
    for documented in (kdj.compute, kdj.frame, kdj.Live, kdj.Live.tick, kdj.read_prices, kdj.dask.frame,
                       kdj.dask.latest):
        text = documented.__doc__
        assert "Parameters" in text or "Returns" in text
    assert "Raises" in kdj.compute.__doc__ and "ValueError" in kdj.compute.__doc__


def test_the_dask_example_runs_as_written(tmp_path, monkeypatch, sample):
    text = (REPOSITORY / "docs" / "python.md").read_text()
    section = text[text.index("## Dask\n") :]
    example = section[section.index("```python\n") + len("```python\n") : section.index("```\n", section.index("```python"))]
    (tmp_path / "bars").mkdir()
    for number, symbol in enumerate(["AAA", "BBB", "CCC"]):
        (sample * (1.0 + number)).to_csv(tmp_path / "bars" / f"{symbol}.csv")
    monkeypatch.chdir(tmp_path)
    namespace: dict[str, object] = {}
    exec(compile(example, "docs/python.md", "exec"), namespace)
    screen = namespace["screen"]
    assert sorted(screen.index) == ["AAA", "BBB", "CCC"]
    assert screen.loc["AAA", "J"] == kdj.frame(sample)["J"].iloc[-1]
    assert len(list((tmp_path / "bars-with-kdj").glob("*.csv"))) == 3
