// The instruments of a price file, listed for a front end that reads a file of
// several one instrument at a time.

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <unistd.h>

#include "price_reader/PriceFile.h"

namespace price_reader {
namespace {

// A file of this process's own in the temporary folder: builds test at once.
std::string FileOf(const std::string& name, const std::string& text) {
    const std::filesystem::path path =
        std::filesystem::temp_directory_path() / (std::to_string(getpid()) + "-" + name);
    std::ofstream(path, std::ios::binary) << text;
    return path.string();
}

TEST(PriceFileInstruments, EachOnceInTheOrderTheyFirstAppear) {
    // Quoted values whose "" is undone outlive their row; an empty field
    // names none.
    const std::string path = FileOf("kdj-instruments.csv",
                                    "date,ticker,open,high,low,close\n"
                                    "2024-01-02,\"B\"\"B\",1,2,0.5,1.5\n"
                                    "2024-01-02,AAA,1,2,0.5,1.5\n"
                                    "2024-01-03,,1,2,0.5,1.5\n"
                                    "2024-01-03,\"B\"\"B\",1,2,0.5,1.5\n"
                                    "2024-01-04,AAA,1,2,0.5,1.5\n");
    EXPECT_EQ(PriceFileInstruments(path, {}), (std::vector<std::string>{"B\"B", "AAA"}));
    std::filesystem::remove(path);
}

TEST(PriceFileInstruments, NoneWithoutAnInstrumentColumn) {
    const std::string path = FileOf("kdj-no-instruments.csv", "date,open,high,low,close\n2024-01-02,1,2,0.5,1.5\n");
    EXPECT_TRUE(PriceFileInstruments(path, {}).empty());
    std::filesystem::remove(path);
}

}  // namespace
}  // namespace price_reader
