#include "tools/kdj/output/Progress.h"

#include <cstdio>

#include <fmt/format.h>

#if defined(_WIN32)
#include <io.h>
#else
#include <unistd.h>
#endif

namespace {

// Below this much work the bar would only flicker.
constexpr std::size_t WorthShowingFrom = 20'000;
constexpr int Width = 30;

}  // namespace

bool StandardErrorIsTerminal() {
#if defined(_WIN32)
    return _isatty(_fileno(stderr)) != 0;
#else
    return isatty(fileno(stderr)) != 0;
#endif
}

Progress::Progress(std::string label, std::size_t total)
    : label_(std::move(label)), total_(total), shown_(total >= WorthShowingFrom && StandardErrorIsTerminal()) {}

Progress::~Progress() {
    if (drawn_) {
        Draw(total_);
        std::fputc('\n', stderr);
    }
}

void Progress::Draw(std::size_t done) {
    // Redraw at most every 1/200 of the work and 50 ms.
    next_ = done + total_ / 200 + 1;
    const auto now = std::chrono::steady_clock::now();
    if (done < total_ && drawn_ && now - lastDraw_ < std::chrono::milliseconds(50)) {
        return;
    }
    lastDraw_ = now;
    drawn_ = true;
    const double share = total_ == 0 ? 1.0 : static_cast<double>(done) / static_cast<double>(total_);
    const int filled = static_cast<int>(share * Width);
    fmt::print(stderr, "\r{} [{:=<{}}{:<{}}] {:3.0f}%", label_, "", filled, "", Width - filled, share * 100.0);
    std::fflush(stderr);
}
