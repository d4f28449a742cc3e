#pragma once

#include <cstddef>

#include "batch/KeptExtremes.h"

namespace batch {

// The extremes of bars begin to end, excluded, into highest[bar] and
// lowest[bar], the bars split into `segments` stretches calculated at once,
// one a thread, `kept` carried on to `end`. The values are those of one pass
// bar after bar: each stretch after the first starts from a guess of what is
// kept at its first bar, and the stretch before carries on into it until
// what it keeps is the guess's (from there on the two are one calculation),
// through the whole stretch if it never is. A guess holds wherever the
// window's extreme is clear, so on prices the stretches meet at once.
// begin >= the extremes' FirstGuessBar() for stretches after the first, as
// SegmentStart gives them.
void KeepInSegments(KeptExtremes& kept, std::size_t begin, std::size_t end, std::size_t segments, double* highest,
                    double* lowest);

// Where stretch `segment` of `segments` starts, the first one at begin.
std::size_t SegmentStart(std::size_t begin, std::size_t end, std::size_t segments, std::size_t segment);

}  // namespace batch
