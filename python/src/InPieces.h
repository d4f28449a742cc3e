#pragma once

#include <cstddef>
#include <functional>

namespace kdj::python {

// Calculates bars 0 to `count` in pieces, each `calculateUpTo(end)` carrying
// on where the last stopped, with the GIL released while a piece runs. The
// pieces last some tens of milliseconds (their bars fitted to how long the
// last took, as a bar's cost grows with long windows), and between two the
// GIL is taken back to let Python handle its signals: Ctrl-C raises
// KeyboardInterrupt within a piece's time. Called with the GIL held.
void CalculateInPieces(std::size_t count, const std::function<void(std::size_t end)>& calculateUpTo);

}  // namespace kdj::python
