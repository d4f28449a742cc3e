"""The KDJ stochastic indicator, exactly as the KDJ plug-in publishes it.

Every number comes from the plug-in itself (``KDJ.so``, installed with the
package), run through the stand-in host the way the platform runs it:

- `compute` on arrays and `frame` on a DataFrame calculate a whole history;
- `Live` recalculates the forming bar tick by tick, as on a chart;
- `kdj.dask.frame` calculates many symbols on a Dask cluster, and
  `kdj.dask.read_prices` reads a folder of price files into one;
- `read_prices` reads any price file that ``kdj`` reads, as it reads it.
"""

from ._arguments import LengthWarning, MissingPriceWarning
from ._compute import compute
from ._frame import OrderWarning, frame
from ._live import Live
from ._plugin import installed_plugin
from ._prices import PriceFileError, PriceFileWarning, read_prices
from ._version import __version__

__all__ = [
    "compute",
    "frame",
    "Live",
    "read_prices",
    "MissingPriceWarning",
    "LengthWarning",
    "OrderWarning",
    "PriceFileWarning",
    "PriceFileError",
    "installed_plugin",
    "__version__",
]
