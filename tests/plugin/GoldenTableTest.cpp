// The golden table: the bundled sample's prices and this build's outputs on
// them, every double as its bits. The host-ABI suite runs KDJ.dll on the same
// prices against the same table, so both builds publish the very same bits.
#include <gtest/gtest.h>

#include <bit>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "test_support/Plugin.h"

namespace {

// Returns the rows in file order, taking high, low and close from fields 2, 3 and 4. A file that
// cannot be opened gives an empty vector, which the caller's check for 600 bars catches. A row
// with fewer than five fields makes at throw; text that is not a number reads as 0.
std::vector<stand_in::PriceBar> SamplePrices() {
    std::ifstream file(KDJ_SAMPLE_PRICES);
    std::vector<stand_in::PriceBar> bars;
    std::string line;
    std::getline(file, line);  // date,open,high,low,close,volume
    while (std::getline(file, line)) {
        std::vector<std::string> fields;
        std::stringstream row(line);
        for (std::string field; std::getline(row, field, ',');) {
            fields.push_back(field);
        }
        bars.push_back({std::strtod(fields.at(2).c_str(), nullptr), std::strtod(fields.at(3).c_str(), nullptr),
                        std::strtod(fields.at(4).c_str(), nullptr)});
    }
    return bars;
}

// The bars arriving live with parameter records 9, 2 and 4: each bar opens at
// the previous close, is calculated, and is calculated again when it closes.
void RunLive(stand_in::HostSession& session, const std::vector<stand_in::PriceBar>& bars) {
    session.SetParams({9.0, 2.0, 4.0});
    for (std::size_t bar = 0; bar < bars.size(); ++bar) {
        // Bar 0 has no bar before it, so its own close serves as its opening price.
        const double open = bar == 0 ? bars[0].Close : bars[bar - 1].Close;
        session.SetBar(bar, {open, open, open});
        test_support::RunFrom(session, static_cast<std::int32_t>(bar));
        session.SetBar(bar, bars[bar]);
        // The second run starts at the same bar, so it replaces what the opening prices left there
        // and the next bar builds on the closed one.
        test_support::RunFrom(session, static_cast<std::int32_t>(bar));
    }
}

std::string Bits(double value) {
    char text[20];
    std::snprintf(text, sizeof text, " %016" PRIx64, std::bit_cast<std::uint64_t>(value));
    return text;
}

std::string Table(const std::vector<stand_in::PriceBar>& bars, const stand_in::HostSession& history, const stand_in::HostSession& live) {
    // The heading takes part in the comparison, so changing its wording calls for a new golden
    // file.
    std::string table =
        "# KDJ of samples/prices.csv, every double as the 16 hexadecimal digits of its bits. Written by the\n"
        "# Linux build's plugin_test (GoldenTableTest), read by the host-ABI suite.\n"
        "# bar, high, low, close; K, D, J of one call without parameter records; K, D, J of the bars\n"
        "# arriving live (each at the previous close, then closed) with parameter records 9, 2 and 4\n";
    for (std::size_t bar = 0; bar < bars.size(); ++bar) {
        const auto b = static_cast<std::int32_t>(bar);
        const test_support::BarPlots h = test_support::PlotsAt(history, b);
        const test_support::BarPlots l = test_support::PlotsAt(live, b);
        table += std::to_string(bar) + Bits(bars[bar].High) + Bits(bars[bar].Low) + Bits(bars[bar].Close) +
                 Bits(h.K) + Bits(h.D) + Bits(h.J) + Bits(l.K) + Bits(l.D) + Bits(l.J) + "\n";
    }
    return table;
}

TEST(GoldenTableTest, ThisBuildPublishesTheGoldenTable) {
    const std::vector<stand_in::PriceBar> bars = SamplePrices();
    ASSERT_EQ(bars.size(), 600u);
    const std::unique_ptr<stand_in::HostSession> history = test_support::Calculated(bars);
    stand_in::HostSession live;
    RunLive(live, bars);

    const std::string table = Table(bars, *history, live);
    std::ifstream golden(KDJ_GOLDEN_TABLE);
    std::string committed;
    // Each line gets its newline back, so a missing one at the end of the file makes no
    // difference. An unreadable file leaves the text empty, and the table then counts as
    // different.
    for (std::string line; std::getline(golden, line);) {
        committed += line + "\n";
    }
    if (table != committed) {
        // The temporary stream closes at the end of this statement, so the file is complete before
        // FAIL returns. The golden file itself is not touched.
        std::ofstream(KDJ_GOLDEN_TABLE_WRITTEN) << table;
        FAIL() << "this build's table differs from " << KDJ_GOLDEN_TABLE << "; it is written to "
               << KDJ_GOLDEN_TABLE_WRITTEN << ", to be copied over it if the change is meant";
    }
}

}  // namespace
