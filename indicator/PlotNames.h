#pragma once

#include <cstddef>

#include "host/StandardString.h"

namespace kdj {

// A name in the host's string, made from its literal with the length the
// literal has, so that nothing counts its characters at run time.
template <std::size_t Size>
std::string PlotName(const char (&text)[Size]) {
    return std::string(text, Size - 1);
}

// The names the formula publishes under, in the host's string: made once an
// Execute call and handed to every bar, rather than made again for each plot.
struct PlotNames {
    std::string K = PlotName("K");
    std::string D = PlotName("D");
    std::string J = PlotName("J");
    std::string Ref1 = PlotName("Ref1");
    std::string Ref2 = PlotName("Ref2");
};

}  // namespace kdj
