#include "tools/kdj/output/OutputTable.h"

#include <charconv>
#include <cmath>

#include <fmt/format.h>

#include "tools/kdj/input/Timestamp.h"

std::string ShortestText(double value) {
    char text[32];
    const auto result = std::to_chars(text, text + sizeof text, value);
    return std::string(text, result.ptr);
}

std::string TableNumber(double value, std::optional<int> digits) {
    if (std::isnan(value)) {
        return "NaN";
    }
    if (std::isinf(value)) {
        return value > 0 ? "Inf" : "-Inf";
    }
    if (!digits) {
        return ShortestText(value);
    }
    std::string text = fmt::format("{:.{}f}", value, *digits);
    if (text.front() == '-' && text.find_first_not_of("0.", 1) == std::string::npos) {
        text.erase(0, 1);
    }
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

void AppendTableRow(std::string& text, std::int64_t time, bool intraday, const BarOutputs& outputs,
                    std::optional<int> digits) {
    text += FormatTimestamp(time, intraday);
    for (const std::optional<double>& value : outputs) {
        text += ',';
        if (value) {
            text += TableNumber(*value, digits);
        }
    }
    text += '\n';
}

void WriteTable(OutputFile& file, const PriceFile& prices, const OutputsOf& outputs, std::optional<int> digits) {
    // In pieces, so that a long table is never held whole.
    constexpr std::size_t Piece = 1 << 20;
    std::string text = TableHeader(prices.Intraday);
    text.reserve(Piece + 256);
    for (std::size_t bar = 0; bar < prices.Rows.size(); ++bar) {
        AppendTableRow(text, prices.Rows[bar].Time, prices.Intraday, outputs(bar), digits);
        if (text.size() >= Piece) {
            file.Write(text);
            text.clear();
        }
    }
    file.Write(text);
}
