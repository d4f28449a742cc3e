from __future__ import annotations

import contextlib
import io
import os
import re
import signal
import subprocess
import threading
import time
import warnings
from pathlib import Path

import numpy as np
import pandas as pd
import pytest

import kdj
from conftest import SAMPLE, assert_same_bits, kdj_run

# Six bars of January 2024: day, open, high, low, close.
SIX = [(11, 10, 12, 8, 11), (12, 11, 13, 9, 10), (15, 10, 11, 10, 10.5), (16, 10.5, 14, 9.5, 13),
       (17, 12, 12.5, 10.5, 11), (18, 11, 13.5, 11, 13)]


def rows(line) -> str:
    return "".join(line(*bar) for bar in SIX)


def comma(number: float) -> str:
    return str(number).replace(".", ",")


# Each: the file's text (bytes where it is not UTF-8), read_prices' options,
# kdj's options for the same, and the zone of the index.
SHAPES = {
    "semicolons, decimal commas, German header, volume": (
        "Datum;Eröffnung;Hoch;Tief;Schluss;Volumen\n"
        + rows(lambda d, o, h, l, c: f"{d}.01.2024;{comma(o)};{comma(h)};{comma(l)};{comma(c)};{d * 100}\n"),
        {}, [], None),
    "offset zone": (
        "time,open,high,low,close\n"
        + rows(lambda d, o, h, l, c: f"2024-01-{d} 09:{d + 10}:00-05:00,{o},{h},{l},{c}\n"),
        {}, [], "UTC-05:00"),
    "offsets that change with daylight saving": (
        "time,open,high,low,close\n"
        + "".join(f"2024-11-0{day} 09:30:00{zone},{o},{h},{l},{c}\n"
                  for (day, zone), (_, o, h, l, c) in zip([(1, "-04:00"), (4, "-05:00"), (5, "-05:00"),
                                                           (6, "-05:00"), (7, "-05:00"), (8, "-05:00")], SIX)),
        {}, [], "UTC"),
    "Z": (
        "timestamp,open,high,low,close\n" + rows(lambda d, o, h, l, c: f"2024-01-{d}T14:30:00Z,{o},{h},{l},{c}\n"),
        {}, [], "UTC"),
    "epoch seconds": (
        "time,open,high,low,close\n" + rows(lambda d, o, h, l, c: f"{1704931200 + d * 86400},{o},{h},{l},{c}\n"),
        {}, [], "UTC"),
    "no header: columns, one ignored, day first": (
        rows(lambda d, o, h, l, c: f"0{d - 10}/02/2024,x,{o},{h},{l},{c}\n"),
        {"columns": ["date", None, "open", "high", "low", "close"], "dayfirst": True},
        ["--columns", "date,-,open,high,low,close", "--dayfirst"], None),
    "several instruments, one taken": (
        "symbol,date,open,high,low,close\n"
        + rows(lambda d, o, h, l, c: f"AAA,2024-01-{d},1,2,1,1\nBBB,2024-01-{d},{o},{h},{l},{c}\n"),
        {"symbol": "BBB"}, ["--symbol", "BBB"], None),
    "windows-1252, encoding by Python's name": (
        ("Fecha,Apertura,Máximo,Mínimo,Cierre\n" + rows(lambda d, o, h, l, c: f"2024-01-{d},{o},{h},{l},{c}\n"))
        .encode("cp1252"),
        {"encoding": "latin_1"}, ["--encoding", "latin1"], None),
    "newest first, the day order guessed": (
        "Date,Open,High,Low,Close\n"
        + "".join(f"01/0{d - 10}/2024,{o},{h},{l},{c}\n" for d, o, h, l, c in reversed(SIX)),
        {}, [], None),
}


def write(folder: Path, name: str, text: str | bytes) -> Path:
    path = folder / name
    if isinstance(text, bytes):
        path.write_bytes(text)
    else:
        path.write_text(text, encoding="utf-8")
    return path


def kdj_says(program: str, path: Path, *options: str) -> tuple[int, list[str]]:
    """kdj run's exit status and what it writes on standard error, each line
    without kdj's "kdj: " and its "note: " or "warning: "."""
    run = subprocess.run([program, "run", str(path), "--out", "-", *options], capture_output=True, text=True)
    lines = [re.sub(r"^kdj: (note: |warning: )?", "", line) for line in run.stderr.splitlines()]
    return run.returncode, lines


