"""What the package's tests share: the bundled sample, its golden table, the
kdj program, and comparison to the last bit."""

from __future__ import annotations

import os
import subprocess
from pathlib import Path

import numpy as np
import pandas as pd
import pytest

REPOSITORY = Path(__file__).resolve().parents[2]
SAMPLE = Path(os.environ.get("KDJ_SAMPLE", REPOSITORY / "samples" / "prices.csv"))
GOLDEN_TABLE = Path(os.environ.get("KDJ_GOLDEN_TABLE", REPOSITORY / "tests" / "golden" / "kdj-sample.txt"))


def bits(values: np.ndarray) -> np.ndarray:
    """The doubles' bit patterns: equal only if the very same double."""
    return np.ascontiguousarray(values, dtype=np.float64).view(np.uint64)


def assert_same_bits(actual: np.ndarray, expected: np.ndarray) -> None:
    actual_bits, expected_bits = bits(actual), bits(expected)
    differing = np.flatnonzero(actual_bits != expected_bits)
    assert differing.size == 0, (
        f"{differing.size} of {expected_bits.size} values differ, the first at bar {differing[0]}: "
        f"{np.asarray(actual)[differing[0]]!r} against {np.asarray(expected)[differing[0]]!r}"
    )


@pytest.fixture(scope="session")
def sample() -> pd.DataFrame:
    # round_trip: every price the very double that strtod reads, as kdj reads it.
    return pd.read_csv(SAMPLE, index_col="date", parse_dates=True, float_precision="round_trip")


@pytest.fixture(scope="session")
def golden() -> dict[str, np.ndarray]:
    """The golden table's columns, by name: its doubles written as their bits."""
    rows = [line.split() for line in GOLDEN_TABLE.read_text().splitlines() if line and not line.startswith("#")]
    table = np.array([[int(field, 16) for field in row[1:]] for row in rows], dtype=np.uint64).view(np.float64)
    names = ["high", "low", "close", "k", "d", "j", "live_k", "live_d", "live_j"]
    return {name: table[:, column].copy() for column, name in enumerate(names)}


@pytest.fixture(scope="session")
def kdj_program() -> str:
    program = os.environ.get("KDJ_PROGRAM")
    if not program:
        pytest.skip("KDJ_PROGRAM names no kdj program (the build sets it)")
    return program


def kdj_run(program: str, *options: str, prices: Path = SAMPLE) -> pd.DataFrame:
    """The table of `kdj run` on `prices`, indexed by its time column as kdj
    writes it; its shortest round-trip numbers read back as the very doubles
    the plug-in published."""
    table = subprocess.run(
        [program, "run", str(prices), "--out", "-", *options], check=True, capture_output=True, text=True
    ).stdout
    rows = [line.split(",") for line in table.splitlines()[1:]]
    return pd.DataFrame(
        {name: [float(row[column]) for row in rows] for column, name in ((1, "K"), (2, "D"), (3, "J"))},
        index=pd.Index([row[0] for row in rows]),
    )
