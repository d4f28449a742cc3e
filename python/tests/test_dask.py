from __future__ import annotations

import warnings

import numpy as np
import pandas as pd
import pytest

import dask.dataframe as dd
from dask.distributed import Client, LocalCluster

import kdj
import kdj.dask
from conftest import assert_same_bits


@pytest.fixture(scope="module")
def client():
    with LocalCluster(n_workers=2, threads_per_worker=1, processes=True, dashboard_address=None) as cluster:
        with Client(cluster) as client:
            yield client


def market(sample: pd.DataFrame) -> pd.DataFrame:
    """Three symbols' bars, mixed and out of time order, indexed by time."""
    symbols = []
    for number, symbol in enumerate(["AAA", "BBB", "CCC"]):
        bars = sample.iloc[number * 50 :].copy() * (1.0 + number)
        symbols.append(bars.assign(symbol=symbol))
    mixed = pd.concat(symbols)
    order = np.random.default_rng(7).permutation(len(mixed))
    return mixed.iloc[order]


def serial(bars: pd.DataFrame, **lengths) -> pd.DataFrame:
    """Each symbol's bars in time order through kdj.frame, back in the input's order."""
    rows = bars.reset_index().rename_axis("position")
    values = pd.DataFrame(index=rows.index, columns=list("KDJ"), dtype=np.float64)
    for _, group in rows.groupby("symbol"):
        ordered = group.sort_values("date", kind="stable")
        values.loc[ordered.index] = kdj.frame(ordered.set_index("date"), **lengths).to_numpy()
    return bars.assign(**{name: values[name].to_numpy() for name in "KDJ"})


@pytest.mark.parametrize("partitions", [1, 7])
def test_a_cluster_calculates_what_one_process_does(client, sample, partitions):
    assert len(client.scheduler_info()["workers"]) == 2
    bars = market(sample)
    ddf = dd.from_pandas(bars, npartitions=partitions, sort=False)
    result = kdj.dask.frame(ddf, by="symbol", n=9, m1=2, m2=4)
    assert result.npartitions == partitions
    computed = result.compute()
    expected = serial(bars, n=9, m1=2, m2=4)
    pd.testing.assert_frame_equal(computed, expected, check_exact=True)
    assert (computed[list("KDJ")].to_numpy().view(np.uint64) == expected[list("KDJ")].to_numpy().view(np.uint64)).all()


def test_a_time_column_orders_the_bars(client, sample):
    bars = market(sample).reset_index()
    ddf = dd.from_pandas(bars, npartitions=3, sort=False)
    computed = kdj.dask.frame(ddf, time="date").compute()
    expected = serial(bars.set_index("date")).reset_index()
    pd.testing.assert_frame_equal(computed, expected, check_exact=True)


def test_a_length_not_whole_warns_once_where_the_frame_is_asked_for(client, sample):
    bars = market(sample)
    ddf = dd.from_pandas(bars, npartitions=3, sort=False)
    with pytest.warns(kdj.LengthWarning) as caught:
        result = kdj.dask.frame(ddf, m2=2.5)
    assert [str(warning.message) for warning in caught] == [
        "M2 2.5 is not a whole number of at least 1: the plug-in sums K over 2 bars, then divides by M2 as it "
        "stands, so D is not an average of K (J with it)"
    ]
    assert caught[0].filename == __file__
    with warnings.catch_warnings():
        warnings.simplefilter("ignore", kdj.LengthWarning)
        expected = serial(bars, m2=2.5)
    pd.testing.assert_frame_equal(result.compute(), expected, check_exact=True)


def test_bad_arguments_are_refused_before_anything_runs(sample):
    ddf = dd.from_pandas(market(sample), npartitions=2, sort=False)
    with pytest.raises(ValueError, match="by: ddf has no column or index 'ticker'"):
        kdj.dask.frame(ddf, by="ticker")
    with pytest.raises(ValueError, match="time: ddf has no column 'when'"):
        kdj.dask.frame(ddf, time="when")
    with pytest.raises(ValueError, match="n must be a finite number"):
        kdj.dask.frame(ddf, n=float("nan"))
    with pytest.raises(ValueError, match="ddf has no close column"):
        kdj.dask.frame(ddf.drop(columns="close"))
    with pytest.raises(TypeError, match="ddf's column 'low' must hold numbers, not object"):
        kdj.dask.frame(ddf.assign(low="1.0"))
    with pytest.raises(TypeError, match="ddf must be a dask DataFrame, not DataFrame"):
        kdj.dask.frame(market(sample))


