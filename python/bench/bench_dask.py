"""A screen of a market on a Dask cluster: a folder of price files read,
calculated and reduced to each symbol's last K, D and J, on 1 and on 4 worker
processes, against one process doing the same file by file; and the same for
the bars already in the cluster's memory, indexed by symbol, and with the
symbol a column. Each worker and the baseline is held to one core of its own
(every thread of it, the reader's too), as a cluster of one-core machines
runs; the cluster is started before the clock. Prints Markdown tables.

Usage: bench_dask.py KDJ_PROGRAM [FILES [BARS]]  (the package importable,
e.g. from build/release/python; at least 5 cores to run on)
"""

from __future__ import annotations

import os
import shutil
import subprocess
import sys
import tempfile
import time
from concurrent.futures import ThreadPoolExecutor
from typing import Callable

import numpy as np
import pandas as pd

import dask
from dask.distributed import Client, LocalCluster, wait

import kdj
import kdj.dask

OUTPUTS = ["K", "D", "J"]


def best_of(runs: int, work: Callable[[], object], settle: Callable[[], None] = lambda: None) -> tuple[float, object]:
    """The fastest of several runs, in seconds (the least disturbed), and
    what the work gave; `settle` runs before each, off the clock."""
    times = []
    result = None
    for _ in range(runs):
        settle()
        start = time.perf_counter()
        result = work()
        times.append(time.perf_counter() - start)
    return min(times), result


def scheduler_tasks(dask_scheduler) -> int:
    return len(dask_scheduler.tasks)


def forgotten(client: Client, kept: int) -> Callable[[], None]:
    """Waits until the scheduler holds no more than the `kept` tasks it held
    before the runs (those of a persisted frame): a run of the same graph
    would otherwise be handed the last run's results, computing nothing."""

    def settle() -> None:
        deadline = time.monotonic() + 10
        while client.run_on_scheduler(scheduler_tasks) > kept and time.monotonic() < deadline:
            time.sleep(0.01)

    return settle


def hold_to(core: int) -> None:
    """Every thread of this process, and so every thread it starts, on one
    core: the reader then reads on one thread, as on a machine of one core."""
    for thread in os.listdir("/proc/self/task"):
        try:
            os.sched_setaffinity(int(thread), {core})
        except ProcessLookupError:
            pass  # a thread that has ended since


def write_files(program: str, folder: str, files: int, bars: int) -> None:
    def write(number: int) -> None:
        path = os.path.join(folder, f"S{number:03d}.csv")
        subprocess.run([program, "sample", "--bars", str(bars), "--interval", "1m", "--seed", str(number + 1),
                        "--out", path], check=True)

    with ThreadPoolExecutor(8) as pool:
        list(pool.map(write, range(files)))


def last_values(bars: pd.DataFrame) -> np.ndarray:
    """The last K, D and J of one symbol's bars, as one process asks them of
    kdj.frame."""
    return kdj.frame(bars).iloc[-1].to_numpy()


def one_process_from_files(folder: str) -> pd.DataFrame:
    last = {}
    for name in sorted(os.listdir(folder)):
        last[os.path.splitext(name)[0]] = last_values(kdj.read_prices(os.path.join(folder, name)))
    return pd.DataFrame.from_dict(last, orient="index", columns=OUTPUTS)


def one_process_in_memory(frames: dict[str, pd.DataFrame]) -> pd.DataFrame:
    last = {symbol: last_values(bars) for symbol, bars in frames.items()}
    return pd.DataFrame.from_dict(last, orient="index", columns=OUTPUTS)


def one_process_in_memory_timed(folder: str) -> tuple[float, pd.DataFrame]:
    frames = {os.path.splitext(name)[0]: kdj.read_prices(os.path.join(folder, name))
              for name in sorted(os.listdir(folder))}
    return best_of(3, lambda: one_process_in_memory(frames))


