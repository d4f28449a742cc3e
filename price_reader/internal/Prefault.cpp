#include "price_reader/internal/Prefault.h"

#include <algorithm>
#include <cstdint>

#include <sys/mman.h>
#include <unistd.h>

#include "threads/Parallel.h"

namespace price_reader {

void PrefaultInParallel(const void* data, std::size_t bytes) {
    const auto page = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
    const auto start = reinterpret_cast<std::uintptr_t>(data);
    // Whole pages inside the buffer: those at its ends may hold other data.
    const std::uintptr_t first = (start + page - 1) / page * page;
    const std::uintptr_t end = (start + bytes) / page * page;
    // A thread is worth starting for a few hundred pages, not for fewer.
    constexpr std::uintptr_t LeastPieceBytes = std::uintptr_t{1} << 20;
    const std::size_t pieces =
        first < end ? std::min<std::size_t>(threads::WorkerCount(), (end - first) / LeastPieceBytes) : 0;
    if (pieces < 2) {
        return;
    }
    const std::uintptr_t step = ((end - first) / pieces + page - 1) / page * page;
    threads::ForEachInParallel(pieces, [&](std::size_t piece) {
        const std::uintptr_t from = std::min(end, first + piece * step);
        const std::uintptr_t to = std::min(end, from + step);
        if (from < to) {
            madvise(reinterpret_cast<void*>(from), to - from, MADV_POPULATE_WRITE);
        }
    });
}

}  // namespace price_reader
