#!/usr/bin/env python3
"""Writes the seed corpora of the fuzzers (fuzz/corpus/), one file per host story
or engines case.

The host fuzzer reads its input front to back, one byte at a time (see
HostFuzzer.cpp); a number is a tag byte: 0-31 a value that turns the
arithmetic, 32-127 the whole number tag - 48, 128-223 the price
100 + (tag - 176) / 4, 224-255 followed by the eight bytes of any double.
"""
import os
import struct

HERE = os.path.dirname(os.path.abspath(__file__))

# Tags of the special values.
ZERO, ONE, TWO, THREE, FOURTEEN, HALF, TWO_AND_HALF, TWO_POINT_EIGHT = 0, 2, 3, 4, 5, 6, 7, 8
MINUS_THREE, NAN, INF, MINUS_INF, INVALID, MINUS_INVALID, DENORM, E6, E9 = 11, 16, 17, 18, 19, 20, 22, 24, 25
INT32_MAX, TWO_POW_31, TWO_POW_32, E300 = 26, 27, 29, 31


def whole(n):
    return n + 48


def price(p):
    return 176 + round((p - 100) * 4)


def raw(x):
    return [224] + list(struct.pack('<d', x))


def walk(count):
    """Bars from the fuzzer's own price walk."""
    return [count] + [1] * count


def long_walk(choice):
    """A long history (a length byte of 240 or more) of the fuzzer's walk."""
    return [choice] + [1] * (480 + (choice - 240) * 18)


def bars(prices):
    """Bars of given prices, each a number (a tag or a list of bytes)."""
    out = [len(prices)]
    for bar in prices:
        out.append(0)
        for number in bar:
            out += number if isinstance(number, list) else [number]
    return out


def params(*tags):
    return [len(tags)] + list(tags)


def call(mode, *extra, changes=0, change_bytes=()):
    return [changes, *change_bytes, mode, *extra]


NEXT, SAME, SKIP, REWIND, ANY, AT_END, FROM_ZERO = range(7)


def story(history, parameters, gate, calls, checkouts=()):
    return bytes([0, 8] + history + parameters + [gate, len(calls) - 1] + sum(calls, []) + list(checkouts))


SEEDS = {
    'defaults': story(walk(60), params(), 1, [call(FROM_ZERO)]),
    'lengths-1e9': story(walk(120), params(E9, E9, E9), 1, [call(FROM_ZERO)]),
    'lengths-2pow31': story(walk(80), params(TWO_POW_31, INT32_MAX, TWO_POW_31), 1, [call(FROM_ZERO)]),
    'lengths-beyond-int32': story(walk(30), params(TWO_POW_32, INF, NAN), 1, [call(FROM_ZERO)]),
    'lengths-zero-negative-fractional': story(walk(30), params(ZERO, MINUS_THREE, TWO_POINT_EIGHT), 1,
                                              [call(FROM_ZERO)]),
    'prices-special': story(bars([(whole(12), whole(8), whole(11)), (NAN, whole(9), whole(10)),
                                  (INVALID, MINUS_INVALID, INF), (MINUS_INF, DENORM, E300),
                                  (raw(1e-320), raw(-0.0), raw(5e307)), (price(101), price(99.5), price(100.25))]),
                            params(whole(3), whole(2), whole(2)), 1, [call(FROM_ZERO)]),
    'gate-shut-then-open': story(walk(40), params(), 0, [call(FROM_ZERO), call(REWIND, 20, changes=1,
                                                                               change_bytes=(1,))]),
    'forward-repeat-skip-rewind-negative': story(
        walk(50), params(whole(5), whole(3), whole(2)), 1,
        [call(AT_END), call(REWIND, 10), call(SAME), call(NEXT), call(SKIP, 7), call(REWIND, 3),
         call(ANY, 0xF6, 0xFF, 0xFF, 0xFF), call(FROM_ZERO)]),
    'one-and-two-parameter-records': story(walk(40), params(whole(9)), 1,
                                           [call(FROM_ZERO), call(REWIND, 5, changes=2,
                                                                  change_bytes=(2, whole(4), E6))]),
    'parameters-end-before-first': story(walk(20), [251, whole(6)], 1, [call(FROM_ZERO)]),
    'parameters-first-null': story(walk(20), [247, whole(6), whole(2)], 1, [call(FROM_ZERO)]),
    # Series storage past 4096 bytes from creation on, then grown by appended bars.
    'long-history': story(long_walk(244), params(), 1,
                          [call(FROM_ZERO), call(NEXT, changes=4, change_bytes=(23,)), call(REWIND, 200)]),
    # Checkouts that append bars, change a parameter, shut the gate and write CurrentBar.
    'checkout-changes': story(walk(20), params(whole(4), whole(3), whole(2)), 1, [call(FROM_ZERO)],
                              [0, 200 + 0, 10, 0, 215, 0, E9, 0, 230, 0, 0, 230, 1, 240, 5, 0, 0, 0, 0]),
    'bar-count-beyond-bars': story(walk(10), params(), 1, [call(FROM_ZERO, changes=4, change_bytes=(200,))]),
    'lookback-marks-cleared': story(walk(30), params(whole(20), whole(3), whole(3)), 1,
                                    [call(FROM_ZERO), call(REWIND, 2, changes=8, change_bytes=(0,))]),
}


