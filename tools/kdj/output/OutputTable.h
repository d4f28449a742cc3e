#pragma once

#include <optional>
#include <string>

#include "tools/kdj/calculation/IndicatorRun.h"
#include "price_reader/NumberText.h"
#include "price_reader/PriceFile.h"
#include "tools/kdj/output/OutputFile.h"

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
void AppendTableRow(std::string& text, const price_reader::PriceRow& bar, bool intraday, const BarOutputs& outputs,
                    std::optional<int> digits);

// The header and every bar's line.
void WriteTable(OutputFile& file, const price_reader::PriceFile& prices, const OutputsOf& outputs,
                std::optional<int> digits);

}  // namespace kdj_cli