def test_empty_partitions_keep_their_place(client, sample):
    bars = market(sample).assign(row=lambda frame: np.arange(len(frame)))
    ddf = dd.from_pandas(bars, npartitions=6, sort=False)
    kept = ddf[(ddf.row < 100) | (ddf.row > 700)]
    assert 0 in kept.map_partitions(len).compute().tolist()
    result = kdj.dask.frame(kept)
    pd.testing.assert_frame_equal(result.compute(), serial(kept.compute()), check_exact=True)
    nothing = kdj.dask.frame(ddf[ddf.row < 0]).compute()
    assert nothing.empty and list(nothing.columns[-3:]) == list("KDJ")


def test_rows_without_a_symbol_get_nan(client, sample):
    bars = market(sample)
    bars.iloc[[5, 50, 500], bars.columns.get_loc("symbol")] = None
    result = kdj.dask.frame(dd.from_pandas(bars, npartitions=4, sort=False)).compute()
    unnamed = bars["symbol"].isna().to_numpy()
    assert result.loc[unnamed, ["K", "D", "J"]].isna().all().all()
    expected = serial(bars[~unnamed])
    pd.testing.assert_frame_equal(result[~unnamed], expected, check_exact=True)


def symbol_values(bars: pd.DataFrame, **options) -> pd.DataFrame:
    """kdj.frame on one symbol's bars, as one process calculates them."""
    return kdj.frame(bars, **options)


def calculated_where_they_lie(ddf: dd.DataFrame, result: dd.DataFrame, task: str = "_partition_kdj") -> bool:
    """Whether kdj.dask.frame (or latest, whose task is given) added one task
    a partition and nothing else: no shuffle."""
    added = set(result.dask.layers) - set(ddf.dask.layers)
    return len(added) == 1 and added.pop().startswith(task)


@pytest.fixture(scope="module")
def price_folder(tmp_path_factory, sample):
    """Files as a market's come: one symbol a file named by it, a file of two
    symbols told apart by a column, and a symbol's two years in two files."""
    folder = tmp_path_factory.mktemp("prices")
    sample.iloc[:300].to_csv(folder / "AAA.csv")
    (sample.iloc[300:] * 2.0).to_csv(folder / "CCC-2024.csv")
    both = pd.concat([sample.iloc[:200].assign(ticker="BBB"), (sample.iloc[:250] * 3.0).assign(ticker="DDD")])
    both.sort_index(kind="stable").to_csv(folder / "two.csv")
    sample.iloc[:400].to_csv(folder / "EEE.csv")
    (sample.iloc[400:] * 1.5).to_csv(folder / "EEE-later.csv")
    return folder


def test_a_folder_is_read_one_partition_a_symbol(client, price_folder):
    prices = kdj.dask.read_prices(price_folder)
    assert prices.known_divisions and prices.divisions == ("AAA", "BBB", "CCC-2024", "DDD", "EEE", "EEE-later", "EEE-later")
    assert prices.npartitions == 6
    read = prices.compute()
    assert list(read.columns) == ["date", "open", "high", "low", "close", "volume"]
    for symbol, path, only in [("AAA", "AAA.csv", None), ("BBB", "two.csv", "BBB"), ("DDD", "two.csv", "DDD")]:
        expected = kdj.read_prices(price_folder / path, symbol=only)
        assert (read.loc[symbol, "close"].to_numpy() == expected["close"].to_numpy()).all()
        assert (read.loc[symbol, "date"].to_numpy() == expected.index.to_numpy()).all()


def test_a_symbol_in_several_files_is_one_partition_in_time_order(client, tmp_path, sample):
    sample.iloc[300:].to_csv(tmp_path / "X-2024.csv")
    sample.iloc[:300].assign(symbol="X").to_csv(tmp_path / "X-2023.csv")
    sample.iloc[300:].assign(symbol="X").to_csv(tmp_path / "X-2024.csv")
    prices = kdj.dask.read_prices(str(tmp_path / "X-*.csv"))
    assert prices.npartitions == 1 and prices.divisions == ("X", "X")
    values = kdj.dask.frame(prices).compute()
    assert_same_bits(values["K"].to_numpy(), symbol_values(sample)["K"].to_numpy())


