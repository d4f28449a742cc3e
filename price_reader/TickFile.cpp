/*
 * Reads ticks from CSV text and assigns them to the bars of a price file. ReadTickFile opens the
 * file and hands its text to ParseTickText, which collects the ticks from the rows that
 * ReadTimedFile passes to its callback. TicksByBar then walks ticks and bars side by side in one
 * pass, which works only while both run oldest first.
 */
#include "price_reader/TickFile.h"

#include <algorithm>

#include <fmt/format.h>

#include "price_reader/InputError.h"
#include "price_reader/internal/FileText.h"
#include "price_reader/internal/TimedCsv.h"
#include "price_reader/text_forms/Printable.h"
#include "price_reader/text_forms/Timestamp.h"

namespace price_reader {

TickFile ParseTickText(std::string_view text, const std::string& name, const ReadOptions& options) {
    TickFile file;
    file.Name = name;
    ReadOptions tickOptions;
    tickOptions.DayFirst = options.DayFirst;
    tickOptions.YearFirst = options.YearFirst;
    tickOptions.Decimal = options.Decimal;
    tickOptions.Encoding = options.Encoding;
    const TimedFile read = ReadTimedFile(text, name, {{ColumnMeaning::Close, "price"}}, tickOptions, "ticks",
                                         [&](const TimedRow& row) {
                                             // The price is the one wanted column, so it stands at
                                             // index 0.
                                             file.Ticks.push_back(Tick{row.Time, row.Numbers[0], row.Place, row.Zone});
                                         });
    // TicksByBar never steps back to an earlier bar, so ticks written newest first must be turned
    // round here.
    if (read.NewestFirst) {
        std::reverse(file.Ticks.begin(), file.Ticks.end());
    }
    file.Notes = read.Layout.Notes;
    return file;
}

TickFile ReadTickFile(const std::string& path, const ReadOptions& options) {
    const FileText text(path, options.Encoding);
    ReadOptions reading = options;
    reading.LastModified = text.Modified();
    return ParseTickText(text.Text(), FileNameOf(path), reading);
}

std::vector<std::vector<double>> TicksByBar(const PriceFile& prices, const TickFile& ticks) {
    std::vector<std::vector<double>> byBar(prices.Rows.size());
    std::size_t bar = 0;
    for (const Tick& tick : ticks.Ticks) {
        // Without bars, the first tick throws, with "none" as the first bar's time.
        if (prices.Rows.empty() || tick.Time < prices.Rows.front().Time) {
            const std::string first = prices.Rows.empty() ? std::string("none")
                                                          : FormatTimestamp(prices.Rows.front().Time,
                                                                            prices.Rows.front().Zone, true);
            throw InputError(ticks.Name, tick.Place.Line, tick.Place.Column,
                             fmt::format("tick at {} comes before the first bar of {} ({})",
                                         FormatTimestamp(tick.Time, tick.Zone, true), NameExcerpt(prices.Name),
                                         first));
        }
        // A tick at a bar's own time belongs to that bar: with bars at 0, 60 and 120, a tick at 60
        // goes to the second and one at 500 to the last. Bars passed over keep an empty list.
        while (bar + 1 < prices.Rows.size() && prices.Rows[bar + 1].Time <= tick.Time) {
            ++bar;
        }
        byBar[bar].push_back(tick.Price);
    }
    return byBar;
}

}  // namespace price_reader
