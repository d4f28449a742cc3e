#pragma once

#include <stdexcept>

// A command line that asks for something kdj refuses; exit status 2, as for
// one it cannot parse.
class UsageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};
