"""The batch kernel and the plug-in through the stand-in host: the same
values on the golden table and on the differential fuzzer's corpus, whatever
form the prices come in; Ctrl-C stops either at once."""

from __future__ import annotations

import os
import signal
import struct
import threading
import time
import warnings
from pathlib import Path

import numpy as np
import pytest

import kdj

from conftest import REPOSITORY, assert_same_bits

ENGINES = ("batch", "plugin")
CORPUS = REPOSITORY / "fuzz" / "corpus" / "engines"


def assert_same_values(actual: tuple[np.ndarray, ...], expected: tuple[np.ndarray, ...]) -> None:
    """Bit for bit, a NaN matching any NaN: which NaN an operation on two
    gives is the compiler's choice of operand order."""
    for ours, theirs in zip(actual, expected):
        assert np.array_equal(np.isnan(ours), np.isnan(theirs))
        numbers = ~np.isnan(theirs)
        assert_same_bits(ours[numbers], theirs[numbers])


@pytest.mark.parametrize("engine", ENGINES)
def test_both_engines_publish_the_golden_table(golden, engine):
    k, d, j = kdj.compute(golden["high"], golden["low"], golden["close"], engine=engine)
    for ours, column in ((k, "k"), (d, "d"), (j, "j")):
        assert_same_bits(ours, golden[column])


class Case:
    """One input of the engines fuzzer, read as EnginesFuzzer.cpp reads it."""

    STEPS = (0.25, 1e-7, 4e-8, 3e-8, 1.0, 1e-3, 5e-8, 2e-7)
    LENGTHS = (0.0, -0.0, 0.5, 1 - 5e-8, 1 + 5e-8, 1.5, 2.5, 2.8, 13.8, -1.0, -3.0, 1e9, 2147483647.0,
               2147483648.0, 1e10, 2147483646.8)
    SPECIALS = (float("nan"), float("inf"), float("-inf"), 1.7976931348623157e308, -1.7976931348623157e308, 0.0)

    def __init__(self, data: bytes) -> None:
        self.data, self.at = data, 0
        step = self.STEPS[self.byte() % len(self.STEPS)]
        self.lengths = (self.length(), self.length(), self.length())
        prices = [self.price(step) for _ in range(3 * self.byte())]
        self.high, self.low, self.close = (np.array(prices[i::3], dtype=np.float64) for i in range(3))

    def byte(self) -> int:
        value = self.data[self.at] if self.at < len(self.data) else 0
        self.at += 1
        return value

    def raw(self) -> float:
        return struct.unpack("<d", bytes(self.byte() for _ in range(8)))[0]

    def length(self) -> float:
        tag = self.byte()
        if tag < len(self.LENGTHS):
            return self.LENGTHS[tag]
        return float(tag - 15) if tag < 240 else self.raw()

    def price(self, step: float) -> float:
        tag = self.byte()
        if tag < 240:
            return 100.0 + (tag - 120) * step
        return self.SPECIALS[tag - 240] if tag < 240 + len(self.SPECIALS) else self.raw()


@pytest.mark.parametrize("path", sorted(CORPUS.iterdir()), ids=lambda path: path.name)
def test_the_engines_agree_on_the_fuzz_corpus(path: Path):
    case = Case(path.read_bytes())
    if not all(np.isfinite(case.lengths)):
        pytest.skip("a length that is not finite is refused (the C++ suite compares the engines on them)")
    with warnings.catch_warnings():
        # Lengths not whole, or longer than the history, and NaN prices: warned of, the values calculated.
        warnings.simplefilter("ignore")
        batch = kdj.compute(case.high, case.low, case.close, *case.lengths, engine="batch")
        plugin = kdj.compute(case.high, case.low, case.close, *case.lengths, engine="plugin")
    assert_same_values(batch, plugin)


def unusual_forms(values: np.ndarray) -> dict[str, np.ndarray]:
    misaligned = np.frombuffer(b"\0" + values.tobytes(), dtype=np.float64, offset=1)
    strided = np.empty(2 * values.size)
    strided[::2] = values
    return {
        "misaligned": misaligned,
        "strided": strided[::2],
        "big-endian": values.astype(">f8"),
        "reversed twice": values[::-1].copy()[::-1],
    }


@pytest.mark.parametrize("engine", ENGINES)
@pytest.mark.parametrize("form", ["misaligned", "strided", "big-endian", "reversed twice"])
def test_unusual_arrays_give_the_golden_bits(golden, engine, form):
    assert not unusual_forms(golden["high"])["misaligned"].flags.aligned
    prices = [unusual_forms(golden[name])[form] for name in ("high", "low", "close")]
    k, d, j = kdj.compute(*prices, engine=engine)
    for ours, column in ((k, "k"), (d, "d"), (j, "j")):
        assert_same_bits(ours, golden[column])


def test_an_engine_is_one_of_two():
    with pytest.raises(ValueError, match="engine must be 'batch' or 'plugin'"):
        kdj.compute([1.0], [1.0], [1.0], engine="fast")
    with pytest.raises(ValueError, match="needs engine='plugin'"):
        kdj.compute([1.0], [1.0], [1.0], engine="batch", plugin=kdj.installed_plugin())


@pytest.mark.parametrize("engine", ENGINES)
@pytest.mark.parametrize("call", ["compute", "frame"])
def test_ctrl_c_stops_the_calculation_within_half_a_second(engine, call):
    # N 1e9 on 200,000 bars: every bar scans all bars so far, many seconds.
    bars = 200_000
    close = 100.0 + np.sin(np.arange(bars) / 50.0)
    high, low = close + 1.0, close - 1.0
    sent = []

    def interrupt() -> None:
        sent.append(time.perf_counter())
        os.kill(os.getpid(), signal.SIGINT)

    timer = threading.Timer(0.3, interrupt)
    with warnings.catch_warnings():
        warnings.simplefilter("ignore", kdj.LengthWarning)
        timer.start()
        try:
            with pytest.raises(KeyboardInterrupt):
                if call == "compute":
                    kdj.compute(high, low, close, n=1e9, engine=engine)
                else:
                    import pandas as pd

                    kdj.frame(pd.DataFrame({"high": high, "low": low, "close": close}), n=1e9, engine=engine)
        finally:
            timer.join()
    assert time.perf_counter() - sent[0] < 0.5


@pytest.mark.parametrize("engine", ENGINES)
def test_a_length_longer_than_the_history_warns_with_its_cost(engine):
    close = np.linspace(100.0, 110.0, 500)
    with pytest.warns(kdj.LengthWarning) as caught:
        kdj.compute(close + 1.0, close - 1.0, close, n=2000, engine=engine)
    assert [str(warning.message) for warning in caught] == [
        "N 2000 is longer than the history's 500 bars: every bar then sums and scans all bars so far, under a "
        "second in all"
    ]
    assert caught[0].filename == __file__
    with warnings.catch_warnings():
        warnings.simplefilter("error")
        kdj.compute(close[:10] + 1.0, close[:10] - 1.0, close[:10], engine=engine)  # the plug-in's own lengths
