#include "threads/Parallel.h"

#include <algorithm>
#include <exception>
#include <system_error>
#include <thread>
#include <vector>

#if defined(__linux__)
#include <sched.h>
#endif

namespace threads {

namespace {

// The processors the calling thread may run on: a process held to some cores
// (taskset, a container's cpuset, a cluster worker given one) starts no more
// threads than it has cores.
std::size_t ProcessorsToRunOn() {
#if defined(__linux__)
    cpu_set_t allowed;
    if (sched_getaffinity(0, sizeof allowed, &allowed) == 0) {
        return static_cast<std::size_t>(CPU_COUNT(&allowed));
    }
#endif
    return std::thread::hardware_concurrency();
}

}  // namespace

std::size_t WorkerCount() { return std::clamp<std::size_t>(ProcessorsToRunOn(), 1, 16); }

void ForEachInParallel(std::size_t count, const std::function<void(std::size_t piece)>& work) {
    std::vector<std::exception_ptr> failures(count);
    const auto run = [&](std::size_t piece) {
        try {
            work(piece);
        } catch (...) {
            failures[piece] = std::current_exception();
        }
    };
    const std::size_t workers = WorkerCount();
    for (std::size_t first = 0; first < count; first += workers) {
        const std::size_t end = std::min(count, first + workers);
        std::vector<std::thread> threads;
        threads.reserve(end - first - 1);
        for (std::size_t piece = first + 1; piece < end; ++piece) {
            try {
                threads.emplace_back(run, piece);
            } catch (const std::system_error&) {
                run(piece);  // no thread to be had (memory, a limit): the piece is done here
            }
        }
        run(first);
        for (std::thread& thread : threads) {
            thread.join();
        }
    }
    for (const std::exception_ptr& failure : failures) {
        if (failure) {
            std::rethrow_exception(failure);
        }
    }
}

}  // namespace threads
