#pragma once

#include <cstddef>

namespace stand_in {

// Checks of containers in the layout of the host's standard library, read
// from raw memory alone: pointers and bytes at the layout's offsets, never the
// containers' own functions, so that they check the layout independently of
// the code that keeps it. They need no C++ library beyond <cstddef>,
// <cstdint> and <cstring>, and no exceptions, so that the host application
// of the host's ABI uses them too.
//
// Each gives nullptr when every rule holds, else a short static text naming
// the first rule it found broken. The memory must be readable where the
// layout points; a check follows no pointer it has found broken.

// The ordered map at `map` (16 bytes: head-node pointer, element count), with
// 64-bit unsigned keys at byte 32 of its 48-byte nodes: the head's marks and
// links, every node's marks, parent links, missing children at the head, keys
// strictly ascending, the red-black rules and the element count. The walk
// needs no recursion and is bounded by the element count and by the height a
// red-black tree can have, so a corrupt tree cannot hang it.
const char* CheckMapTree(const void* map);

// The growable array at `array` (24 bytes: first, last, end of storage) of
// elements of `elementSize` bytes: the pointers in order, both spans whole
// elements, and storage of 4096 bytes or more aligned to 32 with its block's
// address, 8 to 39 bytes before it, in the 8 bytes just before it.
const char* CheckArrayStorage(const void* array, std::size_t elementSize);

// The string at `string` (32 bytes: 16 of characters or a pointer, size,
// capacity): in place (capacity 15, size at most 15) or on the heap (capacity
// above 15, size at most the capacity, a block of capacity + 1 bytes under
// the same rule as an array's storage), the characters ending in a NUL at the
// size either way.
const char* CheckStringLayout(const void* string);

}  // namespace stand_in
