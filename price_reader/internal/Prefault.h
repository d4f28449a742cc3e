#pragma once

#include <cstddef>

namespace price_reader {

// Maps in the pages of a large buffer not yet touched, a stretch of it on
// each of several threads: the first writes to it, in one thread, would
// otherwise stop at each page in turn. Only a head start: where the system
// cannot do it, the pages are mapped in as they are written.
void PrefaultInParallel(const void* data, std::size_t bytes);

}  // namespace price_reader
