/*
 * Keeps the directory of the path PluginLibrary gives and puts another module's file name behind
 * it.
 */
#include "test_support/ModuleBesideProgram.h"

#include "stand_in_host/application/PluginLibrary.h"

namespace test_support {

std::string ModuleBesideProgram(const std::string& name) {
    const std::string plugin = stand_in::PluginLibrary::BesideExecutable();
    // With no slash in the path, npos + 1 wraps to 0 and the directory part is empty.
    return plugin.substr(0, plugin.find_last_of('/') + 1) + name + ".so";
}

}  // namespace test_support
