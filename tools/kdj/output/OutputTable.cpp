/*
 * Formats bars and their outputs as comma-separated lines and streams them to an OutputFile. The
 * row and number functions append to a string the caller owns, so one string can gather many
 * lines. WriteTable fills one set of strings in parallel while a single background task writes the
 * other set, then swaps them. It does not commit the file; that is left to its caller.
 */
#include "tools/kdj/output/OutputTable.h"

#include <array>
#include <charconv>
#include <future>
#include <cmath>
#include <iterator>

#include <fmt/format.h>

#include "price_reader/Timestamp.h"
#include "price_reader/Parallel.h"

namespace kdj_cli {

namespace {

void AppendShortest(std::string& text, double value) {
    // The longest shortest-form double, such as -1.7976931348623157e+308, takes 24 characters, so
    // the conversion cannot run out of room.
    char buffer[32];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    text.append(buffer, result.ptr);
}

}  // namespace

void AppendTableNumber(std::string& text, double value, std::optional<int> digits) {
    if (std::isnan(value)) {
        text += "NaN";
    } else if (std::isinf(value)) {
        text += value > 0 ? "Inf" : "-Inf";
    } else if (!digits) {
        AppendShortest(text, value);
    } else {
        // The text may already hold earlier columns, so the sign is looked for from here on. With
        // two digits -0.004 gives "-0.00" and becomes "0.00".
        const std::size_t start = text.size();
        fmt::format_to(std::back_inserter(text), "{:.{}f}", value, *digits);
        // A value that rounds to zero is written without its sign.
        if (text[start] == '-' && text.find_first_not_of("0.", start + 1) == std::string::npos) {
            text.erase(start, 1);
        }
    }
}

std::string TableNumber(double value, std::optional<int> digits) {
    std::string text;
    AppendTableNumber(text, value, digits);
    return text;
}

std::string TableHeader(bool intraday) {
    std::string header = intraday ? "time" : "date";
    for (const std::string_view name : OutputNames) {
        header += ',';
        header += name;
    }
    header += '\n';
    return header;
}

void AppendTableRow(std::string& text, const price_reader::PriceRow& bar, bool intraday, const BarOutputs& outputs,
                    std::optional<int> digits) {
    price_reader::AppendTimestamp(text, bar.Time, bar.Zone, intraday);
    for (const std::optional<double>& value : outputs) {
        // The comma is written for a missing value too, which keeps later columns in place.
        text += ',';
        if (value) {
            AppendTableNumber(text, *value, digits);
        }
    }
    text += '\n';
}

void WriteTable(OutputFile& file, const price_reader::PriceFile& prices, const OutputsOf& outputs,
                std::optional<int> digits) {
    // Formatted by several threads a wave at a time, and written in order
    // while the next wave is formatted: a long table is never held whole.
    constexpr std::size_t PieceBars = 1 << 14;
    const std::size_t bars = prices.Rows.size();
    std::array<std::vector<std::string>, 2> waves{std::vector<std::string>(price_reader::WorkerCount()),
                                                  std::vector<std::string>(price_reader::WorkerCount())};
    const std::size_t waveBars = waves[0].size() * PieceBars;
    file.Write(TableHeader(prices.Intraday));
    // Declared after the waves, so that if an exception leaves the loop, its destructor waits for
    // the writing task before the strings are destroyed.
    std::future<void> writing;
    for (std::size_t first = 0, wave = 0; first < bars; first += waveBars, wave ^= 1) {
        std::vector<std::string>& pieces = waves[wave];
        price_reader::ForEachInParallel(pieces.size(), [&](std::size_t piece) {
            // Built apart and handed over at the end: strings side by side
            // would share their cache lines.
            std::string text = std::move(pieces[piece]);
            // Drops the lines of two waves ago, which would otherwise be written again, and
            // normally keeps their memory for reuse.
            text.clear();
            // In the last wave a piece may start past the end; both bounds then equal `bars` and
            // its text stays empty.
            const std::size_t begin = std::min(bars, first + piece * PieceBars);
            const std::size_t end = std::min(bars, begin + PieceBars);
            for (std::size_t bar = begin; bar < end; ++bar) {
                AppendTableRow(text, prices.Rows[bar], prices.Intraday, outputs(bar), digits);
            }
            pieces[piece] = std::move(text);
        });
        if (writing.valid()) {
            // Waiting here keeps the waves in order and frees the other set for the next round. It
            // also rethrows a failed write.
            writing.get();
        }
        writing = std::async(std::launch::async, [&file, &pieces] {
            for (const std::string& text : pieces) {
                file.Write(text);
            }
        });
    }
    if (writing.valid()) {
        writing.get();
    }
}

}  // namespace kdj_cli
