#include "python/src/ReadHandlingSignals.h"

#include <atomic>
#include <chrono>
#include <future>
#include <system_error>
#include <thread>
#include <utility>

#include <pybind11/pybind11.h>

namespace kdj::python {

namespace {

// Short enough that a signal is handled at once by a person's measure, long
// enough that waking costs the reading nothing.
constexpr std::chrono::milliseconds WaitSlice{20};

}  // namespace

void ReadHandlingSignals(const price_reader::ReadOptions& options,
                         const std::function<void(const price_reader::ReadOptions&)>& read) {
    // Only a flag: the reader's results and exception reach this thread
    // through the join (and the task's future), not through it.
    std::atomic<bool> stop{false};
    price_reader::ReadOptions stoppable = options;
    stoppable.Stop = &stop;
    std::packaged_task<void()> task([&read, &stoppable] { read(stoppable); });
    std::future<void> done = task.get_future();
    std::thread reader;
    try {
        reader = std::thread(std::move(task));
    } catch (const std::system_error&) {
        pybind11::gil_scoped_release unlocked;
        read(options);
        return;
    }
    // The reader uses this call's objects: every way out joins it first.
    for (;;) {
        bool finished = false;
        {
            pybind11::gil_scoped_release unlocked;
            finished = done.wait_for(WaitSlice) == std::future_status::ready;
        }
        if (finished) {
            break;
        }
        if (PyErr_CheckSignals() != 0) {
            stop.store(true, std::memory_order_relaxed);
            {
                pybind11::gil_scoped_release unlocked;
                reader.join();
            }
            // What the reader threw (ReadStopped, or a fault it met first)
            // gives way to the handler's exception.
            throw pybind11::error_already_set();
        }
    }
    reader.join();
    done.get();
}

}  // namespace kdj::python
