"""A price file read by kdj's own reader into a DataFrame of bars."""

from __future__ import annotations

import codecs
import datetime
import io
import os
import stat
import warnings
from typing import IO, Any, NamedTuple, Sequence, Union

import numpy as np
import pandas as pd

from . import _kdj

PriceFileError = _kdj.PriceFileError
PriceFileError.__module__ = "kdj"

FilePath = Union[str, bytes, "os.PathLike[str]", "os.PathLike[bytes]"]

# The instants a pandas index holds, in milliseconds.
_EARLIEST = pd.Timestamp.min.value // 10**6 + 1
_LATEST = pd.Timestamp.max.value // 10**6


class PriceFileWarning(UserWarning):
    """A note of the price reader: how a file was read (a decimal mark or a
    day order it had to guess, rows it skipped) or bars a trader would not
    expect; the bars are read all the same."""


# The name in messages of a file object that has none.
_STREAM_NAME = "<stream>"


def _is_path(path: Any) -> bool:
    return isinstance(path, (str, bytes, os.PathLike))


def _name_of(source: Any) -> bytes:
    """A file object's name in messages: its own (an open file's path), else
    _STREAM_NAME."""
    name = getattr(source, "name", None)
    return os.fsencode(name) if _is_path(name) else os.fsencode(_STREAM_NAME)


def _modified_of(source: Any) -> int | None:
    """The modification time, in milliseconds since 1970, of the file behind a
    file object opened on one (the reader's bound on times such a file may
    hold, as for a path); None for another stream."""
    try:
        status = os.fstat(source.fileno())
    except (AttributeError, OSError, ValueError, io.UnsupportedOperation):
        return None
    return status.st_mtime_ns // 1_000_000 if stat.S_ISREG(status.st_mode) else None


def _contents_of(source: Any, encoding: str | None) -> bytes:
    """What a file object holds, as the reader takes it: a binary one's bytes
    as they are, so that the encoding rules apply to them; a text one's text
    in UTF-8, the characters that its errors="surrogateescape" kept as bytes
    back as those bytes."""
    contents = source.read()
    if isinstance(contents, str):
        if encoding is not None:
            raise ValueError(
                "encoding: a text file object's text is decoded already; give its bytes (a file opened with "
                "\"rb\") to name their encoding"
            )
        return contents.encode("utf-8", "surrogateescape")
    if isinstance(contents, (bytes, bytearray, memoryview)):
        return bytes(contents)
    raise TypeError(f"the file object's read() gave {type(contents).__name__}, not bytes or str")


def _column_list(columns: Any) -> str | None:
    """The list as the reader takes it: names separated by commas, "-" for a
    column to ignore."""
    if columns is None or isinstance(columns, str):
        return columns
    if not isinstance(columns, Sequence):
        raise TypeError(f"columns must be a list of column names, not {type(columns).__name__}")
    names = []
    for name in columns:
        if name is None:
            name = "-"
        if not isinstance(name, str):
            raise TypeError(f"columns must hold names (or None for a column to ignore), not {type(name).__name__}")
        if "," in name:
            raise ValueError(f"columns: {name!r} is one name, without a comma")
        names.append(name)
    return ",".join(names)


def _encoding_name(encoding: Any) -> str:
    """The name the reader converts from: as given, else Python's own name
    for that encoding (latin-1 as iso8859-1, utf_8 as utf-8)."""
    if encoding is None:
        return ""
    if not isinstance(encoding, str):
        raise TypeError(f"encoding must be the name of an encoding, not {type(encoding).__name__}")
    if encoding and _kdj.knows_encoding(encoding):
        return encoding
    try:
        python_name = codecs.lookup(encoding).name
    except LookupError:
        python_name = ""
    if python_name and _kdj.knows_encoding(python_name):
        return python_name
    shown = _kdj.quoted_excerpt(encoding.encode("utf-8", "surrogateescape"))
    raise ValueError(f"encoding: {shown} is not an encoding kdj knows")