def repeat_seed(total, value, times):
    return struct.pack('<ddH', total, value, times)


REPEAT_SEEDS = {
    'tenth': repeat_seed(0.0, 0.1, 60000),
    'tie-to-even': repeat_seed(2.0 ** 53, 1.0, 1000),
    'crosses-zero': repeat_seed(-1000.5, 0.75, 5000),
    'subnormal': repeat_seed(5e-324, 5e-324, 65535),
    'overflow': repeat_seed(1.7e308, 1e304, 65535),
    'invalid': repeat_seed(0.0, 1.7976931348623157e308, 3),
}

# The engines fuzzer (EnginesFuzzer.cpp): a step byte, three length tags (0-15
# a length of its table, 16-239 the whole number tag - 15, 240-255 followed by
# the eight bytes of any double), a bar count and three price tags a bar (0-239
# the price 100 + (tag - 120) x step, 240-245 NaN, Inf, -Inf, the invalid
# value, its negative, 0, 246-255 followed by the eight bytes of any double).
STEP_QUARTER, STEP_TOLERANCE, STEP_TIES = 0, 1, 2
LENGTH_HALF, LENGTH_TWO_AND_HALF, LENGTH_TWO_POINT_EIGHT, LENGTH_THIRTEEN_POINT_EIGHT = 2, 6, 7, 8
LENGTH_ZERO, LENGTH_MINUS_THREE, LENGTH_E9, LENGTH_INT32_MAX, LENGTH_TWO_POW_31 = 0, 10, 11, 12, 13
PRICE_NAN, PRICE_INF, PRICE_MINUS_INF, PRICE_INVALID = 240, 241, 242, 243


def length(n):
    return n + 15


def raw_length(x):
    return [240] + list(struct.pack('<d', x))


def engine_case(step, lengths, prices):
    """prices: (high, low, close) tags a bar."""
    return bytes([step] + [byte for tags in lengths for byte in ([tags] if isinstance(tags, int) else tags)] +
                 [len(prices)] + [tag for bar in prices for tag in bar])


def ramble(count, spread=7):
    """Bars around 100 that wander by a few steps."""
    bars, close = [], 120
    for bar in range(count):
        close = max(8, min(231, close + (bar * 5) % spread - spread // 2))
        bars.append((close + bar % 3 + 1, close - (bar * 7) % 4 - 1, close))
    return bars


ENGINE_SEEDS = {
    'defaults': engine_case(STEP_QUARTER, (length(14), length(3), length(3)), ramble(60)),
    'ties-within-the-tolerance': engine_case(STEP_TIES, (length(5), length(3), length(2)), ramble(80, 3)),
    'steps-at-the-tolerance': engine_case(STEP_TOLERANCE, (length(4), length(2), length(3)), ramble(80, 3)),
    'flat-runs': engine_case(STEP_QUARTER, (length(6), length(2), length(2)),
                             [(120, 120, 120)] * 20 + [(124, 116, 122)] * 10 + [(120, 120, 120)] * 20),
    'not-whole': engine_case(STEP_QUARTER, (LENGTH_TWO_AND_HALF, LENGTH_TWO_POINT_EIGHT, LENGTH_HALF), ramble(40)),
    'zero-and-negative': engine_case(STEP_QUARTER, (LENGTH_ZERO, LENGTH_MINUS_THREE, LENGTH_ZERO), ramble(30)),
    'huge': engine_case(STEP_QUARTER, (LENGTH_E9, LENGTH_INT32_MAX, LENGTH_TWO_POW_31), ramble(50)),
    'special-prices': engine_case(STEP_QUARTER, (length(3), length(2), length(2)),
                                  ramble(10) + [(PRICE_NAN, 118, 119), (121, PRICE_NAN, PRICE_NAN)] + ramble(5) +
                                  [(PRICE_INF, 118, 119), (121, PRICE_MINUS_INF, 120), (PRICE_INVALID,) * 3] +
                                  ramble(10)),
    'infinite-lengths': engine_case(STEP_QUARTER, (raw_length(float('inf')), raw_length(float('-inf')),
                                                   raw_length(float('inf'))), ramble(20)),
    'nan-lengths': engine_case(STEP_QUARTER, (raw_length(float('nan')),) * 3, ramble(20)),
    'falling': engine_case(STEP_QUARTER, (length(10), length(3), length(3)),
                           [(230 - bar, 226 - bar, 228 - bar) for bar in range(200)]),
}

if __name__ == '__main__':
    for folder, seeds in (('host', SEEDS), ('add_repeatedly', REPEAT_SEEDS), ('engines', ENGINE_SEEDS)):
        os.makedirs(os.path.join(HERE, 'corpus', folder), exist_ok=True)
        for name, data in seeds.items():
            with open(os.path.join(HERE, 'corpus', folder, name), 'wb') as f:
                f.write(data)
