#pragma once

#include <array>
#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <exception>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "kdj/calculation/IndicatorRun.h"
#include "kdj/output/OutputFile.h"
#include "kdj/output/OutputTable.h"

namespace kdj_cli {

// A table written as its bars' outputs arrive, in order of bars from bar 0.
// The rows are gathered into pieces; a wave of pieces, one for each
// formatting thread, is handed on at once, the calculation's thread
// formatting pieces of it until every piece is taken, and the wave is
// written by a thread of its own while the calculation goes on: formatting
// beside the calculation slows it by more than the pauses take. At most two
// waves are held at a time. Nothing it does throws out of Take: a failed
// write is kept for Finish, and later rows are dropped (Failed says so, for
// a calculation that may stop early).
class TableStream {
public:
    // Writes the header first. `times` must outlive the stream.
    TableStream(OutputFile& file, const TableTimes& times, std::optional<int> digits);
    ~TableStream();  // abandons what is not yet written
    TableStream(const TableStream&) = delete;
    TableStream& operator=(const TableStream&) = delete;

    void Take(const BarOutputs& outputs);
    bool Failed() const { return failed_.load(std::memory_order_relaxed); }
    // Writes what remains and waits for it; throws the write's failure, or
    // std::logic_error when the rows taken are not the table's.
    void Finish();

private:
    // A bar's outputs as a piece holds them: half the size of BarOutputs,
    // half the fresh pages to write.
    struct Outputs {
        std::array<double, OutputNames.size()> Values;
        std::uint8_t Published;  // bit i: Values[i] was published
    };

    struct Piece {
        std::size_t First = 0;  // its first bar
        std::vector<Outputs> Bars;
        std::string Text;
        bool Released = false;  // its wave is complete
        bool Taken = false;     // by a formatting thread
        bool Formatted = false;
    };

    void Submit();
    void Format(Piece& piece);
    void Write(const std::string& text);
    void Fail(std::exception_ptr failure);  // the first failure is kept
    // Formats the first piece released that no thread has taken, the lock
    // let go meanwhile; false when there is none.
    bool FormatNext(std::unique_lock<std::mutex>& lock);
    void FormatPieces();
    void WritePieces();
    void Close();

    OutputFile& file_;
    const TableTimes& times_;
    std::optional<int> digits_;
    std::size_t taken_ = 0;  // bars taken
    Piece forming_;

    std::mutex mutex_;
    std::condition_variable released_;   // a wave was handed on, or the stream closes
    std::condition_variable formatted_;  // a piece was formatted, or the stream closes
    std::condition_variable written_;    // a piece was written
    std::deque<Piece> pieces_;           // in order of bars; the first is written next
    std::size_t wave_ = 1;               // pieces a wave
    std::size_t gathered_ = 0;           // pieces of the wave being gathered
    std::vector<std::string> spareTexts_;  // of pieces written, used again
    bool closing_ = false;
    std::mutex failureMutex_;
    std::exception_ptr failure_;
    std::atomic<bool> failed_{false};
    std::vector<std::thread> threads_;  // none: formatted and written in Take
};

}  // namespace kdj_cli
