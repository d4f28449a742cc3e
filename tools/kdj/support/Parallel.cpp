/*
 * Runs pieces 0 to count - 1 in batches of at most WorkerCount() threads, the caller's own
 * included, and joins each batch before the next. With 8 workers, 20 pieces run as 0-7, 8-15 and
 * 16-19.
 */
#include "tools/kdj/support/Parallel.h"

#include <algorithm>
#include <exception>
#include <thread>
#include <vector>

// hardware_concurrency returns 0 when it cannot tell; the clamp makes that 1.
std::size_t WorkerCount() { return std::clamp<std::size_t>(std::thread::hardware_concurrency(), 1, 8); }

void ForEachInParallel(std::size_t count, const std::function<void(std::size_t piece)>& work) {
    std::vector<std::exception_ptr> failures(count);
    const std::size_t workers = WorkerCount();
    for (std::size_t first = 0; first < count; first += workers) {
        const std::size_t end = std::min(count, first + workers);
        std::vector<std::thread> threads;
        for (std::size_t piece = first + 1; piece < end; ++piece) {
            threads.emplace_back([&, piece] {
                try {
                    work(piece);
                } catch (...) {
                    failures[piece] = std::current_exception();
                }
            });
        }
        try {
            work(first);
        } catch (...) {
            failures[first] = std::current_exception();
        }
        for (std::thread& thread : threads) {
            thread.join();
        }
    }
    // The lowest failing piece is rethrown, whichever failed first in time.
    for (const std::exception_ptr& failure : failures) {
        if (failure) {
            std::rethrow_exception(failure);
        }
    }
}
