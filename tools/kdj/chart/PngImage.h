#pragma once

#include <string>
#include <string_view>

namespace kdj_cli {

// A PNG image of an SVG drawing at its own size, rendered by librsvg onto a
// cairo surface. Throws std::runtime_error when the drawing cannot be
// rendered.
std::string PngFromSvg(std::string_view svg);

}  // namespace kdj_cli
