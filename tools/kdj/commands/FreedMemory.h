#pragma once

namespace kdj_cli {

// Hands the memory that the program has freed back to the system now: the
// allocator keeps it otherwise, and the system then takes it back only as
// the program ends, after everything else. Run while waiting on the disk,
// the program ends that much sooner.
void ReturnFreedMemory();

}  // namespace kdj_cli
