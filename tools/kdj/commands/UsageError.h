#pragma once

#include <stdexcept>

namespace kdj_cli {

// A command line that asks for something kdj refuses; exit status 2, as for
// one it cannot parse.
class UsageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

}  // namespace kdj_cli
