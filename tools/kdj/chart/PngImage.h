#pragma once

#include <string>
#include <string_view>

namespace kdj_cli {

// A PNG image of an SVG drawing at its own size, rendered by librsvg onto a
// cairo surface. Throws std::runtime_error when the drawing cannot be
// rendered, or when kdj was built without librsvg (a cross build).
std::string PngFromSvg(std::string_view svg);

// Whether this kdj renders PNG at all.
bool RendersPng();

}  // namespace kdj_cli
