from typing import Any

import numpy as np

NO_ZONE: int
UTC_ZONE: int

class PriceFileError(ValueError): ...

class Plugin:
    def __init__(self, path: str) -> None: ...

class LiveRecord:
    def __init__(self, plugin: Plugin, lengths: tuple[float, float, float]) -> None: ...
    def load(self, high: np.ndarray, low: np.ndarray, close: np.ndarray) -> tuple[np.ndarray, np.ndarray, np.ndarray]: ...
    def open(self, price: float) -> tuple[float, float, float]: ...
    def tick(self, price: float) -> tuple[float, float, float]: ...
    def update(self, high: float, low: float, close: float) -> tuple[float, float, float]: ...
    def last(self) -> tuple[float, float, float]: ...
    @property
    def bars(self) -> int: ...

def compute(
    plugin: Plugin, high: np.ndarray, low: np.ndarray, close: np.ndarray, lengths: tuple[float, float, float]
) -> tuple[np.ndarray, np.ndarray, np.ndarray]: ...
def compute_batch(
    high: np.ndarray, low: np.ndarray, close: np.ndarray, lengths: tuple[float, float, float]
) -> tuple[np.ndarray, np.ndarray, np.ndarray]: ...
def length_warnings(lengths: tuple[float, float, float]) -> list[str]: ...
def longer_than_history(plugin: Plugin | None, lengths: tuple[float, float, float], bars: int) -> str | None: ...
def header_meanings(names: list[str]) -> tuple[list[str | None], list[tuple[int, int, str]]]: ...
def read_prices(
    path: bytes,
    columns: str | None,
    dayfirst: bool,
    yearfirst: bool,
    decimal: str | None,
    encoding: str,
    symbol: str,
    notation: str | None,
) -> dict[str, Any]: ...
def read_price_bytes(
    data: bytes,
    name: bytes,
    modified: int | None,
    columns: str | None,
    dayfirst: bool,
    yearfirst: bool,
    decimal: str | None,
    encoding: str,
    symbol: str,
    notation: str | None,
) -> dict[str, Any]: ...
def price_file_instruments(
    path: bytes,
    columns: str | None,
    dayfirst: bool,
    yearfirst: bool,
    decimal: str | None,
    encoding: str,
    symbol: str,
    notation: str | None,
) -> list[str]: ...
def knows_encoding(name: str) -> bool: ...
