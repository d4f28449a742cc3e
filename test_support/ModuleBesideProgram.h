#pragma once

#include <string>

namespace test_support {

// The path of the module `name` (without its suffix, .so)
// built beside the running program, where the build puts every module.
std::string ModuleBesideProgram(const std::string& name);

}  // namespace test_support