def on_cluster(
    workers: int, cores: list[int], folder: str, expected: pd.DataFrame, expected_memory: pd.DataFrame
) -> tuple[float, float, float]:
    """The screen's time from the files, from the cluster's memory, and from
    its memory with the symbol a column (partitions without divisions, each
    holding one symbol, as dd.read_csv reads a file a symbol), on a cluster
    of `workers` processes of one thread, each held to one of `cores`."""
    with LocalCluster(n_workers=workers, threads_per_worker=1, processes=True,
                      dashboard_address=None) as cluster, Client(cluster) as client:
        for core, address in zip(cores, sorted(client.scheduler_info()["workers"])):
            client.run(hold_to, core, workers=[address])
        # The plug-in loaded in every worker before the clock.
        same_bits(screen(kdj.dask.read_prices(folder)), expected)
        from_files, screened = best_of(3, lambda: screen(kdj.dask.read_prices(folder)), forgotten(client, 0))
        same_bits(screened, expected)
        in_memory = client.persist(kdj.dask.read_prices(folder))
        wait(in_memory)
        # A persisted partition is more than one task of the scheduler's.
        persisted = client.run_on_scheduler(scheduler_tasks)
        from_memory, screened = best_of(3, lambda: screen(in_memory), forgotten(client, persisted))
        same_bits(screened, expected_memory)
        columned = client.persist(in_memory.reset_index().clear_divisions())
        wait(columned)
        persisted = client.run_on_scheduler(scheduler_tasks)
        from_columns, screened = best_of(3, lambda: screen_columns(columned), forgotten(client, persisted))
        same_bits(screened, expected_memory)
    return from_files, from_memory, from_columns


def screen(prices) -> pd.DataFrame:
    """Each symbol's last values, where its partition is."""
    return kdj.dask.latest(prices)[OUTPUTS].compute()


def screen_columns(prices) -> pd.DataFrame:
    """Each symbol's last values of a frame whose symbol is a column."""
    return kdj.dask.latest(prices).compute().set_index("symbol")[OUTPUTS]


def same_bits(screened: pd.DataFrame, expected: pd.DataFrame) -> None:
    screened = screened.sort_index()
    assert list(screened.index) == list(expected.index), "the cluster screened other symbols"
    assert (screened.to_numpy().view(np.uint64) == expected.to_numpy().view(np.uint64)).all(), (
        "the cluster's last values differ from one process's"
    )


def main() -> None:
    program = sys.argv[1]
    files = int(sys.argv[2]) if len(sys.argv) > 2 else 32
    bars = int(sys.argv[3]) if len(sys.argv) > 3 else 250_000
    cores = sorted(os.sched_getaffinity(0))
    if len(cores) < 5:
        sys.exit(f"bench_dask.py: {len(cores)} cores to run on; the benchmark holds 4 workers and itself to one each")
    folder = tempfile.mkdtemp(prefix="kdj-dask-bench-")
    try:
        write_files(program, folder, files, bars)
        # This process, the client and the baseline, on the first core; the
        # workers on the next ones.
        hold_to(cores[0])
        last_values(kdj.read_prices(os.path.join(folder, sorted(os.listdir(folder))[0])))
        baseline_files, expected = best_of(3, lambda: one_process_from_files(folder))
        baseline_memory, expected_memory = one_process_in_memory_timed(folder)
        measured = {workers: on_cluster(workers, cores[1:], folder, expected, expected_memory) for workers in (1, 4)}
    finally:
        shutil.rmtree(folder)

    print(f"| {files} files of {bars:,} one-minute bars, each symbol's last K, D and J | from the files "
          "| already in memory | in memory, the symbol a column |")
    print("| --- | --- | --- | --- |")
    print(f"| one process, file by file (kdj.read_prices, kdj.frame) | {baseline_files * 1e3:.0f} ms "
          f"| {baseline_memory * 1e3:.0f} ms | {baseline_memory * 1e3:.0f} ms |")
    for workers, times in measured.items():
        print(f"| kdj.dask on {workers} worker{'s' if workers > 1 else ''} | "
              + " | ".join(f"{seconds * 1e3:.0f} ms" for seconds in times) + " |")
    one, four = measured[1], measured[4]
    baselines = (baseline_files, baseline_memory, baseline_memory)
    print("| 1 worker against one process | "
          + " | ".join(f"{worker / baseline:.2f} x" for worker, baseline in zip(one, baselines)) + " |")
    print("| 4 workers faster than 1 | " + " | ".join(f"{slow / fast:.2f} x" for slow, fast in zip(one, four)) + " |")


if __name__ == "__main__":
    dask.config.set({"distributed.logging.distributed": "error"})
    main()
