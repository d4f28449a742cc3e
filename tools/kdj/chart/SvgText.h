#pragma once

#include <string>
#include <string_view>

namespace kdj_cli {

// Text as it may stand in an XML document: markup characters escaped, control
// characters and bytes that are not UTF-8 replaced by "?".
std::string SvgText(std::string_view text);

}  // namespace kdj_cli