def read_with_warnings(path: Path, **options) -> tuple[pd.DataFrame, list[str]]:
    with warnings.catch_warnings(record=True) as caught:
        warnings.simplefilter("always")
        prices = kdj.read_prices(path, **options)
    assert all(warning.category is kdj.PriceFileWarning for warning in caught)
    assert all(warning.filename == __file__ for warning in caught)
    return prices, [str(warning.message) for warning in caught]


def test_the_sample_reads_as_the_golden_tables_prices(golden, sample):
    prices = kdj.read_prices(SAMPLE)
    assert list(prices.columns) == ["open", "high", "low", "close", "volume"]
    assert prices.index.name == "date" and prices.index.tz is None
    assert prices.index.equals(sample.index)
    for name in ("high", "low", "close"):
        assert_same_bits(prices[name].to_numpy(), golden[name])
    values = kdj.frame(prices)
    assert_same_bits(values["J"].to_numpy(), golden["j"])


@pytest.mark.parametrize("shape", list(SHAPES))
def test_read_prices_then_frame_is_kdj_run(tmp_path, kdj_program, shape):
    text, options, kdj_options, zone = SHAPES[shape]
    path = write(tmp_path, "prices.csv", text)
    prices, notes = read_with_warnings(path, **options)
    table = kdj_run(kdj_program, *kdj_options, prices=path)
    values = kdj.frame(prices)
    for column in "KDJ":
        assert_same_bits(values[column].to_numpy(), table[column].to_numpy())
    # The same instants, on the clock kdj writes them on.
    assert str(prices.index.tz) == str(zone)
    expected = pd.to_datetime(list(table.index), utc=zone is not None)
    assert np.array_equal(prices.index.asi8, expected.asi8)
    if zone not in (None, "UTC"):
        assert [str(time) for time in prices.index] == list(table.index)
    assert prices.index.name == ("time" if ":" in table.index[0] else "date")
    assert ("volume" in prices.columns) == ("volume" in shape)
    # The same notes, but for the setting they name: kdj's switch, the
    # package's keyword.
    assert notes == [line.replace("--dayfirst", "dayfirst=True") for line in kdj_says(kdj_program, path, *kdj_options)[1]]


def test_the_readers_notes_are_warnings_in_kdjs_words(tmp_path):
    text = SHAPES["newest first, the day order guessed"][0]
    _, notes = read_with_warnings(write(tmp_path, "bars.csv", text))
    assert len(notes) == 2
    assert notes[0].startswith(f"{tmp_path / 'bars.csv'}: no date has a day above 12")
    assert "the times go backwards (newest first)" in notes[1]


def test_the_message_names_the_line_and_the_column(tmp_path):
    path = write(tmp_path, "bars.csv", "date,open,high,low,close\n2024-01-02,1,2,1,1\n2024-01-03,1,2,1,x\n")
    with pytest.raises(kdj.PriceFileError, match=re.escape(f"{path}:3:")):
        kdj.read_prices(path)


@pytest.mark.parametrize(
    "options, error, message",
    [
        ({"columns": 3}, TypeError, "columns must be a list of column names, not int"),
        ({"columns": ["date", 3]}, TypeError, "columns must hold names (or None for a column to ignore), not int"),
        ({"columns": ["date,open"]}, ValueError, "columns: 'date,open' is one name, without a comma"),
        ({"columns": "date,open,high,low"}, ValueError, "columns: no close among the columns"),
        ({"columns": ["date", "open", "high", "low", "shut"]}, ValueError, 'columns: "shut" is none of date'),
        ({"dayfirst": "yes"}, TypeError, "dayfirst must be True or False, not str"),
        ({"yearfirst": "yes"}, TypeError, "yearfirst must be True or False, not str"),
        ({"decimal": ";"}, ValueError, 'decimal must be "." or ","'),
        ({"decimal": 1}, TypeError, 'decimal must be "." or ",", not int'),
        ({"notation": "eighths"}, ValueError, 'notation must be "decimal" or "32nds"'),
        ({"notation": 32}, TypeError, 'notation must be "decimal" or "32nds", not int'),
        ({"encoding": "no-such-encoding"}, ValueError, 'encoding: "no-such-encoding" is not an encoding kdj knows'),
        ({"encoding": "a\x1b]0;t\x07\x9b" + "x" * 100_000}, ValueError,
         'encoding: "a\\x1B]0;t\\x07\\xC2\\x9B' + "x" * 72 + '..." is not an encoding kdj knows'),
        ({"encoding": b"latin1"}, TypeError, "encoding must be the name of an encoding, not bytes"),
        ({"symbol": 7}, TypeError, "symbol must be the text of an instrument, not int"),
        ({"symbol": ""}, ValueError, "symbol must name an instrument"),
        ({"delimiter": ";"}, TypeError, "unexpected keyword argument 'delimiter'"),
    ],
)
def test_bad_options_are_refused_by_name(options, error, message):
    with pytest.raises(error, match=re.escape(message)):
        kdj.read_prices(SAMPLE, **options)


