from __future__ import annotations

import re
import warnings

import numpy as np
import pandas as pd
import pytest

import kdj

GOOD = [1.0, 2.0, 3.0]


@pytest.mark.parametrize(
    "high, low, close, lengths, error, message",
    [
        (GOOD, GOOD[:2], GOOD, {}, ValueError, "high, low and close must have the same length, not 3, 2 and 3"),
        (np.ones((3, 2)), GOOD, GOOD, {}, ValueError, "high must be one-dimensional, not 2-dimensional"),
        (GOOD, np.float64(1.0), GOOD, {}, TypeError, "low must be an array-like of prices, not float64"),
        (GOOD, GOOD, "123", {}, TypeError, "close must be an array-like of prices, not str"),
        (GOOD, GOOD, ["1", "2", "3"], {}, TypeError, "close must hold numbers, not <U1"),
        (GOOD, [1.0, "2", 3.0], GOOD, {}, TypeError, "low must hold numbers, not <U32"),
        ([1.0, None, {}], GOOD, GOOD, {}, TypeError, "high must hold numbers, not dict"),
        ([True, False, True], GOOD, GOOD, {}, TypeError, "high must hold numbers, not bool"),
        (GOOD, GOOD, np.array([1j, 2j, 3j]), {}, TypeError, "close must hold numbers, not complex128"),
        (pd.Series(["a", "b", "c"], dtype="string"), GOOD, GOOD, {}, TypeError, "high must hold numbers, not string"),
        (GOOD, GOOD, GOOD, {"n": float("nan")}, ValueError, "n must be a finite number, not nan"),
        (GOOD, GOOD, GOOD, {"m1": float("inf")}, ValueError, "m1 must be a finite number, not inf"),
        (GOOD, GOOD, GOOD, {"m2": "3"}, TypeError, "m2 must be a number, not str"),
        (GOOD, GOOD, GOOD, {"n": None}, TypeError, "n must be a number, not NoneType"),
        (GOOD, GOOD, GOOD, {"n": True}, TypeError, "n must be a number, not bool"),
        (GOOD, GOOD, GOOD, {"missing": "drop"}, ValueError, "missing must be one of 'skip', 'propagate', 'raise', not 'drop'"),
        (GOOD, GOOD, GOOD, {"missing": None}, TypeError, "missing must be one of 'skip', 'propagate', 'raise', not NoneType"),
    ],
)
def test_bad_arguments_are_refused_by_name(high, low, close, lengths, error, message):
    pattern = "^" + re.escape(message)
    with pytest.raises(error, match=pattern):
        kdj.compute(high, low, close, **lengths)
    if lengths:
        with pytest.raises(error, match=pattern):
            kdj.Live(**lengths)


@pytest.mark.filterwarnings("ignore::kdj.LengthWarning")
@pytest.mark.parametrize("length", [0, -3, 2.5, 1e300, -1e-300])
def test_any_finite_length_reaches_the_plug_in_without_harm(length):
    prices = np.linspace(1.0, 2.0, 50)
    for values in kdj.compute(prices + 0.5, prices - 0.5, prices, length, length, length):
        assert values.shape == (50,)
    live = kdj.Live(length, length, length)
    live.open(0, 1.0)
    assert len(live.tick(2.0)) == 3


def test_a_length_not_whole_warns_in_kdjs_words_at_the_callers_line():
    # Longer than N, which would warn of its own.
    prices = np.linspace(1.0, 2.0, 20)
    frame = pd.DataFrame({"high": prices + 0.5, "low": prices - 0.5, "close": prices})
    calls = [
        lambda: kdj.compute(prices + 0.5, prices - 0.5, prices, 14, 3.5, 3),
        lambda: kdj.frame(frame, 14, 3.5, 3),
        lambda: kdj.Live(14, 3.5, 3),
    ]
    for call in calls:
        with pytest.warns(kdj.LengthWarning) as caught:
            call()
        assert [str(warning.message) for warning in caught] == [
            "M1 3.5 is not a whole number of at least 1: the plug-in sums K's terms over 3 bars, as with M1 3"
        ]
        assert caught[0].filename == __file__
    with warnings.catch_warnings():
        warnings.simplefilter("error")
        kdj.compute(prices + 0.5, prices - 0.5, prices, 14, 3, 3)


def test_lengths_out_of_range_publish_what_their_warning_says():
    prices = np.linspace(1.0, 2.0, 10)
    with pytest.warns(kdj.LengthWarning) as caught:
        k, d, j = kdj.compute(prices + 0.5, prices - 0.5, prices, 14, -3, 3)
    assert str(caught[0].message).endswith(
        "the plug-in then subtracts the largest number from its sums on every bar: K is 100 on the first bar and "
        "NaN from the second on, D and J with it"
    )
    assert (k[0], d[0], j[0]) == (100.0, 100.0, 100.0)
    assert np.isnan(np.concatenate([k[1:], d[1:], j[1:]])).all()

    with pytest.warns(kdj.LengthWarning) as caught:
        k, d, j = kdj.compute(prices + 0.5, prices - 0.5, prices, 14, 3, 0)
    assert str(caught[0].message).endswith("the plug-in divides the sum of K by 0: D and J are NaN on every bar")
    assert np.isfinite(k).all()
    assert np.isnan(np.concatenate([d, j])).all()


def test_a_plugin_path_that_holds_none_is_refused(tmp_path):
    with pytest.raises(FileNotFoundError, match="plugin: no plug-in library there"):
        kdj.compute(GOOD, GOOD, GOOD, plugin=tmp_path / "KDJ.so")
    with pytest.raises(TypeError, match="plugin must be a path, not int"):
        kdj.Live(plugin=3)


def test_a_library_that_is_no_plug_in_is_refused(tmp_path):
    not_a_library = tmp_path / "KDJ.so"
    not_a_library.write_text("text")
    with pytest.raises(OSError, match="cannot load plug-in"):
        kdj.compute(GOOD, GOOD, GOOD, plugin=not_a_library)
    host_library = kdj.installed_plugin().replace("KDJ.so", "libSysFuncs.so")
    with pytest.raises(OSError, match="has no Execute"):
        kdj.compute(GOOD, GOOD, GOOD, plugin=host_library)
    # A name that would retitle the terminal comes back printable.
    retitling = tmp_path / "a\x1b]0;owned\x07.so"
    retitling.write_text("text")
    with pytest.raises(OSError) as refused:
        kdj.compute(GOOD, GOOD, GOOD, plugin=retitling)
    assert "a\\x1B]0;owned\\x07.so" in str(refused.value)
    assert "\x1b" not in str(refused.value) and "\x07" not in str(refused.value)


def test_the_extension_itself_refuses_what_it_cannot_read():
    from kdj import _kdj
    from kdj._plugin import load_plugin

    plugin = load_plugin(None)
    with pytest.raises(ValueError, match="same length"):
        _kdj.compute(plugin, np.ones(3), np.ones(2), np.ones(3), (14.0, 3.0, 3.0))
    with pytest.raises(ValueError, match="one-dimensional"):
        _kdj.compute(plugin, np.ones((1, 3)), np.ones(3), np.ones(3), (14.0, 3.0, 3.0))
    record = _kdj.LiveRecord(plugin, (14.0, 3.0, 3.0))
    for call in (lambda: record.tick(1.0), lambda: record.update(1.0, 1.0, 1.0), record.last):
        with pytest.raises(RuntimeError, match="no bar on the chart"):
            call()
