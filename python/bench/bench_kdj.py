"""Side by side on one million one-minute bars: kdj.compute on its two engines
(the batch kernel and the plug-in through the stand-in host), the usual pandas
recipe of a KDJ (rolling highest and lowest, exponential smoothing), a plain
pandas KDJ of the plug-in's formula, and kdj run on the same prices in a file;
the calling
overhead of compute and of Live.tick; threads calculating symbols at once;
kdj.read_prices against pandas' reader on the file. Prints a Markdown table.

Usage: bench_kdj.py KDJ_PROGRAM [BARS]  (the package importable, e.g. from
build/release/python)
"""

from __future__ import annotations

import os
import statistics
import subprocess
import sys
import tempfile
import threading
import time
from typing import Callable

import numpy as np
import pandas as pd

import kdj
from kdj import _kdj
from kdj._plugin import load_plugin


def best_of(runs: int, work: Callable[[], object]) -> float:
    """The fastest of several runs, in seconds: the least disturbed."""
    times = []
    for _ in range(runs):
        start = time.perf_counter()
        work()
        times.append(time.perf_counter() - start)
    return min(times)


def per_call(calls: int, work: Callable[[], object]) -> float:
    """The median over five rounds of the time of one call, in seconds."""
    rounds = []
    for _ in range(5):
        start = time.perf_counter()
        for _ in range(calls):
            work()
        rounds.append((time.perf_counter() - start) / calls)
    return statistics.median(rounds)


def pandas_kdj(prices: pd.DataFrame, n: int = 14, m1: int = 3, m2: int = 3) -> tuple[np.ndarray, ...]:
    """The formula with pandas' rolling windows: every bar before the first
    counts as a copy of it, so the history is padded with such copies."""
    pad = n + m1 + m2
    padded = pd.concat([prices.iloc[[0] * pad], prices], ignore_index=True)
    hh = padded["high"].rolling(n, min_periods=1).max()
    ll = padded["low"].rolling(n, min_periods=1).min()
    s1 = (hh - ll).rolling(m1, min_periods=1).sum()
    s2 = (padded["close"] - ll).rolling(m1, min_periods=1).sum()
    k = (s2 / s1 * 100.0).where(s1.abs() >= 1e-7, 0.0)
    d = k.rolling(m2, min_periods=1).mean()
    j = k * 3.0 - d * 2.0
    return tuple(series.to_numpy()[pad:] for series in (k, d, j))


def pandas_recipe(prices: pd.DataFrame, n: int = 14, m1: int = 3, m2: int = 3) -> tuple[np.ndarray, ...]:
    """The usual pandas KDJ: the raw stochastic value of rolling extremes,
    smoothed exponentially (the recursive form, another indicator)."""
    hh = prices["high"].rolling(n, min_periods=1).max()
    ll = prices["low"].rolling(n, min_periods=1).min()
    rsv = (prices["close"] - ll) / (hh - ll) * 100.0
    k = rsv.ewm(com=m1 - 1, adjust=False).mean()
    d = k.ewm(com=m2 - 1, adjust=False).mean()
    j = k * 3.0 - d * 2.0
    return tuple(series.to_numpy() for series in (k, d, j))


def deviation(theirs: np.ndarray, ours: np.ndarray) -> str:
    differ = theirs.view(np.uint64) != ours.view(np.uint64)
    worst = np.max(np.abs(theirs - ours)) if differ.any() else 0.0
    return f"{differ.sum():,} of {ours.size:,} bars differ, by at most {worst:.1e}"


