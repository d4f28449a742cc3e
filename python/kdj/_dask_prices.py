"""A folder of price files read into a Dask DataFrame indexed by symbol, each
file read by kdj's reader in a worker."""

from __future__ import annotations

import glob
import inspect
import os
import warnings
from typing import Any, Sequence, Union

import numpy as np
import pandas as pd

import dask
import dask.dataframe as dd

from . import _kdj
from ._prices import read_prices as read_price_file, reader_settings
from ._worker_heap import keep_freed_memory

Paths = Union[str, "os.PathLike[str]", Sequence[Union[str, "os.PathLike[str]"]]]
# One read of a file: its path and the symbol whose rows it takes ("" for all).
Read = tuple[str, str]


def price_files(paths_or_glob: Any) -> list[str]:
    """The files to read: a folder's files (not those whose names start
    with a dot), a glob pattern's matches, or the paths as given; sorted
    where they are found, as given where listed."""
    if isinstance(paths_or_glob, (str, os.PathLike)):
        path = os.fspath(paths_or_glob)
        if os.path.isdir(path):
            names = sorted(name for name in os.listdir(path) if not name.startswith("."))
            files = [os.path.join(path, name) for name in names if os.path.isfile(os.path.join(path, name))]
        elif glob.has_magic(path):
            files = sorted(found for found in glob.glob(path) if os.path.isfile(found))
        else:
            files = [path]
        if not files:
            raise FileNotFoundError(f"paths_or_glob: no price file in or matching {path!r}")
    elif isinstance(paths_or_glob, Sequence) and not isinstance(paths_or_glob, bytes):
        files = []
        for path in paths_or_glob:
            if not isinstance(path, (str, os.PathLike)):
                raise TypeError(f"paths_or_glob must hold paths, not {type(path).__name__}")
            files.append(os.fspath(path))
        if not files:
            raise ValueError("paths_or_glob names no file")
    else:
        raise TypeError(
            f"paths_or_glob must be a folder, a glob pattern or a list of paths, not {type(paths_or_glob).__name__}"
        )
    for path in files:
        # Python's own error for a file that is not there, before any work.
        os.stat(path)
    return files


def _instruments(path: str, options: dict[str, Any]) -> list[str]:
    # All the file's instruments, whatever symbol the options name.
    keep_freed_memory()
    return _kdj.price_file_instruments(os.fsencode(path), *reader_settings(**{**options, "symbol": None}))


def _symbol_reads(files: list[str], instruments: Sequence[list[str]], only: str) -> dict[str, list[Read]]:
    """Each symbol's reads, in the order of the files: a file whose rows name
    no instrument is its name's symbol (AAPL.csv is AAPL's), one that names one
    is that one's, read whole; one of several is read once for each."""
    reads: dict[str, list[Read]] = {}
    for path, named in zip(files, instruments):
        if not named:
            symbol = os.path.splitext(os.path.basename(path))[0]
            if not only or symbol == only:
                reads.setdefault(symbol, []).append((path, ""))
        elif len(named) == 1:
            if not only or named[0] == only:
                reads.setdefault(named[0], []).append((path, ""))
        else:
            for symbol in named:
                if not only or symbol == only:
                    reads.setdefault(symbol, []).append((path, symbol))
    return reads


def _symbol_bars(symbol: str, reads: list[Read], options: dict[str, Any], meta: pd.DataFrame | None) -> pd.DataFrame:
    """One symbol's bars from its files, oldest first, indexed by the symbol,
    the time a column; shaped as `meta` where it is given."""
    keep_freed_memory()
    with warnings.catch_warnings():
        # A worker's warnings reach no caller.
        warnings.simplefilter("ignore")
        pieces = [read_price_file(path, **{**options, "symbol": only or None}) for path, only in reads]
    if meta is None:
        time_name, zone = pieces[0].index.name, pieces[0].index.tz
    else:
        time_name = meta.columns[0]
        zone = meta[time_name].dtype.tz if isinstance(meta[time_name].dtype, pd.DatetimeTZDtype) else None
    for (path, _), piece in zip(reads, pieces):
        if (piece.index.tz is None) != (zone is None):
            raise ValueError(
                f"{path}: its times {'name no zone' if piece.index.tz is None else 'name a zone'}, those of the "
                f"first file {'do' if piece.index.tz is None else 'do not'}: a column holds one kind"
            )
        # The reader's block of prices kept as it is: the time and a volume
        # column added beside it.
        piece.insert(0, time_name, piece.index if zone is None else piece.index.tz_convert(zone))
        if "volume" not in piece:
            piece["volume"] = np.nan
    bars = pieces[0] if len(pieces) == 1 else pd.concat(pieces, ignore_index=True)
    if len(pieces) > 1:
        bars = bars.sort_values(time_name, kind="stable", ignore_index=True)
    bars.index = pd.Index([symbol], dtype=object, name="symbol").repeat(len(bars))
    return bars


