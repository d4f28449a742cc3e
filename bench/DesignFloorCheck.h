#pragma once

#include <ostream>

namespace bench {

// Whether the design floor leaves what the plug-in leaves, on the benchmark's
// first 10^4 bars at every length the floor is measured at, after a history
// run, after its last bar calculated again and after a bar appended and
// calculated: the same host calls in the same order, the index's keys and
// positions, every series' slots bit for bit and its reserved room, the
// record's own fields (LookbackDepth and LookbackFlag among them) and every
// published value. A floor that left anything else would not be the design's.
// Names the first difference on `out`.
bool DesignFloorAgrees(std::ostream& out);

}  // namespace bench
