#include "tools/kdj/input/PriceFile.h"

#include "tools/kdj/input/TimedCsv.h"
#include "tools/kdj/input/Timestamp.h"

PriceFile ParsePriceText(std::string_view text, const std::string& name) {
    const TimedTable table = ParseTimedCsv(text, name, {{{"open"}}, {{"high"}}, {{"low"}}, {{"close"}}}, "price rows");
    PriceFile file;
    file.Name = name;
    file.Rows.reserve(table.Rows.size());
    for (const TimedRow& row : table.Rows) {
        file.Rows.push_back(PriceRow{row.Time, row.Numbers[0], row.Numbers[1], row.Numbers[2], row.Numbers[3]});
        file.Intraday = file.Intraday || !IsMidnight(row.Time);
    }
    return file;
}

PriceFile ReadPriceFile(const std::string& path) { return ParsePriceText(ReadWholeFile(path), path); }
