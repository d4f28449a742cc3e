"""A worker's heap kept as a plain process keeps it: freed blocks of a price
file's size reused rather than handed back to the system and faulted in
again."""

from __future__ import annotations

import ctypes
import os

# glibc's mallopt parameters.
_M_TRIM_THRESHOLD = -1
_M_MMAP_THRESHOLD = -3
# Where glibc's own adjustment of these ends on 64-bit machines: blocks of up
# to 32 MiB from the heap, and up to twice that kept free at its top.
_MMAP_THRESHOLD = 32 << 20
_TRIM_THRESHOLD = 64 << 20

_kept = False


def _glibc() -> bool:
    try:
        return os.confstr("CS_GNU_LIBC_VERSION").startswith("glibc")
    except (AttributeError, ValueError, OSError):
        return False  # not a GNU system


def keep_freed_memory() -> None:
    """In a process started with MALLOC_TRIM_THRESHOLD_ set, as Dask's nanny
    starts its workers, glibc no longer adjusts its thresholds: every array
    above 128 KiB is mapped afresh and each of its pages faulted in, and
    whatever is freed goes back at once, which makes reading and
    calculating a file a third slower than in a plain process. There the
    thresholds are set, once, to those a plain process reaches by itself;
    elsewhere nothing changes."""
    global _kept
    if _kept:
        return
    _kept = True
    if "MALLOC_TRIM_THRESHOLD_" not in os.environ or not _glibc():
        return
    mallopt = ctypes.CDLL(None).mallopt
    mallopt.argtypes = (ctypes.c_int, ctypes.c_int)
    mallopt(_M_MMAP_THRESHOLD, _MMAP_THRESHOLD)
    mallopt(_M_TRIM_THRESHOLD, _TRIM_THRESHOLD)