def _without_rows(bars: pd.DataFrame) -> pd.DataFrame:
    return bars.iloc[:0]


def _first_symbol(symbol: str, reads: list[Read], options: dict[str, Any]) -> tuple[Any, pd.DataFrame]:
    """The first symbol's partition and the frame's columns, which its bars
    give. On a cluster its bars are read once, in a worker, and stay there as
    the partition; else they are read for the columns and again with the
    rest."""
    bars = dask.delayed(_symbol_bars)(symbol, reads, options, None)
    try:
        from distributed import default_client

        client = default_client()
    except (ImportError, ValueError):
        return bars, dask.compute(bars)[0].iloc[:0]
    read = client.compute(bars)
    return read, client.submit(_without_rows, read).result()


def read_prices(paths_or_glob: Paths, **options: Any) -> dd.DataFrame:
    """Read a folder of price files into a Dask DataFrame, one partition a
    symbol, each file read by ``kdj``'s reader in a worker.

    Each file is read as `kdj.read_prices` reads it, with the same options.
    A file whose rows name no instrument holds the symbol of its name
    (``AAPL.csv`` is ``AAPL``'s); one with an instrument column (symbol,
    ticker, ...) holds those it names, and a file of several is read once
    for each. A symbol found in several files (one a year, say) is one
    partition, its bars in time order.

    Parameters
    ----------
    paths_or_glob : str, os.PathLike or list of them
        A folder (its files, but those whose names start with a dot), a glob
        pattern (``"bars/*.csv"``) or a list of files.
    **options
        The keywords of `kdj.read_prices` (``columns``, ``dayfirst``,
        ``decimal``, ``encoding``, ...), for every file; ``symbol`` takes
        only that symbol's bars.

    Returns
    -------
    dask.dataframe.DataFrame
        Indexed by ``symbol``, with known divisions (the symbols in order,
        one partition each), and columns for the time (``date`` or ``time``,
        as `kdj.read_prices` names its index; in the first file's zone),
        ``open``, ``high``, ``low``, ``close`` and ``volume`` (NaN where a
        file has none); each symbol's bars oldest first. `kdj.dask.frame`
        calculates it where it lies, without a shuffle.

    Raises
    ------
    FileNotFoundError
        A file that is not there, or a folder or pattern without files.
    PriceFileError
        A file the reader refuses, at once where it cannot tell its
        instruments, else where the frame is computed.
    TypeError, ValueError
        Options as `kdj.read_prices` refuses them; times with a zone in one
        file and without in another (where the frame is computed).

    Notes
    -----
    The files' instruments are found at once, in the workers (where a
    ``dask.distributed.Client`` is), and the first symbol's bars are read
    for the frame's columns (on a cluster they stay there as its partition);
    the rest is lazy. Notes of the reader
    (`PriceFileWarning`) stay in the workers.

    Examples
    --------
    >>> import kdj.dask
    >>> prices = kdj.dask.read_prices("bars/")  # doctest: +SKIP
    >>> screen = kdj.dask.latest(prices)[["K", "D", "J"]].compute()  # doctest: +SKIP
    """
    files = price_files(paths_or_glob)
    # Checked here, as kdj.read_prices checks them, before any work.
    for name in options:
        if name not in inspect.signature(reader_settings).parameters:
            raise TypeError(f"read_prices() got an unexpected keyword argument {name!r}")
    only = reader_settings(**options).symbol
    instruments = dask.compute(*[dask.delayed(_instruments)(path, options) for path in files])
    reads = _symbol_reads(files, instruments, only)
    if not reads:
        raise ValueError(f"symbol: no file holds {only!r}")
    symbols = sorted(reads)
    first, meta = _first_symbol(symbols[0], reads[symbols[0]], options)
    parts = [first] + [dask.delayed(_symbol_bars)(name, reads[name], options, meta) for name in symbols[1:]]
    return dd.from_delayed(parts, meta=meta, divisions=(*symbols, symbols[-1]), verify_meta=False)
