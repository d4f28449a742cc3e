"""Every form of the price-form corpus through read_prices: the bars as a
DataFrame to the last bit, the notes as warnings, or the refusal as a
ValueError, in the corpus's words."""

from __future__ import annotations

import datetime
import os
import re
import shutil
import warnings
from dataclasses import dataclass, field
from pathlib import Path

import numpy as np
import pandas as pd
import pytest

import kdj
from conftest import REPOSITORY, bits

CORPUS = Path(os.environ.get("KDJ_PRICE_FORMS", REPOSITORY / "price_forms" / "corpus"))


@dataclass
class Form:
    input: Path
    settings: dict[str, object] = field(default_factory=dict)
    modified: str | None = None  # the day the input was last changed, set on a copy
    messages: list[str] = field(default_factory=list)
    error: str | None = None
    columns: list[str] = field(default_factory=list)
    bars: list[list[str]] = field(default_factory=list)


def setting(name: str, value: str) -> object:
    """A setting in read_prices' terms: dayfirst=True, columns as a list."""
    if name in ("dayfirst", "yearfirst"):
        return True
    if name == "columns":
        return [None if column == "-" else column for column in value.split(",")]
    return value


PYTHON_WORDS = "  python: "


def read_form(expected: Path) -> Form:
    form = Form(expected.with_suffix(".csv"))
    lines = iter(expected.read_text(encoding="utf-8").splitlines())
    for line in lines:
        if not line or line.startswith("#"):
            continue
        if line.startswith(PYTHON_WORDS):
            # The package's own words for the entry above, where a setting in
            # it is worded as read_prices takes it.
            words = line[len(PYTHON_WORDS):]
            if form.error is not None:
                form.error = words
            else:
                form.messages[-1] = words
            continue
        keyword, _, rest = line.partition(" ")
        if keyword == "modified":
            form.modified = rest
        elif keyword == "setting":
            name, _, value = rest.partition(" ")
            form.settings[name] = setting(name, value)
        elif keyword in ("note", "warning"):
            form.messages.append(rest)
        elif keyword == "error":
            form.error = rest
        elif keyword == "bars":
            rows = [row.split() for row in lines if row and not row.startswith("#")]
            form.columns, form.bars = rows[0], rows[1:]
        else:
            raise ValueError(f"{expected}: a line of no kind: {line!r}")
    return form


def named(path: Path, words: str) -> str:
    """A reader's message on `path`: its name, a colon, and the words (after a
    blank unless a line and column come first)."""
    return f"{path}{':' if re.match(r'[0-9]+:', words) else ': '}{words}"


FORMS = sorted(CORPUS.glob("*.expected"))


def test_the_corpus_is_there():
    assert FORMS, f"no forms in {CORPUS}"


@pytest.mark.parametrize("expected", FORMS, ids=[path.stem for path in FORMS])
def test_a_form_reads_as_its_expectation_says(expected, tmp_path):
    form = read_form(expected)
    if form.modified is not None:
        copy = tmp_path / form.input.name
        shutil.copyfile(form.input, copy)
        midnight = datetime.datetime.fromisoformat(form.modified).replace(tzinfo=datetime.timezone.utc)
        os.utime(copy, (midnight.timestamp(), midnight.timestamp()))
        form.input = copy
    if form.error is not None:
        with pytest.raises(ValueError) as refused:
            kdj.read_prices(form.input, **form.settings)
        assert isinstance(refused.value, kdj.PriceFileError)
        assert str(refused.value) == named(form.input, form.error)
        return
    with warnings.catch_warnings(record=True) as caught:
        warnings.simplefilter("always")
        prices = kdj.read_prices(form.input, **form.settings)
    assert [str(warning.message) for warning in caught] == [named(form.input, text) for text in form.messages]
    assert all(warning.category is kdj.PriceFileWarning for warning in caught)
    assert list(prices.columns) == form.columns[1:]
    instants = [pd.Timestamp(bar[0]).value for bar in form.bars]
    assert list(prices.index.asi8) == instants, list(prices.index)
    for column, name in enumerate(form.columns[1:], start=1):
        wanted = np.array([np.nan if bar[column] == "-" else float(bar[column]) for bar in form.bars])
        assert np.array_equal(bits(prices[name].to_numpy()), bits(wanted)), name
