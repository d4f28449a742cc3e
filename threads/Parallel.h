#pragma once

#include <cstddef>
#include <functional>

namespace threads {

// How many threads share work that splits into independent pieces: as many as
// the processors the calling thread may run on, at most 16, at least 1.
std::size_t WorkerCount();

// Runs work(0) .. work(count - 1), each on a thread of its own (at most
// WorkerCount() at a time; on the calling thread where no thread can be
// started), and returns when all are done. When some throw,
// rethrows the exception of the lowest piece: that of a run in order.
void ForEachInParallel(std::size_t count, const std::function<void(std::size_t piece)>& work);

}  // namespace threads
