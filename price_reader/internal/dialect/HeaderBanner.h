#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "price_reader/Layout.h"

namespace price_reader {

// The most lines of text a banner has: exports write a title, the
// instrument's name or the period above the header, a line or a few.
inline constexpr std::size_t MostBannerLines = 9;

// Lines of text above a file's header.
struct HeaderBanner {
    std::size_t HeaderOffset = 0;  // where the header starts
    std::int64_t HeaderLine = 1;
    char Separator = ',';  // the header's, which the banner's words do not tell
    std::string Note;      // what was skipped
};

// The banner above the header: the lines above the first line of the file's
// first few that names a time and every column of `wanted` it requires, where
// the first line names them not. None when the first line does, or when no
// line within MostBannerLines below it does: its own faults then say why the
// file does not read.
std::optional<HeaderBanner> BannerAboveHeader(std::string_view text, const std::string& name,
                                              const std::vector<WantedColumn>& wanted);

}  // namespace price_reader
