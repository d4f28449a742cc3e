#pragma once

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <exception>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "tools/kdj/calculation/IndicatorRun.h"
#include "tools/kdj/output/OutputFile.h"
#include "tools/kdj/output/OutputTable.h"

namespace kdj_cli {

// A table written as its bars' outputs arrive, in order of bars from bar 0:
// the rows are gathered into pieces, each piece formatted on a thread of its
// own and written in order by another, while the calculation goes on. At
// most a few pieces are held at a time; when the writer falls behind, Take
// waits. Nothing it does throws out of Take: a failed write is kept for
// Finish, and later rows are dropped (Failed says so, for a calculation that
// may stop early).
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
    struct Piece {
        std::size_t First = 0;
        std::vector<BarOutputs> Outputs;
        std::string Text;
        bool Taken = false;  // by a formatting thread
        bool Formatted = false;
    };

    void Submit();
    void Format(Piece& piece);
    void Write(const std::string& text);
    void Fail(std::exception_ptr failure);  // the first failure is kept
    void FormatPieces();
    void WritePieces();
    void Close();

    OutputFile& file_;
    const TableTimes& times_;
    std::optional<int> digits_;
    std::size_t taken_ = 0;  // bars taken
    Piece forming_;

    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<Piece> pieces_;  // in order of bars; the first is written next
    std::size_t held_ = 0;      // the most pieces held at a time
    bool closing_ = false;
    std::mutex failureMutex_;
    std::exception_ptr failure_;
    std::atomic<bool> failed_{false};
    std::vector<std::thread> threads_;  // none: formatted and written in Take
};

}  // namespace kdj_cli
