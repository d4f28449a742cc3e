#include "kdj/output/OutputTable.h"

#include <array>
#include <charconv>
#include <cmath>
#include <iterator>

#include <fmt/format.h>

#include "price_reader/text_forms/Timestamp.h"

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

void AppendTableRow(std::string& text, std::int64_t time, price_reader::WrittenZone zone, bool intraday,
                    const BarOutputs& outputs, std::optional<int> digits) {
    price_reader::AppendTimestamp(text, time, zone, intraday);
    for (const std::optional<double>& value : outputs) {
        text += ',';
        if (value) {
            AppendTableNumber(text, *value, digits);
        }
    }
    text += '\n';
}

TableTimes TableTimesOf(const price_reader::PriceFile& prices) {
    TableTimes times;
    times.Intraday = prices.Intraday;
    times.Time.reserve(prices.Rows.size());
    times.Zone.reserve(prices.Rows.size());
    for (const price_reader::PriceRow& row : prices.Rows) {
        times.Time.push_back(row.Time);
        times.Zone.push_back(row.Zone);
    }
    return times;
}

}  // namespace kdj_cli