def _time_index(path: str, times: np.ndarray, zones: np.ndarray, intraday: bool) -> pd.DatetimeIndex:
    """The bars' times as kdj writes them: on the file's clock, with the zone
    the file names, or naive where it names none; in UTC where its rows name
    several (a DatetimeIndex has one zone)."""
    if times.size and not (_EARLIEST <= times.min() and times.max() <= _LATEST):
        outside = times[(times < _EARLIEST) | (times > _LATEST)][0]
        raise pd.errors.OutOfBoundsDatetime(
            f"{path}: the time {np.datetime64(int(outside), 'ms')} (UTC) is outside what a pandas index holds "
            f"({pd.Timestamp.min} to {pd.Timestamp.max})"
        )
    instants = times.astype("datetime64[ms]").astype("datetime64[ns]")
    index = pd.DatetimeIndex(instants, name="time" if intraday else "date")
    if not zones.size:
        return index
    first, last = int(zones.min()), int(zones.max())
    if first == last == _kdj.NO_ZONE:
        return index
    index = index.tz_localize("UTC")
    if first == last and first != _kdj.UTC_ZONE:
        return index.tz_convert(datetime.timezone(datetime.timedelta(minutes=first)))
    return index


def _note_text(note: str) -> str:
    """A note as a warning says it: without kdj's "note: " or "warning: "."""
    for mark in ("note: ", "warning: "):
        if note.startswith(mark):
            return note[len(mark) :]
    return note


class ReaderSettings(NamedTuple):
    """The reader's settings, checked, as its bindings take them after the
    file."""

    columns: str | None  # the column list, names separated by commas
    dayfirst: bool
    yearfirst: bool
    decimal: str | None
    encoding: str  # the encoding's name for the reader, "" for UTF-8
    symbol: str  # "" for all rows
    notation: str | None


def reader_settings(
    columns: Any = None,
    dayfirst: Any = False,
    yearfirst: Any = False,
    decimal: Any = None,
    encoding: Any = None,
    symbol: Any = None,
    notation: Any = None,
) -> ReaderSettings:
    """read_prices' keywords checked, as the reader takes them."""
    column_list = _column_list(columns)
    if not isinstance(dayfirst, (bool, np.bool_)):
        raise TypeError(f"dayfirst must be True or False, not {type(dayfirst).__name__}")
    if not isinstance(yearfirst, (bool, np.bool_)):
        raise TypeError(f"yearfirst must be True or False, not {type(yearfirst).__name__}")
    if decimal is not None and not isinstance(decimal, str):
        raise TypeError(f"decimal must be \".\" or \",\", not {type(decimal).__name__}")
    if notation is not None and not isinstance(notation, str):
        raise TypeError(f"notation must be \"decimal\" or \"32nds\", not {type(notation).__name__}")
    if symbol is not None and not isinstance(symbol, str):
        raise TypeError(f"symbol must be the text of an instrument, not {type(symbol).__name__}")
    if symbol == "":
        raise ValueError("symbol must name an instrument, not be empty")
    return ReaderSettings(
        column_list, bool(dayfirst), bool(yearfirst), decimal, _encoding_name(encoding), symbol or "", notation
    )


