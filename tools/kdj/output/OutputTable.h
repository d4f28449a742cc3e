#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "kdj/calculation/IndicatorRun.h"
#include "price_reader/PriceFile.h"
#include "price_reader/text_forms/NumberText.h"
#include "price_reader/text_forms/Timestamp.h"

namespace kdj_cli {

// A value of the table: the shortest round-trip text, or with `digits` fixed
// decimals (rounded, never "-0"); NaN, Inf and -Inf for values not finite, as
// R, pandas and spreadsheets read them back.
std::string TableNumber(double value, std::optional<int> digits);
void AppendTableNumber(std::string& text, double value, std::optional<int> digits);

// The header line: date (time for intraday bars), K, D, J, Ref1, Ref2.
std::string TableHeader(bool intraday);

// One bar's line: its date (with the time of day when intraday, and the
// offset the file wrote it with), then its outputs, empty where nothing was
// published.
void AppendTableRow(std::string& text, std::int64_t time, price_reader::WrittenZone zone, bool intraday,
                    const BarOutputs& outputs, std::optional<int> digits);
inline void AppendTableRow(std::string& text, const price_reader::PriceRow& bar, bool intraday,
                           const BarOutputs& outputs, std::optional<int> digits) {
    AppendTableRow(text, bar.Time, bar.Zone, intraday, outputs, digits);
}

// What a table needs of the file's rows: each bar's time as the file wrote it.
struct TableTimes {
    std::vector<std::int64_t> Time;
    std::vector<price_reader::WrittenZone> Zone;
    bool Intraday = false;
};
TableTimes TableTimesOf(const price_reader::PriceFile& prices);

}  // namespace kdj_cli
