#pragma once

namespace kdj_cli {

// Hands the memory that the program has freed back to the system now: the
// allocator keeps it otherwise, and the system then takes it back only as
// the program ends, after everything else. Run while waiting on the disk,
// the program ends that much sooner.
void ReturnFreedMemory();

// From the call on, every block of 128 KiB or more is mapped afresh and
// handed back to the system as it is freed, rather than kept for the next
// such block: a thread writes fresh pages faster than lines that another
// thread has lately read, which a block used again would be.
void MapLargeBlocksAfresh();

}  // namespace kdj_cli
