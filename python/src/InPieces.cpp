#include "python/src/InPieces.h"

#include <algorithm>
#include <chrono>

#include <pybind11/pybind11.h>

namespace kdj::python {

namespace {

// Long enough that releasing and taking the GIL costs nothing noticeable,
// short enough that a signal is handled at once by a person's measure.
constexpr std::chrono::milliseconds ShortPiece{10};
constexpr std::chrono::milliseconds LongPiece{40};
constexpr std::size_t FirstPiece = 4096;

}  // namespace

void CalculateInPieces(std::size_t count, const std::function<void(std::size_t end)>& calculateUpTo) {
    std::size_t done = 0;
    std::size_t piece = FirstPiece;
    while (done < count) {
        const std::size_t end = done + std::min(piece, count - done);
        const auto start = std::chrono::steady_clock::now();
        {
            pybind11::gil_scoped_release unlocked;
            calculateUpTo(end);
        }
        const auto took = std::chrono::steady_clock::now() - start;
        done = end;
        if (PyErr_CheckSignals() != 0) {
            throw pybind11::error_already_set();
        }
        if (took < ShortPiece) {
            piece = std::min(piece * 2, count);
        } else if (took > LongPiece) {
            piece = std::max<std::size_t>(piece / 2, 1);
        }
    }
}

}  // namespace kdj::python
