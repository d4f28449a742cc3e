#include "tools/kdj/input/PriceFile.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "tools/kdj/input/BarCheck.h"
#include "tools/kdj/input/Timestamp.h"

std::vector<WantedColumn> PriceColumns() {
    return {{ColumnMeaning::Open, "open"},
            {ColumnMeaning::High, "high"},
            {ColumnMeaning::Low, "low"},
            {ColumnMeaning::Close, "close"},
            {ColumnMeaning::Volume, "volume", false}};
}

PriceRow PriceRowOf(const TimedRow& row) {
    return PriceRow{row.Time, row.Numbers[0], row.Numbers[1], row.Numbers[2], row.Numbers[3], row.Numbers[4]};
}

PriceFile ParsePriceText(std::string_view text, const std::string& name, const ReadOptions& options) {
    PriceFile file;
    file.Name = name;
    // A row a line, give or take the header: no room grown by doubling.
    file.Rows.reserve(static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n')) + 1);
    BarCheck bars;
    const TimedFile read = ReadTimedFile(text, name, PriceColumns(), options, "price rows", [&](const TimedRow& row) {
        file.Rows.push_back(PriceRowOf(row));
        bars.Look(file.Rows.back(), row.Place.Line);
        file.Intraday = file.Intraday || !IsMidnight(row.Time);
    });
    if (read.NewestFirst) {
        std::reverse(file.Rows.begin(), file.Rows.end());
    }
    file.HasVolume = read.Layout.Numbers[4] != NoColumn;
    file.Notes = read.Layout.Notes;
    if (const std::optional<std::string> warning = bars.Warning(name)) {
        file.Notes.push_back(*warning);
    }
    return file;
}

PriceFile ReadPriceFile(const std::string& path, const ReadOptions& options) {
    return ParsePriceText(ReadWholeFile(path), path, options);
}
