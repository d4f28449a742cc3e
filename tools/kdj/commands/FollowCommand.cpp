#include <algorithm>
#include <chrono>
#include <cstdio>
#include <optional>
#include <thread>

#include <fmt/format.h>

#include "kdj/commands/CalculationSteps.h"
#include "kdj/commands/Commands.h"
#include "kdj/commands/Interrupt.h"
#include "kdj/commands/UsageError.h"
#include "kdj/output/CalculationOutput.h"
#include "kdj/output/OutputFile.h"
#include "kdj/output/OutputTable.h"
#include "price_reader/GrowingPriceFile.h"
#include "price_reader/InputError.h"
#include "price_reader/text_forms/Printable.h"
#include "price_reader/text_forms/Timestamp.h"

namespace kdj_cli {

namespace {

constexpr auto LookEvery = std::chrono::milliseconds(100);

// Waits for the file's first rows; none when interrupted first.
std::vector<price_reader::TimedRow> FirstRows(price_reader::GrowingPriceFile& file) {
    for (;;) {
        std::vector<price_reader::TimedRow> rows = file.Look();
        if (!rows.empty() || Interrupted()) {
            return rows;
        }
        std::this_thread::sleep_for(LookEvery);
    }
}

bool AtMidnight(const price_reader::PriceRow& bar) {
    return price_reader::IsMidnight(bar.Time, bar.Zone);
}

bool WholeBars(const std::vector<price_reader::PriceRow>& bars, const std::string& file) {
    return std::none_of(bars.begin(), bars.end(), [&](const price_reader::PriceRow& bar) {
        return price_reader::UnexpectedBarWarning(bar, 0, file).has_value();
    });
}

bool SameBar(const price_reader::PriceRow& a, const price_reader::PriceRow& b) {
    return a.High == b.High && a.Low == b.Low && a.Close == b.Close;
}

// The bars so far, as `run` sees a price file, except that a row with the
// time of the one before is that bar as it stood later: a writer appends a
// forming bar's updates.
price_reader::PriceFile History(const std::string& name, const std::vector<price_reader::TimedRow>& rows,
                                const price_reader::TimedLayout& layout) {
    price_reader::PriceFile prices;
    prices.Name = name;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        if (i > 0) {
            price_reader::CheckRowFollows(rows[i - 1], rows[i], name);
        }
        if (i > 0 && rows[i].Time == rows[i - 1].Time) {
            prices.Rows.back() = price_reader::PriceRowOf(rows[i]);
        } else {
            prices.Rows.push_back(price_reader::PriceRowOf(rows[i]));
        }
    }
    prices.Notes = layout.Notes;
    return prices;
}

}  // namespace

