// The instruments of a long file, which is read in pieces by several threads:
// a contract that rolls stays one series across the pieces, and one that
// comes back in a later piece is found all the same.

#include <string>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "price_reader/InputError.h"
#include "price_reader/PriceFile.h"

namespace price_reader {
namespace {

constexpr int RowsEach = 3000;

// A row a minute from 2024-01-02 00:00, each contract's rows after the one
// before; its first line is line 2.
std::string MinutesOf(const std::vector<std::string>& contracts) {
    std::string text = "Time,Contract,Open,High,Low,Close\n";
    int minute = 0;
    for (const std::string& contract : contracts) {
        for (int row = 0; row < RowsEach; ++row, ++minute) {
            text += fmt::format("2024-01-{:02} {:02}:{:02},{},10,12,8,11\n", 2 + minute / 1440, minute / 60 % 24,
                                minute % 60, contract);
        }
    }
    return text;
}

TEST(InstrumentTurns, AContractThatRollsStaysOneSeriesAcrossThePieces) {
    const PriceFile file = ParsePriceText(MinutesOf({"ESH4", "ESM4", "ESU4"}), "roll.csv", {});
    EXPECT_EQ(file.Rows.size(), 3U * RowsEach);
}

TEST(InstrumentTurns, AContractThatComesBackInALaterPieceIsASecondInstrument) {
    try {
        ParsePriceText(MinutesOf({"ESH4", "ESM4", "ESH4"}), "back.csv", {});
        FAIL() << "read as one series";
    } catch (const InputError& error) {
        const std::string message = error.what();
        EXPECT_EQ(message.rfind(fmt::format("back.csv:{}:18: ", 2 + 2 * RowsEach), 0), 0U) << message;
        EXPECT_NE(message.find(fmt::format("Contract \"ESH4\" here and on line {}, \"ESM4\" on line {} between them",
                                           1 + RowsEach, 2 + RowsEach)),
                  std::string::npos)
            << message;
    }
}

}  // namespace
}  // namespace price_reader
