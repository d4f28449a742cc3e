#include "tools/kdj/output/OutputTable.h"

#include <charconv>

#include "tools/kdj/input/Timestamp.h"

std::string ShortestText(double value) {
    char text[32];
    const auto result = std::to_chars(text, text + sizeof text, value);
    return std::string(text, result.ptr);
}

std::string FormatTable(const PriceFile& prices, const std::vector<BarOutputs>& outputs) {
    std::string table = prices.Intraday ? "time" : "date";
    for (const std::string_view name : OutputNames) {
        table += ',';
        table += name;
    }
    table += '\n';
    for (std::size_t bar = 0; bar < outputs.size(); ++bar) {
        table += FormatTimestamp(prices.Rows[bar].Time, prices.Intraday);
        for (const std::optional<double>& value : outputs[bar]) {
            table += ',';
            if (value) {
                table += ShortestText(*value);
            }
        }
        table += '\n';
    }
    return table;
}
