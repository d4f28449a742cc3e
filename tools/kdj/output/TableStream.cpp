#include "kdj/output/TableStream.h"

#include <algorithm>
#include <stdexcept>
#include <system_error>

#include "threads/Parallel.h"

namespace kdj_cli {

namespace {

// A piece is formatted in a millisecond or so: a wave of them is a short
// pause, and two waves are a few megabytes beside the calculation's record.
// Its outputs are 192 KiB, a block that the allocator maps afresh
// (MapLargeBlocksAfresh): the calculation's thread writes fresh pages faster
// than the lines of a piece that a formatting thread has read.
constexpr std::size_t PieceBars = 1 << 12;

}  // namespace

TableStream::TableStream(OutputFile& file, const TableTimes& times, std::optional<int> digits)
    : file_(file), times_(times), digits_(digits) {
    file_.Write(TableHeader(times_.Intraday));
    const std::size_t formatters = threads::WorkerCount();
    wave_ = formatters;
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
    if (forming_.Bars.capacity() == 0) {
        forming_.Bars.reserve(PieceBars);
    }
    Outputs& held = forming_.Bars.emplace_back();
    unsigned published = 0;
    for (std::size_t output = 0; output < OutputNames.size(); ++output) {
        held.Values[output] = outputs[output].value_or(0.0);
        published |= outputs[output] ? 1U << output : 0U;
    }
    held.Published = static_cast<std::uint8_t>(published);
    if (forming_.Bars.size() == PieceBars) {
        Submit();
    }
}

void TableStream::Submit() {
    Piece piece = std::move(forming_);
    forming_ = Piece{};
    forming_.First = taken_;
    if (Failed()) {
        return;
    }
    if (threads_.empty()) {
        Format(piece);
        Write(piece.Text);
        return;
    }
    std::unique_lock lock(mutex_);
    // The wave before the last must be written first: two waves at most.
    written_.wait(lock, [this] { return pieces_.size() < 2 * wave_; });
    pieces_.push_back(std::move(piece));
    if (++gathered_ < wave_) {
        return;
    }
    gathered_ = 0;
    for (Piece& held : pieces_) {
        held.Released = true;
    }
    released_.notify_all();
    // The calculation's thread takes its share of the wave and goes on once
    // every piece is taken: a formatting thread that the machine holds up
    // then delays only its own piece.
    while (FormatNext(lock)) {
    }
}

void TableStream::Format(Piece& piece) {
    try {
        for (std::size_t i = 0; i < piece.Bars.size(); ++i) {
            const Outputs& held = piece.Bars[i];
            BarOutputs outputs;
            for (std::size_t output = 0; output < OutputNames.size(); ++output) {
                if ((held.Published >> output & 1U) != 0) {
                    outputs[output] = held.Values[output];
                }
            }
            const std::size_t bar = piece.First + i;
            AppendTableRow(piece.Text, times_.Time[bar], times_.Zone[bar], times_.Intraday, outputs, digits_);
        }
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

bool TableStream::FormatNext(std::unique_lock<std::mutex>& lock) {
    const auto found = std::find_if(pieces_.begin(), pieces_.end(),
                                    [](const Piece& piece) { return piece.Released && !piece.Taken; });
    if (found == pieces_.end()) {
        return false;
    }
    // A deque keeps its other elements in place as pieces come and go.
    Piece& piece = *found;
    piece.Taken = true;
    if (!spareTexts_.empty()) {
        piece.Text = std::move(spareTexts_.back());
        spareTexts_.pop_back();
    }
    lock.unlock();
    if (!Failed()) {
        Format(piece);
    }
    piece.Bars = std::vector<Outputs>();  // handed back, never used again
    lock.lock();
    piece.Formatted = true;
    formatted_.notify_all();
    return true;
}

void TableStream::FormatPieces() {
    std::unique_lock lock(mutex_);
    for (;;) {
        released_.wait(lock, [this] {
            return closing_ || std::any_of(pieces_.begin(), pieces_.end(),
                                           [](const Piece& piece) { return piece.Released && !piece.Taken; });
        });
        if (!FormatNext(lock)) {
            return;
        }
    }
}

void TableStream::WritePieces() {
    std::unique_lock lock(mutex_);
    for (;;) {
        formatted_.wait(lock, [this] {
            return (!pieces_.empty() && pieces_.front().Formatted) || (closing_ && pieces_.empty());
        });
        if (pieces_.empty()) {
            return;
        }
        std::string text = std::move(pieces_.front().Text);
        pieces_.pop_front();
        lock.unlock();
        written_.notify_one();
        if (!Failed()) {
            Write(text);
        }
        text.clear();
        lock.lock();
        spareTexts_.push_back(std::move(text));
    }
}

void TableStream::Close() {
    {
        const std::lock_guard lock(mutex_);
        closing_ = true;
        for (Piece& held : pieces_) {
            held.Released = true;
        }
    }
    released_.notify_all();
    formatted_.notify_all();
    for (std::thread& thread : threads_) {
        thread.join();
    }
    threads_.clear();
}

void TableStream::Finish() {
    if (!forming_.Bars.empty()) {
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
