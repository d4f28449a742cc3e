/*
 * Draws a progress line over itself on standard error while a calculation runs. Update, inline in
 * the header, costs a comparison or two until the bar count reaches next_. Look then reads the
 * clock, sets the next count to look at from the rate just seen, and redraws if the run is old
 * enough and the last draw long enough ago. The destructor replaces a line that was drawn by a
 * closing one with the average rate and ends it with a newline.
 */
#include "kdj/output/Progress.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include <fmt/format.h>

#include <unistd.h>

namespace kdj_cli {

namespace {

constexpr auto ShownAfter = std::chrono::seconds(1);
constexpr auto DrawEvery = std::chrono::milliseconds(100);
// Clock looks between draws, so that a slow bar is not waited for long and a
// fast one does not pay for the clock.
constexpr auto LookEvery = std::chrono::milliseconds(20);

// 1,234,567: built by appending, clear of g++ 12's false restrict warning on
// an insert at -O3.
std::string Grouped(std::size_t count) {
    const std::string digits = std::to_string(count);
    std::string grouped;
    for (std::size_t at = 0; at < digits.size(); ++at) {
        // A comma goes in where the digits left are a multiple of three: 1234567 gets one before
        // its 2 and its 5. The test for at > 0 keeps 123456 from starting with one.
        if (at > 0 && (digits.size() - at) % 3 == 0) {
            grouped += ',';
        }
        grouped += digits[at];
    }
    return grouped;
}

std::string Clock(double seconds) {
    // Rounded up, so that 0.2 s left shows as 0:01 and not as 0:00; an estimate below zero counts
    // as zero. 3661 s becomes 1:01:01.
    const auto whole = static_cast<long long>(std::ceil(std::max(seconds, 0.0)));
    return whole >= 3600 ? fmt::format("{}:{:02}:{:02}", whole / 3600, whole / 60 % 60, whole % 60)
                         : fmt::format("{}:{:02}", whole / 60, whole % 60);
}

// The text ends in a blank or a unit and a blank, since ProgressLine puts "bars/s" straight after
// it.
std::string Rate(double barsPerSecond) {
    if (barsPerSecond >= 1e6) {
        return fmt::format("{:.2f} M ", barsPerSecond / 1e6);
    }
    if (barsPerSecond >= 1e3) {
        return fmt::format("{:.1f} k ", barsPerSecond / 1e3);
    }
    return fmt::format("{:.1f} ", barsPerSecond);
}

}  // namespace

bool StandardErrorIsTerminal() {
    return isatty(fileno(stderr)) != 0;
}

bool StandardOutputIsTerminal() {
    return isatty(fileno(stdout)) != 0;
}

std::string ProgressLine(const std::string& label, std::size_t done, std::size_t total, double barsPerSecond,
                         double secondsLeft) {
    return fmt::format("{} {} of {} bars, {}bars/s, {} left", label, Grouped(done), Grouped(total),
                       Rate(barsPerSecond), Clock(secondsLeft));
}

Progress::Progress(std::string label, std::size_t total, std::function<double(std::size_t)> workUpTo)
    : label_(std::move(label)),
      total_(total),
      workUpTo_(std::move(workUpTo)),
      shown_(StandardErrorIsTerminal()),
      start_(std::chrono::steady_clock::now()),
      lastLook_(start_),
      lastDraw_(start_) {}

Progress::~Progress() {
    if (drawn_) {
        const double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
        const std::string line = ProgressLine(label_, total_, total_, static_cast<double>(total_) / elapsed, 0.0);
        fmt::print(stderr, "\r{}\x1b[K\n", line);
    }
}

double Progress::WorkUpTo(std::size_t bars) const {
    return workUpTo_ ? workUpTo_(bars) : static_cast<double>(bars);
}

void Progress::Look(std::size_t done) {
    const auto now = std::chrono::steady_clock::now();
    // Look again after about LookEvery's worth of bars at the rate just seen.
    const double sinceLook = std::chrono::duration<double>(now - lastLook_).count();
    const double perSecond = sinceLook > 0.0 ? static_cast<double>(done - looked_) / sinceLook : 0.0;
    const double ahead = perSecond * std::chrono::duration<double>(LookEvery).count();
    // At 1,000,000 bars/s the next look is 20,000 bars on. At least one bar keeps next_ moving
    // when no time was measured, and the cap keeps the double within the range of size_t.
    next_ = done + std::max<std::size_t>(1, static_cast<std::size_t>(std::min(ahead, 1e12)));
    looked_ = done;
    lastLook_ = now;
    if (now - start_ < ShownAfter || now - lastDraw_ < DrawEvery || done == 0) {
        return;
    }
    lastDraw_ = now;
    drawn_ = true;
    const double elapsed = std::chrono::duration<double>(now - start_).count();
    const double workDone = WorkUpTo(done);
    // Time is taken to grow with work: 10 s for 25 units of 100 leaves 10 * 75 / 25 = 30 s.
    const double left = workDone > 0.0 ? elapsed * (WorkUpTo(total_) - workDone) / workDone : 0.0;
    fmt::print(stderr, "\r{}\x1b[K", ProgressLine(label_, done, total_, static_cast<double>(done) / elapsed, left));
    std::fflush(stderr);
}

}  // namespace kdj_cli
