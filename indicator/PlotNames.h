#pragma once

#include "host/StandardString.h"

namespace kdj {

// The names the formula publishes under, in the host's string: made once an
// Execute call and handed to every bar, rather than made again for each plot.
struct PlotNames {
    std::string K{"K"};
    std::string D{"D"};
    std::string J{"J"};
    std::string Ref1{"Ref1"};
    std::string Ref2{"Ref2"};
};

}  // namespace kdj
