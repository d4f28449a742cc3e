// Reads any bytes as a price file, as kdj reads one from disk: through a file
// in memory, so that decoding (UTF-16, --encoding) is on the path too. A
// refusal is a fine answer; a crash, a hang, a leak, another exception or bars
// that are not oldest first with one bar a time are faults.
//
// A last byte of 0xF0 or above is no part of the file but its settings: bit 0
// --dayfirst, bits 1-2 --decimal (none, . or ,) or, for 3, --yearfirst, bit 3
// --encoding windows-1252. The corpus's inputs end in a line end or another byte of
// text, and so read as they are.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include <sys/mman.h>
#include <unistd.h>

#include "price_reader/InputError.h"
#include "price_reader/PriceFile.h"

namespace {

constexpr std::uint8_t SettingsMark = 0xF0;

price_reader::ReadOptions OptionsOf(std::uint8_t settings) {
    price_reader::ReadOptions options;
    options.DayFirst = (settings & 1) != 0;
    switch ((settings >> 1) & 3) {
    case 1:
        options.Decimal = price_reader::DecimalMark::Point;
        break;
    case 2:
        options.Decimal = price_reader::DecimalMark::Comma;
        break;
    case 3:
        options.YearFirst = true;
        break;
    default:
        break;
    }
    if ((settings & 8) != 0) {
        options.Encoding = "windows-1252";
    }
    return options;
}

// The bytes as a file of their own, closed when done.
class MemoryFile {
public:
    MemoryFile(const std::uint8_t* data, std::size_t size) : descriptor_(memfd_create("prices", MFD_CLOEXEC)) {
        if (descriptor_ < 0) {
            std::abort();
        }
        for (std::size_t written = 0; written < size;) {
            const ssize_t part = write(descriptor_, data + written, size - written);
            if (part <= 0) {
                std::abort();
            }
            written += static_cast<std::size_t>(part);
        }
    }
    ~MemoryFile() { close(descriptor_); }
    MemoryFile(const MemoryFile&) = delete;
    MemoryFile& operator=(const MemoryFile&) = delete;

    std::string Path() const { return "/proc/self/fd/" + std::to_string(descriptor_); }

private:
    int descriptor_;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const bool settled = size > 0 && data[size - 1] >= SettingsMark;
    const price_reader::ReadOptions options = OptionsOf(settled ? data[size - 1] : 0);
    const MemoryFile file(data, settled ? size - 1 : size);
    try {
        const price_reader::PriceFile prices = price_reader::ReadPriceFile(file.Path(), options);
        for (std::size_t i = 1; i < prices.Rows.size(); ++i) {
            if (prices.Rows[i].Time <= prices.Rows[i - 1].Time) {
                std::abort();
            }
        }
    } catch (const price_reader::InputError&) {
    }
    return 0;
}
