#pragma once

#include <chrono>
#include <cstddef>
#include <string>

// A progress bar on standard error, drawn only when standard error is a
// terminal and the work is long enough to be worth one.
class Progress {
public:
    Progress(std::string label, std::size_t total);
    ~Progress();
    Progress(const Progress&) = delete;
    Progress& operator=(const Progress&) = delete;

    void Update(std::size_t done) {
        if (shown_ && done >= next_) {
            Draw(done);
        }
    }

private:
    void Draw(std::size_t done);

    std::string label_;
    std::size_t total_;
    std::size_t next_ = 0;
    bool shown_;
    bool drawn_ = false;
    std::chrono::steady_clock::time_point lastDraw_{};
};

bool StandardErrorIsTerminal();
