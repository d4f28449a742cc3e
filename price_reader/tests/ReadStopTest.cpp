// A reading stopped by its flag, and the conversion in pieces that lets it
// stop there too.

#include <atomic>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include <gtest/gtest.h>
#include <unistd.h>

#include "price_reader/PriceFile.h"
#include "price_reader/ReadStop.h"
#include "price_reader/internal/TextEncoding.h"

namespace price_reader {
namespace {

// Two rows of one symbol: the readings that count rows and the one that counts instruments give
// different numbers, so each is compared with itself below.
constexpr std::string_view Bars =
    "date,symbol,open,high,low,close\n"
    "2024-01-02,AAA,10,12,8,11\n"
    "2024-01-03,AAA,11,13,9,10\n";

// The process id in the name keeps test runs at the same time apart. The unnamed stream is closed
// at the end of its statement, so the file is complete when the path is returned; the caller
// removes it.
std::string FileOf(const std::string& name, std::string_view text) {
    const std::filesystem::path path =
        std::filesystem::temp_directory_path() / (std::to_string(getpid()) + "-" + name);
    std::ofstream(path, std::ios::binary) << text;
    return path.string();
}

TEST(ReadStop, EveryReadingStopsAtASetFlagAndReadsAsBeforeWithoutIt) {
    const std::string path = FileOf("kdj-stop.csv", Bars);
    // FF FE is the byte order mark of little-endian UTF-16. Bars is ASCII, so each character
    // becomes its own byte and then a zero byte.
    std::string utf16 = "\xFF\xFE";
    for (const char c : Bars) {
        utf16 += c;
        utf16 += '\0';
    }
    struct Reading {
        const char* Name;
        std::function<std::size_t(const ReadOptions&)> Read;  // the rows or instruments read
    };
    const Reading readings[] = {
        {"a file", [&](const ReadOptions& o) { return ReadPriceFile(path, o).Rows.size(); }},
        {"text in memory", [](const ReadOptions& o) { return ParsePriceText(Bars, "text", o).Rows.size(); }},
        {"UTF-16 bytes", [&](const ReadOptions& o) { return ReadPriceBytes(utf16, "utf16", o).Rows.size(); }},
        {"bytes of a named encoding",
         [](const ReadOptions& o) {
             // The copy keeps the Stop pointer, so the flag reaches this reading too.
             ReadOptions named = o;
             named.Encoding = "windows-1252";
             return ReadPriceBytes(Bars, "cp1252", named).Rows.size();
         }},
        {"the instruments", [&](const ReadOptions& o) { return PriceFileInstruments(path, o).size(); }},
    };
    for (const Reading& reading : readings) {
        SCOPED_TRACE(reading.Name);
        std::atomic<bool> stop{false};
        ReadOptions options;
        options.Stop = &stop;
        // A flag that is there but not set must change nothing. This runs before the flag is set,
        // as it is never cleared again.
        EXPECT_EQ(reading.Read(options), reading.Read(ReadOptions{}));
        stop = true;
        // The options hold the flag's address, so the change above is seen without setting Stop
        // again.
        EXPECT_THROW(reading.Read(options), ReadStopped);
    }
    std::filesystem::remove(path);
}

TEST(ReadStop, ConversionInPiecesKeepsTheCharactersAPieceEndCuts) {
    // Past a first byte, characters of two and four bytes stand across the
    // end of every piece of a MiB.
    struct Case {
        const char* Encoding;
        std::string Character;
        std::string Utf8;
    };
    // The length 4 is needed because the literal holds a zero byte, where a string built from the
    // bare literal would end.
    const Case cases[] = {{"GBK", "\xB9\xC9", "\xE8\x82\xA1"},
                          {"UTF-16LE", std::string("=\xD8\x00\xDE", 4), "\xF0\x9F\x98\x80"}};
    for (const Case& each : cases) {
        SCOPED_TRACE(each.Encoding);
        const bool wide = each.Character.size() == 4;
        // The first character shifts the others off the even grid: two-byte characters start at
        // odd offsets and four-byte ones at 2, 6, 10, so byte 1,048,576 falls inside one of them
        // in both cases.
        std::string bytes = wide ? std::string("a\0", 2) : "a";
        std::string expected = "a";
        // Enough to pass a MiB: 1,400,001 bytes of GBK and 2,800,002 of UTF-16, the latter
        // crossing two piece ends.
        for (int i = 0; i < 700'000; ++i) {
            bytes += each.Character;
            expected += each.Utf8;
        }
        EXPECT_EQ(ConvertToUtf8(bytes, each.Encoding, "file"), expected);
    }
}

}  // namespace
}  // namespace price_reader