def test_read_folders_are_calculated_where_they_lie(client, price_folder):
    prices = kdj.dask.read_prices(price_folder)
    result = kdj.dask.frame(prices, n=9, m1=2, m2=4)
    assert calculated_where_they_lie(prices, result)
    computed = result.compute()
    for symbol in ["AAA", "BBB", "DDD", "EEE"]:
        bars = computed.loc[symbol].set_index("date")
        expected = symbol_values(bars[["high", "low", "close"]], n=9, m1=2, m2=4)
        assert_same_bits(bars[list("KDJ")].to_numpy(), expected.to_numpy())


@pytest.mark.parametrize("known", [True, False], ids=["known divisions", "unknown divisions"])
def test_a_frame_indexed_by_symbol_equals_the_serial_run(client, sample, known):
    bars = market(sample).reset_index()
    indexed = dd.from_pandas(bars, npartitions=4, sort=False).set_index("symbol")
    if not known:
        indexed = indexed.clear_divisions()
    result = kdj.dask.frame(indexed, time="date")
    # Without divisions, the partitions' symbols show each symbol in one.
    assert calculated_where_they_lie(indexed, result)
    computed = result.compute().reset_index()
    expected = serial(bars.set_index("date")).reset_index()
    merged = computed.merge(expected, on=["symbol", "date"], suffixes=("", "_serial"))
    assert len(merged) == len(bars)
    for name in "KDJ":
        assert_same_bits(merged[name].to_numpy(), merged[name + "_serial"].to_numpy())


def a_file_a_symbol(sample: pd.DataFrame) -> dd.DataFrame:
    """Each symbol's bars a partition, the symbol a column, divisions unknown:
    as ``dd.read_csv`` reads a file a symbol."""
    parts = [dd.from_pandas(bars, npartitions=1, sort=False) for _, bars in market(sample).groupby("symbol")]
    return dd.concat(parts).clear_divisions()


def test_partitions_that_hold_their_symbols_whole_are_calculated_where_they_lie(client, sample):
    files = a_file_a_symbol(sample)
    result = kdj.dask.frame(files, n=9)
    assert calculated_where_they_lie(files, result)
    pd.testing.assert_frame_equal(result.compute(), serial(files.compute(), n=9), check_exact=True)
    mixed = dd.from_pandas(market(sample), npartitions=3, sort=False)
    assert not calculated_where_they_lie(mixed, kdj.dask.frame(mixed))


def test_nan_prices_are_left_out_in_the_workers_too(client, sample):
    bars = market(sample)
    bars.iloc[[3, 30, 300], bars.columns.get_loc("low")] = np.nan
    ddf = dd.from_pandas(bars, npartitions=3, sort=False)
    computed = kdj.dask.frame(ddf).compute()
    with warnings.catch_warnings():
        warnings.simplefilter("ignore", kdj.MissingPriceWarning)
        expected = serial(bars)
    pd.testing.assert_frame_equal(computed, expected, check_exact=True)
    assert computed["K"].isna().sum() == 3
    with pytest.raises(ValueError, match="NaN prices in low"):
        kdj.dask.frame(ddf, missing="raise").compute()


def newest_of_frame(values: pd.DataFrame, options: dict) -> pd.DataFrame:
    """Each symbol's newest row of kdj.dask.frame's computed result, in its
    order: the last in time order, of equal times the last in the rows'."""
    indexed = "symbol" not in values.columns
    symbols = values.index.to_numpy() if indexed else values["symbol"].to_numpy()
    if "time" in options:
        times = values[options["time"]].to_numpy()
    else:
        times = np.arange(len(values)) if indexed else values.index.to_numpy()
    positions = np.arange(len(values))
    order = np.lexsort((positions, times))
    newest = pd.Series(positions[order]).groupby(symbols[order]).last()
    return values.iloc[np.sort(newest.to_numpy())]


def without_some_symbols(sample: pd.DataFrame) -> pd.DataFrame:
    bars = market(sample)
    bars.iloc[[5, 50, 500], bars.columns.get_loc("symbol")] = None
    return bars


def newest_close_missing(sample: pd.DataFrame) -> pd.DataFrame:
    bars = market(sample)
    rows = np.flatnonzero(bars["symbol"].to_numpy() == "AAA")
    bars.iloc[rows[np.argmax(bars.index[rows])], bars.columns.get_loc("close")] = np.nan
    return bars