int FollowCommand(const CalculationRequest& request) {
    if (request.Out != StandardOutputName || !request.Chart.empty() || !request.Ticks.empty()) {
        throw UsageError("--follow writes its rows to standard output only: no --out, --chart or --ticks");
    }
    if (!request.Reading.Encoding.empty()) {
        throw UsageError("--follow reads UTF-8 files only: no --encoding");
    }
    if (request.Prices == price_reader::StandardInputPath) {
        throw UsageError("--follow watches a file as another program adds to it: not standard input");
    }
    CatchInterrupts();
    price_reader::GrowingPriceFile file(request.Prices, request.Reading);
    const std::vector<price_reader::TimedRow> first = FirstRows(file);
    if (first.empty()) {
        return 0;
    }
    price_reader::PriceFile prices = History(request.Prices, first, *file.Layout());
    const stand_in::PluginLibrary plugin = LoadedPlugin(request.Plugin);
    CheckPrices(prices, request.Settings, plugin);

    // The bars in the file are on the chart when the indicator is put on it;
    // its last bar is still forming.
    stand_in::HostSession session;
    LoadSession(session, prices.Rows, request.Settings);
    session.Record().CurrentBar = request.Settings.From;
    plugin.Execute(&session.Record());
    OutputFile table{std::string(StandardOutputName)};
    std::string text;
    // The header says dates or times as the first row is written, from every
    // bar seen by then; a bar off midnight in a table of dates is written
    // with its time, and so is every later bar, so that no time is lost.
    std::optional<bool> times;
    const auto writeHeader = [&] {
        times = !std::all_of(prices.Rows.begin(), prices.Rows.end(), AtMidnight);
        text += TableHeader(*times);
    };
    const auto closeBar = [&](std::size_t bar) {
        if (!times) {
            writeHeader();
        }
        times = *times || !AtMidnight(prices.Rows[bar]);
        AppendTableRow(text, prices.Rows[bar], *times, OutputsAt(session, static_cast<std::int32_t>(bar)),
                       request.Digits);
    };
    for (std::size_t bar = 0; bar + 1 < prices.Rows.size(); ++bar) {
        closeBar(bar);
    }
    // A bar a trader would not expect is named as `run` names the first in
    // a file, once: the rows at the start were judged with the file.
    bool warned = !WholeBars(prices.Rows, request.Prices);
    std::int64_t formingLine = first.back().Place.Line;
    const auto judgeClosing = [&](std::size_t bar) {
        if (!warned) {
            if (const std::optional<std::string> warning =
                    price_reader::UnexpectedBarWarning(prices.Rows[bar], formingLine, request.Prices)) {
                PrintNotes({*warning});
                warned = true;
            }
        }
    };
    std::size_t updates = 0;
    const auto execute = [&](std::size_t bar) {
        session.Record().CurrentBar = static_cast<std::int32_t>(bar);
        plugin.Execute(&session.Record());
        ++updates;
    };
    // A row that arrives is taken as `run` would take it in the whole file.
    const auto barOf = [&](const price_reader::TimedRow& row) {
        const price_reader::PriceRow bar = price_reader::PriceRowOf(row);
        RefuseScaleBeyondNumbers(bar, request.Settings.Scale, request.Prices);
        return bar;
    };
    const auto updateForming = [&](const price_reader::TimedRow& row) {
        const std::size_t forming = prices.Rows.size() - 1;
        const price_reader::PriceRow bar = barOf(row);
        formingLine = row.Place.Line;
        if (!SameBar(bar, prices.Rows[forming])) {
            prices.Rows[forming] = bar;
            session.SetBar(forming, SessionBar(prices.Rows[forming], request.Settings.Scale));
            execute(forming);
        }
    };
    const auto takeRows = [&](const std::vector<price_reader::TimedRow>& rows) {
        // The last row seen comes first, perhaps rewritten; it keeps its time.
        const std::size_t last = prices.Rows.size() - 1;
        if (rows.front().Time != prices.Rows[last].Time) {
            throw price_reader::InputError(request.Prices, rows.front().Place.Line, rows.front().Place.Column,
                             fmt::format("the last row's time became {}; --follow takes a changed last row with "
                                         "its time, and new rows after it",
                                         price_reader::FormatTimestamp(rows.front().Time, rows.front().Zone, true)));
        }
        updateForming(rows.front());
        for (std::size_t i = 1; i < rows.size(); ++i) {
            price_reader::CheckRowFollows(rows[i - 1], rows[i], request.Prices);
            const std::size_t forming = prices.Rows.size() - 1;
            // A row with the forming bar's time is an update of that bar.
            if (rows[i].Time == prices.Rows[forming].Time) {
                updateForming(rows[i]);
                continue;
            }
            // The new bar is among those that decide the header.
            prices.Rows.push_back(barOf(rows[i]));
            judgeClosing(forming);
            formingLine = rows[i].Place.Line;
            closeBar(forming);
            session.AppendBar(SessionBar(prices.Rows.back(), request.Settings.Scale));
            execute(prices.Rows.size() - 1);
        }
    };
    while (!Interrupted()) {
        table.Write(text);
        table.Flush();
        text.clear();
        std::this_thread::sleep_for(LookEvery);
        try {
            const std::vector<price_reader::TimedRow> rows = file.Look();
            if (!rows.empty()) {
                takeRows(rows);
            }
        } catch (const std::exception&) {
            // The rows of the bars that closed before the fault stand whole.
            table.Write(text);
            table.Flush();
            throw;
        }
    }
    if (!times) {
        writeHeader();
    }
    table.Write(text);
    table.Commit();
    fmt::print(stderr, "kdj live: followed {} until interrupted: {} bar{}, {} update{} after the first calculation\n",
               price_reader::NameExcerpt(request.Prices), prices.Rows.size(), prices.Rows.size() == 1 ? "" : "s",
               updates,
               updates == 1 ? "" : "s");
    return 0;
}

}  // namespace kdj_cli
