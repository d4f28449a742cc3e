#pragma once

#include <functional>

#include "price_reader/Layout.h"

namespace kdj::python {

// Runs `read(options)` with a stop flag in the options on a thread of its
// own, while the calling thread waits without the GIL in slices of some
// milliseconds and takes it back between two to let Python handle its
// signals. A handler that raises (Ctrl-C's KeyboardInterrupt) sets the flag:
// the reader ends within some milliseconds, is joined, and the handler's
// exception is raised. Else returns when `read` has, rethrowing what it
// threw. Where no thread can be started, `read` runs here without the GIL,
// to its end. Called with the GIL held; `read` must not touch Python.
void ReadHandlingSignals(const price_reader::ReadOptions& options,
                         const std::function<void(const price_reader::ReadOptions&)>& read);

}  // namespace kdj::python
