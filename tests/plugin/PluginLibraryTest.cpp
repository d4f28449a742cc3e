/*
 * Checks how a plug-in library is loaded by path: the plug-in beside the test program loads and
 * offers an entry point, while a missing file and a library without the entry are refused with an
 * error that holds both the reason and the path.
 */
#include "stand_in_host/application/PluginLibrary.h"

#include <stdexcept>
#include <string>

#include <gtest/gtest.h>

namespace {

std::string Beside(const std::string& file) {
    const std::string plugin = stand_in::PluginLibrary::BesideExecutable();
    // Without a separator find_last_of gives npos, and npos + 1 wraps to 0, so the file name
    // stands alone.
    return plugin.substr(0, plugin.find_last_of("/\\") + 1) + file;
}

// A host that cannot load the plug-in learns which file and why.
TEST(PluginLibraryTest, RefusalsNameTheFile) {
    const struct {
        std::string path;
        const char* says;
    } cases[] = {
        {Beside("no-such-plugin.so"), "cannot load plug-in"},
        {Beside(HOST_LIBRARY_FILE), "has no Execute"},  // a library, but not a plug-in
    };
    for (const auto& c : cases) {
        try {
            stand_in::PluginLibrary library(c.path);
            ADD_FAILURE() << c.path << " was loaded";
        } catch (const std::runtime_error& error) {
            const std::string message = error.what();
            EXPECT_NE(message.find(c.says), std::string::npos) << message;
            EXPECT_NE(message.find(c.path), std::string::npos) << message;
        }
    }
}

TEST(PluginLibraryTest, FindsThePluginBesideTheProgram) {
    const stand_in::PluginLibrary library(stand_in::PluginLibrary::BesideExecutable());
    EXPECT_NE(library.Entry(), nullptr);
}

}  // namespace
