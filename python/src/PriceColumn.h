#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include <pybind11/numpy.h>

namespace kdj::python {

// One price argument as numpy hands it over: float64 values anywhere in a
// buffer, at any stride and any alignment (np.frombuffer at an odd offset, a
// slice with a step). Each value is read as its eight bytes, never through a
// reference to a double that may be misaligned.
class PriceColumn {
public:
    explicit PriceColumn(const pybind11::array_t<double, pybind11::array::forcecast>& prices)
        : bytes_(reinterpret_cast<const std::byte*>(prices.data())),
          stride_(prices.ndim() == 1 ? prices.strides(0) : 0),
          count_(prices.ndim() == 1 ? static_cast<std::size_t>(prices.shape(0)) : 0) {}

    std::size_t Count() const { return count_; }

    double At(std::size_t bar) const {
        double value;
        std::memcpy(&value, bytes_ + static_cast<pybind11::ssize_t>(bar) * stride_, sizeof value);
        return value;
    }

    // The values as an aligned, contiguous array: the buffer itself when it is
    // one, else `copy` filled from it. Needs no GIL.
    const double* Contiguous(std::vector<double>& copy) const {
        if (stride_ == static_cast<pybind11::ssize_t>(sizeof(double)) &&
            reinterpret_cast<std::uintptr_t>(bytes_) % alignof(double) == 0) {
            return reinterpret_cast<const double*>(bytes_);
        }
        copy.resize(count_);
        for (std::size_t bar = 0; bar < count_; ++bar) {
            copy[bar] = At(bar);
        }
        return copy.data();
    }

private:
    const std::byte* bytes_;
    pybind11::ssize_t stride_;
    std::size_t count_;
};

}  // namespace kdj::python
