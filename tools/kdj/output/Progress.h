#pragma once

#include <chrono>
#include <cstddef>
#include <functional>
#include <string>

namespace kdj_cli {

// A progress line on standard error, drawn only when standard error is a
// terminal and the work has taken more than a second: the bars done, the rate
// and the time left, redrawn every 1/10 s or so.
class Progress {
public:
    // `workUpTo(b)` is the work of the first b bars in any unit, for the time
    // left when bars cost more as they go (long windows); by default one unit
    // a bar.
    Progress(std::string label, std::size_t total, std::function<double(std::size_t)> workUpTo = {});
    ~Progress();
    Progress(const Progress&) = delete;
    Progress& operator=(const Progress&) = delete;

    void Update(std::size_t done) {
        if (shown_ && done >= next_) {
            Look(done);
        }
    }

private:
    void Look(std::size_t done);
    double WorkUpTo(std::size_t bars) const;

    std::string label_;
    std::size_t total_;
    std::function<double(std::size_t)> workUpTo_;
    bool shown_;
    bool drawn_ = false;
    std::size_t next_ = 0;    // the next bar at which to look at the clock
    std::size_t looked_ = 0;  // the bar of the last look
    std::chrono::steady_clock::time_point start_;
    std::chrono::steady_clock::time_point lastLook_;
    std::chrono::steady_clock::time_point lastDraw_;
};

// "calculating 1,234,567 of 2,000,000 bars, 1.85 M bars/s, 0:41 left"
std::string ProgressLine(const std::string& label, std::size_t done, std::size_t total, double barsPerSecond,
                         double secondsLeft);

bool StandardErrorIsTerminal();
bool StandardOutputIsTerminal();

}  // namespace kdj_cli
