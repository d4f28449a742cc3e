#include "tools/kdj/output/TableStream.h"

#include <algorithm>
#include <stdexcept>
#include <system_error>

#include "price_reader/Parallel.h"

namespace kdj_cli {

namespace {

// Pieces of a few hundred kilobytes: small beside the calculation's record,
// large enough that handing them on costs nothing.
constexpr std::size_t PieceBars = 1 << 12;

// A formatting thread keeps up with the calculation; a few more absorb the
// machine's hiccups.
constexpr std::size_t MostFormatters = 4;

}  // namespace

TableStream::TableStream(OutputFile& file, const TableTimes& times, std::optional<int> digits)
    : file_(file), times_(times), digits_(digits) {
    file_.Write(TableHeader(times_.Intraday));
    forming_.Outputs.reserve(PieceBars);
    const std::size_t formatters = std::min(price_reader::WorkerCount(), MostFormatters);
    held_ = 2 * formatters + 1;
    try {
        threads_.emplace_back([this] { WritePieces(); });
        for (std::size_t i = 0; i < formatters; ++i) {
            threads_.emplace_back([this] { FormatPieces(); });
        }
    } catch (const std::system_error&) {
        Close();  // no threads to be had: each piece formatted and written as it fills
    }
}

TableStream::~TableStream() {
    failed_ = true;  // nothing more is written
    Close();
}

void TableStream::Take(const BarOutputs& outputs) {
    // A bar beyond the file's has no time: only counted, for Finish to refuse.
    if (taken_++ >= times_.Time.size()) {
        return;
    }
    forming_.Outputs.push_back(outputs);
    if (forming_.Outputs.size() == PieceBars) {
        Submit();
    }
}

void TableStream::Submit() {
    Piece piece = std::move(forming_);
    forming_ = Piece{};
    forming_.First = taken_;
    forming_.Outputs.reserve(PieceBars);
    if (Failed()) {
        return;
    }
    if (threads_.empty()) {
        Format(piece);
        Write(piece.Text);
        return;
    }
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return pieces_.size() < held_; });
    pieces_.push_back(std::move(piece));
    changed_.notify_all();
}

void TableStream::Format(Piece& piece) {
    try {
        std::string text;
        for (std::size_t i = 0; i < piece.Outputs.size(); ++i) {
            const std::size_t bar = piece.First + i;
            AppendTableRow(text, times_.Time[bar], times_.Zone[bar], times_.Intraday, piece.Outputs[i], digits_);
        }
        piece.Text = std::move(text);
        piece.Outputs = {};
    } catch (...) {
        Fail(std::current_exception());
    }
}

void TableStream::Write(const std::string& text) {
    try {
        file_.Write(text);
    } catch (...) {
        Fail(std::current_exception());
    }
}

void TableStream::Fail(std::exception_ptr failure) {
    const std::lock_guard lock(failureMutex_);
    if (!failure_) {
        failure_ = std::move(failure);
    }
    failed_ = true;
}

void TableStream::FormatPieces() {
    std::unique_lock lock(mutex_);
    for (;;) {
        const auto next = [this] {
            return std::find_if(pieces_.begin(), pieces_.end(), [](const Piece& piece) { return !piece.Taken; });
        };
        changed_.wait(lock, [&] { return closing_ || next() != pieces_.end(); });
        const auto found = next();
        if (found == pieces_.end()) {
            return;
        }
        // A deque keeps its other elements in place as pieces come and go.
        Piece& piece = *found;
        piece.Taken = true;
        lock.unlock();
        if (!Failed()) {
            Format(piece);
        }
        lock.lock();
        piece.Formatted = true;
        changed_.notify_all();
    }
}

void TableStream::WritePieces() {
    std::unique_lock lock(mutex_);
    for (;;) {
        changed_.wait(lock, [this] { return (!pieces_.empty() && pieces_.front().Formatted) || (closing_ && pieces_.empty()); });
        if (pieces_.empty()) {
            return;
        }
        const std::string text = std::move(pieces_.front().Text);
        pieces_.pop_front();
        changed_.notify_all();
        lock.unlock();
        if (!Failed()) {
            Write(text);
        }
        lock.lock();
    }
}

void TableStream::Close() {
    {
        const std::lock_guard lock(mutex_);
        closing_ = true;
    }
    changed_.notify_all();
    for (std::thread& thread : threads_) {
        thread.join();
    }
    threads_.clear();
}

void TableStream::Finish() {
    if (!forming_.Outputs.empty()) {
        Submit();
    }
    Close();
    if (failure_) {
        std::rethrow_exception(failure_);
    }
    if (taken_ != times_.Time.size()) {
        throw std::logic_error("a table of other bars than its file's");
    }
}

}  // namespace kdj_cli