def main() -> None:
    program = sys.argv[1]
    bars = int(sys.argv[2]) if len(sys.argv) > 2 else 1_000_000
    folder = tempfile.mkdtemp(prefix="kdj-python-bench-")
    prices_file = os.path.join(folder, "prices.csv")
    subprocess.run([program, "sample", "--bars", str(bars), "--interval", "1m", "--out", prices_file], check=True)
    prices = pd.read_csv(prices_file, float_precision="round_trip")
    high, low, close = (prices[name].to_numpy() for name in ("high", "low", "close"))

    ours = kdj.compute(high, low, close)
    through_plugin = kdj.compute(high, low, close, engine="plugin")
    assert all((a.view(np.uint64) == b.view(np.uint64)).all() for a, b in zip(ours, through_plugin)), (
        "the engines differ"
    )
    compute_time = best_of(5, lambda: kdj.compute(high, low, close))
    plugin_time = best_of(3, lambda: kdj.compute(high, low, close, engine="plugin"))
    recipe = pandas_recipe(prices)
    recipe_time = best_of(5, lambda: pandas_recipe(prices))
    theirs = pandas_kdj(prices)
    pandas_time = best_of(5, lambda: pandas_kdj(prices))
    table_file = os.path.join(folder, "table.csv")
    run_time = best_of(3, lambda: subprocess.run([program, "run", prices_file, "--out", table_file], check=True))
    table = pd.read_csv(table_file, float_precision="round_trip")
    assert all((table[name].to_numpy().view(np.uint64) == values.view(np.uint64)).all()
               for name, values in zip("KDJ", ours)), "kdj run and kdj.compute differ"

    read_time = best_of(3, lambda: kdj.read_prices(prices_file))
    pandas_read_time = best_of(
        3, lambda: pd.read_csv(prices_file, index_col=0, parse_dates=True, float_precision="round_trip")
    )

    one_bar = [np.array([price]) for price in (high[0], low[0], close[0])]
    compute_call = per_call(20_000, lambda: kdj.compute(*one_bar))
    plugin = load_plugin(None)
    extension_call = per_call(20_000, lambda: _kdj.compute_batch(*one_bar, (14.0, 3.0, 3.0)))

    ticks = 200_000
    walk = close[:ticks]
    live = kdj.Live()
    live.open(0, walk[0])
    tick_time = per_call(1, lambda: [live.tick(price) for price in walk.tolist()]) / ticks
    record = _kdj.LiveRecord(plugin, (14.0, 3.0, 3.0))
    record.open(walk[0])
    record_tick_time = per_call(1, lambda: [record.tick(price) for price in walk.tolist()]) / ticks

    symbols = 4
    share = bars // symbols
    pieces = [(high[i * share:(i + 1) * share], low[i * share:(i + 1) * share], close[i * share:(i + 1) * share])
              for i in range(symbols)]

    def threaded(engine: str) -> None:
        threads = [threading.Thread(target=kdj.compute, args=piece, kwargs={"engine": engine}) for piece in pieces]
        for thread in threads:
            thread.start()
        for thread in threads:
            thread.join()

    serial = {engine: best_of(3, lambda: [kdj.compute(*piece, engine=engine) for piece in pieces])
              for engine in ("batch", "plugin")}
    parallel = {engine: best_of(3, lambda: threaded(engine)) for engine in ("batch", "plugin")}

    print(f"| {bars:,} one-minute bars | time | against kdj.compute |")
    print("| --- | --- | --- |")
    print(f"| kdj.compute (the batch kernel) | {compute_time * 1e3:.0f} ms | 1 |")
    print(f"| kdj.compute, engine=\"plugin\" | {plugin_time * 1e3:.0f} ms | {plugin_time / compute_time:.2f} x |")
    print(f"| pandas, the usual recipe: rolling max and min, ewm | {recipe_time * 1e3:.0f} ms | "
          f"{recipe_time / compute_time:.2f} x |")
    print(f"| pandas, rolling max, min, sums and mean | {pandas_time * 1e3:.0f} ms | {pandas_time / compute_time:.2f} x |")
    print(f"| kdj run on the file (reading, calculating, writing) | {run_time * 1e3:.0f} ms | {run_time / compute_time:.2f} x |")
    for engine in ("batch", "plugin"):
        print(f"| {symbols} symbols of {share:,} bars, engine=\"{engine}\", one after another | "
              f"{serial[engine] * 1e3:.0f} ms | |")
        print(f"| the same on {symbols} threads | {parallel[engine] * 1e3:.0f} ms | "
              f"{serial[engine] / parallel[engine]:.2f} x faster |")
    print()
    print("| pandas against the plug-in | |")
    print("| --- | --- |")
    for recipe_name, values in (("the usual recipe", recipe), ("rolling sums and mean", theirs)):
        for name, theirs_values, ours_values in zip("KDJ", values, ours):
            print(f"| {recipe_name}, {name} | {deviation(theirs_values, ours_values)} |")
    print()
    print(f"| reading the file of {bars:,} bars into a DataFrame | time |")
    print("| --- | --- |")
    print(f"| kdj.read_prices | {read_time * 1e3:.0f} ms |")
    print(f"| pandas.read_csv, dates parsed, numbers correctly rounded | {pandas_read_time * 1e3:.0f} ms |")
    print()
    print("| one call | time |")
    print("| --- | --- |")
    print(f"| kdj.compute of one bar | {compute_call * 1e6:.1f} µs |")
    print(f"| of which the extension module and the batch kernel | {extension_call * 1e6:.1f} µs |")
    print(f"| Live.tick | {tick_time * 1e6:.2f} µs |")
    print(f"| of which the extension module and the plug-in | {record_tick_time * 1e6:.2f} µs |")


if __name__ == "__main__":
    main()
