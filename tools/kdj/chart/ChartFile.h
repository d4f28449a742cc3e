#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace kdj_cli {

enum class ChartFormat { Svg, Png };

// The format a chart file's extension asks for, case blind: .svg or .png;
// none for any other.
std::optional<ChartFormat> ChartFormatOf(std::string_view path);

// The file's contents: the drawing itself, or a PNG rendered from it.
std::string ChartFileContents(const std::string& svg, ChartFormat format);

}  // namespace kdj_cli
