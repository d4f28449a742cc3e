/*
 * Picks a chart's format from its path and turns the finished SVG text into that format's bytes,
 * rendering only for PNG.
 */
#include "kdj/chart/ChartFile.h"

#include "kdj/chart/PngImage.h"

namespace kdj_cli {

namespace {

// Folds only the ASCII capitals of `text`, so `ending` must be given in lower case: ".SVG" matches
// ".svg", but an ending of ".SVG" would match nothing.
bool EndsWithCaseBlind(std::string_view text, std::string_view ending) {
    if (text.size() < ending.size()) {
        return false;
    }
    text.remove_prefix(text.size() - ending.size());
    for (std::size_t i = 0; i < ending.size(); ++i) {
        const char c = text[i] >= 'A' && text[i] <= 'Z' ? static_cast<char>(text[i] - 'A' + 'a') : text[i];
        if (c != ending[i]) {
            return false;
        }
    }
    return true;
}

}  // namespace

std::optional<ChartFormat> ChartFormatOf(std::string_view path) {
    if (EndsWithCaseBlind(path, ".svg")) {
        return ChartFormat::Svg;
    }
    if (EndsWithCaseBlind(path, ".png")) {
        return ChartFormat::Png;
    }
    return std::nullopt;
}

std::string ChartFileContents(const std::string& svg, ChartFormat format) {
    return format == ChartFormat::Svg ? svg : PngFromSvg(svg);
}

}  // namespace kdj_cli