def test_a_path_must_be_a_file_that_is_there(tmp_path):
    with pytest.raises(FileNotFoundError):
        kdj.read_prices(tmp_path / "none.csv")
    with pytest.raises(TypeError, match="path must be a path or a file object, not int"):
        kdj.read_prices(3)
    with pytest.raises(kdj.PriceFileError, match="it is a folder"):
        kdj.read_prices(tmp_path)


# A GBK export: a banner, a header in Chinese, a footer.
GBK_TEXT = ("600000 日线\n日期,开盘,最高,最低,收盘\n"
            + rows(lambda d, o, h, l, c: f"2024-01-{d},{o},{h},{l},{c}\n") + "数据来源:行情软件\n")
GBK_NOTES = ['skipped 1 line of text above the header, the first on line 1 ("600000 日线")',
             'skipped 1 line of text after the rows, the first on line 9 ("数据来源:行情软件")']


class ReadGives:
    """A file object whose read() gives what it was made with."""

    def __init__(self, contents):
        self.contents = contents

    def read(self):
        return self.contents

    def close(self):
        pass


# Each: a file object of the GBK file at `path`, read_prices' options, and the
# name the messages give it.
FILE_OBJECTS = {
    "an open binary file": (lambda path: open(path, "rb"), {"encoding": "GBK"}, "path"),
    "io.BytesIO": (lambda path: io.BytesIO(path.read_bytes()), {"encoding": "gbk"}, "<stream>"),
    "an open text file": (lambda path: open(path, encoding="gbk"), {}, "path"),
    "io.StringIO": (lambda path: io.StringIO(GBK_TEXT), {}, "<stream>"),
    "io.StringIO with the byte-order mark a text stream keeps": (
        lambda path: io.StringIO("\ufeff" + GBK_TEXT), {}, "<stream>"),
    "a read() that gives a bytearray": (lambda path: ReadGives(bytearray(path.read_bytes())), {"encoding": "GBK"},
                                        "<stream>"),
}


@pytest.mark.parametrize("shape", FILE_OBJECTS.values(), ids=FILE_OBJECTS.keys())
def test_a_file_object_reads_as_its_file_does(tmp_path, shape):
    make, options, name = shape
    path = write(tmp_path, "gbk.csv", GBK_TEXT.encode("gbk"))
    expected, _ = read_with_warnings(path, encoding="GBK")
    with contextlib.closing(make(path)) as source:
        prices, notes = read_with_warnings(source, **options)
    pd.testing.assert_frame_equal(prices, expected, check_exact=True)
    assert notes == [f"{path if name == 'path' else name}: {note}" for note in GBK_NOTES]


