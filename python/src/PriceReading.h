#pragma once

#include <pybind11/pybind11.h>

namespace kdj::python {

// read_prices: a price file read by kdj's own reader, with kdj's reading
// options, as columns for the package to make a DataFrame of; and
// PriceFileError, the reader's refusal in kdj's words.
void AddPriceReading(pybind11::module_& module);

}  // namespace kdj::python
