#pragma once

#include <atomic>
#include <stdexcept>

namespace price_reader {

// A flag another thread sets to stop a reading (ReadOptions::Stop); none for
// a reading that runs to its end. The reader looks at it between the pieces
// of its work and at every row, so that a reading ends within some tens of
// milliseconds of it being set. The flag carries no data for the reader, so
// it is loaded relaxed: whoever set it waits for the reading's thread to end.
using StopFlag = const std::atomic<bool>*;

// A reading stopped by its flag: no fault of the file.
class ReadStopped : public std::runtime_error {
public:
    ReadStopped() : std::runtime_error("the reading was stopped") {}
};

// Throws ReadStopped; out of line, so that the look at the flag in a row's
// loop costs the loop nothing more than a test.
[[noreturn, gnu::cold]] void ThrowStopped();

// Throws ReadStopped once `stop` is set.
inline void ThrowIfStopped(StopFlag stop) {
    if (stop != nullptr && stop->load(std::memory_order_relaxed)) [[unlikely]] {
        ThrowStopped();
    }
}

}  // namespace price_reader