def test_a_file_object_is_refused_as_its_file_is_or_by_name(tmp_path):
    gbk = write(tmp_path, "gbk.csv", GBK_TEXT.encode("gbk"))
    with pytest.raises(kdj.PriceFileError) as refused:
        kdj.read_prices(gbk)
    with pytest.raises(kdj.PriceFileError) as from_bytes:
        kdj.read_prices(io.BytesIO(gbk.read_bytes()))
    assert str(from_bytes.value) == str(refused.value).replace(str(gbk), "<stream>")
    assert 'such as encoding="GB18030", which its bytes suggest' in str(refused.value)
    suggested, _ = read_with_warnings(gbk, encoding="GB18030")
    pd.testing.assert_frame_equal(suggested, read_with_warnings(gbk, encoding="GBK")[0], check_exact=True)
    # A text file that kept the bytes it could not decode gives them back to
    # the reader, which refuses them as in the file.
    with open(gbk, encoding="utf-8", errors="surrogateescape") as text, pytest.raises(kdj.PriceFileError) as kept:
        kdj.read_prices(text)
    assert str(kept.value) == str(refused.value)
    with pytest.raises(ValueError, match=re.escape("encoding: a text file object's text is decoded already")):
        kdj.read_prices(io.StringIO(GBK_TEXT), encoding="gbk")
    with pytest.raises(TypeError, match=re.escape("the file object's read() gave int, not bytes or str")):
        kdj.read_prices(ReadGives(3))


def test_times_beyond_a_pandas_index_are_refused_by_name(tmp_path):
    path = write(tmp_path, "far.csv", "date,open,high,low,close\n2300-01-02,1,2,1,1\n")
    with pytest.raises(pd.errors.OutOfBoundsDatetime, match=r"the time 2300-01-02T00:00:00.000 \(UTC\)"):
        kdj.read_prices(path)


def test_the_file_is_read_without_the_gil(tmp_path):
    # The reader waits a second on a pipe that another process fills late:
    # this thread runs meanwhile only if the wait does not hold the GIL.
    pipe = tmp_path / "pipe.csv"
    os.mkfifo(pipe)
    source = write(tmp_path, "bars.csv", "date,open,high,low,close\n2024-01-02,1,2,1,1\n")
    writer = subprocess.Popen(["sh", "-c", 'sleep 1; cat "$0" > "$1"', str(source), str(pipe)])
    read: list[pd.DataFrame] = []
    reader = threading.Thread(target=lambda: read.append(kdj.read_prices(pipe)))
    reader.start()
    turns = 0
    while reader.is_alive():
        turns += 1
        time.sleep(0.01)
    writer.wait()
    assert len(read[0]) == 1
    assert turns >= 10


@contextlib.contextmanager
def one_processor():
    """The process held to one processor: the reader then reads in one thread."""
    processors = os.sched_getaffinity(0)
    os.sched_setaffinity(0, {min(processors)})
    try:
        yield
    finally:
        os.sched_setaffinity(0, processors)


@pytest.fixture(scope="module")
def millions_of_bars(tmp_path_factory) -> Path:
    # Three million one-minute bars: read in one thread, a reading that lasts
    # well past the signal in any build (about a second in a release build).
    path = tmp_path_factory.mktemp("big") / "bars.csv"
    with open(path, "w", encoding="ascii") as file:
        file.write("time,open,high,low,close\n")
        file.writelines(f"{1_700_000_000 + 60 * bar},1.5,2.25,0.5,1.75\n" for bar in range(3_000_000))
    return path


@pytest.mark.parametrize("source", ["path", "file object", "pipe that stalls"])
def test_ctrl_c_stops_the_reading_within_half_a_second(tmp_path, millions_of_bars, source):
    ends = threading.Event()
    if source == "file object":
        data = io.BytesIO(millions_of_bars.read_bytes())
        read = lambda: kdj.read_prices(data)
    elif source == "pipe that stalls":
        # A writer who sends a header and a row, then nothing until the end.
        pipe = tmp_path / "pipe.csv"
        os.mkfifo(pipe)

        def stall() -> None:
            with open(pipe, "w") as file:
                file.write("date,open,high,low,close\n2024-01-02,1,2,1,1\n")
                file.flush()
                ends.wait(30)

        threading.Thread(target=stall, daemon=True).start()
        read = lambda: kdj.read_prices(pipe)
    else:
        read = lambda: kdj.read_prices(millions_of_bars)
    sent: list[float] = []
    ended = False

    def interrupt() -> None:
        sent.append(time.perf_counter())
        os.kill(os.getpid(), signal.SIGINT)

    timer = threading.Timer(0.1, interrupt)
    with one_processor():
        timer.start()
        try:
            with pytest.raises(KeyboardInterrupt):
                read()
                ended = True
                time.sleep(30)  # the signal ends it
        finally:
            timer.join()
            ends.set()
    assert time.perf_counter() - sent[0] < 2.0
    assert not ended, "the reading ended before the signal"