def some_partitions_empty(sample: pd.DataFrame) -> dd.DataFrame:
    ddf = dd.from_pandas(market(sample).assign(row=lambda frame: np.arange(len(frame))), npartitions=6, sort=False)
    return ddf[(ddf.row < 100) | (ddf.row > 700)]


@pytest.mark.parametrize(
    "bars, options, in_place",
    [
        (lambda sample, folder: dd.from_pandas(market(sample), npartitions=1, sort=False), {}, True),
        (lambda sample, folder: dd.from_pandas(market(sample), npartitions=7, sort=False), {"n": 9, "m2": 4}, False),
        (lambda sample, folder: dd.from_pandas(market(sample).reset_index(), npartitions=3, sort=False),
         {"time": "date"}, False),
        (lambda sample, folder: dd.from_pandas(without_some_symbols(sample), npartitions=4, sort=False), {}, False),
        (lambda sample, folder: some_partitions_empty(sample), {}, False),
        (lambda sample, folder: some_partitions_empty(sample).pipe(lambda ddf: ddf[ddf.row < 0]), {}, True),
        (lambda sample, folder: a_file_a_symbol(sample), {}, True),
        (lambda sample, folder: dd.from_pandas(market(sample).reset_index(), npartitions=4, sort=False)
         .set_index("symbol"), {"time": "date"}, True),
        (lambda sample, folder: kdj.dask.read_prices(folder), {"m1": 2}, True),
    ],
    ids=["one partition", "seven partitions", "a time column", "rows without a symbol",
         "empty partitions", "no rows", "a file a symbol", "indexed by symbol", "a folder read"],
)
def test_latest_is_each_symbols_newest_row_of_the_frame(client, sample, price_folder, bars, options, in_place):
    ddf = bars(sample, price_folder)
    latest = kdj.dask.latest(ddf, **options)
    assert calculated_where_they_lie(ddf, latest, "_partition_newest") == in_place
    computed = latest.compute()
    expected = newest_of_frame(kdj.dask.frame(ddf, **options).compute(), options)
    pd.testing.assert_frame_equal(computed, expected, check_exact=True)
    assert_same_bits(computed[list("KDJ")].to_numpy(), expected[list("KDJ")].to_numpy())


@pytest.mark.parametrize("calculation", [kdj.dask.frame, kdj.dask.latest], ids=["frame", "latest"])
def test_the_plugin_in_the_workers_gives_the_kernels_bits(client, sample, price_folder, calculation):
    for ddf in (kdj.dask.read_prices(price_folder), dd.from_pandas(market(sample), npartitions=3, sort=False)):
        through_the_host = calculation(ddf, n=9, plugin=kdj.installed_plugin()).compute()
        pd.testing.assert_frame_equal(through_the_host, calculation(ddf, n=9).compute(), check_exact=True)


def test_a_newest_bar_left_out_has_no_values(client, sample):
    screen = kdj.dask.latest(dd.from_pandas(newest_close_missing(sample), npartitions=2, sort=False)).compute()
    by_symbol = screen.set_index("symbol")
    assert by_symbol.loc["AAA", list("KDJ")].isna().all()
    assert by_symbol.loc[["BBB", "CCC"], list("KDJ")].notna().all().all()


@pytest.mark.parametrize(
    "paths, error, message",
    [
        ([], ValueError, "paths_or_glob names no file"),
        ("no-such-folder/*.csv", FileNotFoundError, "no price file in or matching"),
        (42, TypeError, "paths_or_glob must be a folder, a glob pattern or a list of paths, not int"),
    ],
)
def test_a_reading_that_finds_nothing_is_refused(tmp_path, paths, error, message):
    with pytest.raises(error, match=message):
        kdj.dask.read_prices(paths)


def test_read_prices_takes_the_options_of_kdj_read_prices(client, price_folder):
    with pytest.raises(TypeError, match="dayfirst must be True or False"):
        kdj.dask.read_prices(price_folder, dayfirst="yes")
    with pytest.raises(TypeError, match="unexpected keyword argument 'sep'"):
        kdj.dask.read_prices(price_folder, sep=";")
    only = kdj.dask.read_prices(price_folder, symbol="DDD")
    assert only.divisions == ("DDD", "DDD")
    assert len(only.compute()) == 250