def read_prices(
    path: FilePath | IO[bytes] | IO[str],
    *,
    columns: str | Sequence[str | None] | None = None,
    dayfirst: bool = False,
    yearfirst: bool = False,
    decimal: str | None = None,
    encoding: str | None = None,
    symbol: str | None = None,
    notation: str | None = None,
) -> pd.DataFrame:
    """Read a price file as ``kdj`` reads it, into a DataFrame of bars.

    Any price file that ``kdj run`` reads: CSV separated by commas,
    semicolons, tabs or bars, with a header in English or in one of the
    languages of price exports (or none, with `columns`), dates and times in
    their many forms, a decimal point or comma, UTF-8, UTF-16 or another
    encoding, newest first or oldest first. The options are those of kdj's
    command line. The prices are the very doubles ``kdj`` reads, so
    ``kdj.frame(kdj.read_prices(path))`` equals the table of
    ``kdj run path``, bit for bit. The file is read without the GIL (a file
    object's ``read()``, which is Python's, with it), and Ctrl-C stops the
    reading within some tens of milliseconds with ``KeyboardInterrupt``.

    Parameters
    ----------
    path : str, bytes, os.PathLike or file object
        The price file, or an object with a ``read()`` method, as
        ``pandas.read_csv`` takes one: an open file, ``io.BytesIO``,
        ``io.StringIO``. A binary one's bytes are read as a file's are
        (`encoding` names theirs); a text one's text is decoded already,
        and `encoding` is refused with it. Messages name it by its
        ``name`` (an open file's path), else ``<stream>``.
    columns : str or list of str, optional
        The file's columns in order, for a file without a header or with
        names the reader does not know: ``date``, ``time``, ``timestamp``,
        ``open``, ``high``, ``low``, ``close``, ``volume``, ``symbol``, and
        ``"-"`` or None for one to ignore; a list, or one text separated by
        commas as ``--columns`` takes it.
    dayfirst : bool, default False
        Dates such as 03/04/2024 put the day first. Without it, as the
        file's dates show, else month first with a `PriceFileWarning`.
    yearfirst : bool, default False
        Dates of three two-digit numbers such as 24-01-05 put the year
        first (yy-mm-dd), before `dayfirst`. Without it, as the file's dates
        show, with a `PriceFileWarning` where both readings fit them.
    decimal : {".", ","}, optional
        The decimal mark of the file's numbers. Without it, as the numbers
        show, else the comma in files separated by semicolons and the point
        in others, with a `PriceFileWarning`.
    encoding : str, optional
        The file's encoding when it is neither UTF-8 nor UTF-16 (which are
        read as they are), such as ``"windows-1252"``, ``"latin-1"`` or
        ``"gbk"``.
    symbol : str, optional
        Only the rows of this instrument, for a file that holds the rows of
        several (a column such as symbol or ticker names each row's).
    notation : {"decimal", "32nds"}, optional
        How the file writes its prices: decimal numbers, or points and
        32nds as bond markets quote them (``110-17+``, ``110'175``).
        Without it, as the prices show; a file whose prices read both ways
        (``110'175`` as 110 and 17.5/32 or as 110,175) is refused.

    Returns
    -------
    pandas.DataFrame
        One row per bar, oldest first, indexed by time (``date`` for a file
        of whole days, ``time`` for one with times of day): naive where the
        file names no zone; on the file's own clock with its offset where
        every row names the same one (``09:30-05:00``); in UTC where the
        rows name ``Z``, or several offsets, or where the times are epoch
        numbers. Columns ``high``, ``low``, ``close`` and, where the file
        has them, ``open`` before them and ``volume`` after them (float64,
        NaN where a row has none): like a volume, an open the file lacks is
        no column, since K, D and J need none.

    Warns
    -----
    PriceFileWarning
        One for each note of the reader, in kdj's words but for the
        settings it names, worded as this function's keywords
        (``dayfirst=True``, ``decimal="."``): a decimal mark or
        a day order it had to guess, rows it dropped or skipped, bars a
        trader would not expect (a high below the low, say).

    Raises
    ------
    PriceFileError
        The file cannot be read as prices: kdj's own message, its settings
        worded as this function's keywords, which names
        the file, the line and the column of the fault (a ValueError).
    FileNotFoundError
        There is no such file.
    TypeError, ValueError
        An option that is not of its kind or not one the reader takes,
        named in the message; a `path` that is neither a path nor a file
        object, or whose ``read()`` gives neither bytes nor str; `encoding`
        with a text file object.

    See Also
    --------
    frame : K, D and J of the bars read.

    Examples
    --------
    >>> import kdj, pathlib, tempfile
    >>> path = pathlib.Path(tempfile.mkdtemp()) / "bars.csv"
    >>> _ = path.write_text("Datum;Eröffnung;Hoch;Tief;Schluss\\n"
    ...                     "02.01.2024;10,5;11,25;10;11\\n03.01.2024;11;12;10,75;11,5\\n")
    >>> kdj.read_prices(path)
                open   high    low  close
    date
    2024-01-02  10.5  11.25  10.00   11.0
    2024-01-03  11.0  12.00  10.75   11.5
    """
    if not _is_path(path) and not callable(getattr(path, "read", None)):
        raise TypeError(f"path must be a path or a file object, not {type(path).__name__}")
    settings = reader_settings(columns, dayfirst, yearfirst, decimal, encoding, symbol, notation)
    if _is_path(path):
        encoded = os.fsencode(path)
        # Python's own error for a file that is not there, as open() gives it.
        os.stat(path)
        read = _kdj.read_prices(encoded, *settings)
    else:
        encoded = _name_of(path)
        modified = _modified_of(path)
        read = _kdj.read_price_bytes(_contents_of(path, encoding), encoded, modified, *settings)
    name = os.fsdecode(encoded)
    for note in read["notes"]:
        warnings.warn(_note_text(note), PriceFileWarning, stacklevel=2)
    names = list(read["columns"])
    index = _time_index(name, read["time"], read["zone"], read["intraday"])
    return pd.DataFrame(read["prices"], index=index, columns=names, copy=False)
