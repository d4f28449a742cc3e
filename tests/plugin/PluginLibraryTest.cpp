/*
 * Checks how a plug-in is loaded from disk and how a library search path is vetted. The loading
 * tests use real files in the folder of the path that BesideExecutable gives, so the built plug-in
 * and the host library must both lie there. The search-path tests hand plain strings to
 * FindCurrentFolderElement and CurrentFolderRefusal and load nothing.
 */
#include "stand_in_host/application/PluginLibrary.h"

#include <optional>
#include <stdexcept>
#include <string>

#include "stand_in_host/application/LibrarySearchPath.h"

#include <gtest/gtest.h>

namespace {

// Keeps the plug-in's path up to and including its last slash or backslash and puts file after it.
// Without a separator find_last_of gives npos, npos + 1 wraps to 0, and the bare file name comes
// back.
std::string Beside(const std::string& file) {
    const std::string plugin = stand_in::PluginLibrary::BesideExecutable();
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

// Every element that the loader reads from the current folder is found, the
// first of them named; $ORIGIN is the program's folder, not the current one.
TEST(PluginLibraryTest, SearchPathElementsReadFromTheCurrentFolder) {
    const struct {
        std::string path;
        // Position counts from 1 and Count takes in empty elements: "/opt/lib::/usr/lib" has
        // three, the second of them empty, hence {2, 3, ""}.
        std::optional<stand_in::CurrentFolderElement> found;
    } cases[] = {
        {"/opt/lib", std::nullopt},
        {"/opt/lib:/usr/lib;/lib", std::nullopt},
        {"$ORIGIN/../lib:${ORIGIN}", std::nullopt},
        {"", stand_in::CurrentFolderElement{1, 1, ""}},
        {":/opt/lib", stand_in::CurrentFolderElement{1, 2, ""}},
        {"/opt/lib:", stand_in::CurrentFolderElement{2, 2, ""}},
        {"/opt/lib::/usr/lib", stand_in::CurrentFolderElement{2, 3, ""}},
        {"/opt/lib;", stand_in::CurrentFolderElement{2, 2, ""}},
        {"/opt/lib:lib:.", stand_in::CurrentFolderElement{2, 3, "lib"}},
        {"./lib", stand_in::CurrentFolderElement{1, 1, "./lib"}},
        {"/opt/lib:$LIB", stand_in::CurrentFolderElement{2, 2, "$LIB"}},
        {"~/lib", stand_in::CurrentFolderElement{1, 1, "~/lib"}},
    };
    for (const auto& c : cases) {
        const auto found = stand_in::FindCurrentFolderElement(c.path);
        // Must be an ASSERT: the lines below dereference c.found, which is only allowed when both
        // sides hold a value.
        ASSERT_EQ(found.has_value(), c.found.has_value()) << c.path;
        if (found) {
            EXPECT_EQ(found->Position, c.found->Position) << c.path;
            EXPECT_EQ(found->Count, c.found->Count) << c.path;
            EXPECT_EQ(found->Text, c.found->Text) << c.path;
        }
    }
}

TEST(PluginLibraryTest, TheRefusalShowsTheElementEscapedAndCut) {
    // The a's are joined on as a string of their own, because inside the literal they would be
    // read as further hex digits of \x07.
    const std::string message =
        stand_in::CurrentFolderRefusal("KDJ.so", {2, 2, "lib\x1B]0;title\x07" + std::string(100000, 'a')});
    EXPECT_NE(message.find("element 2 of 2, \"lib\\x1B]0;title\\x07aaa"), std::string::npos) << message;
    EXPECT_EQ(message.find('\x1B'), std::string::npos);
    EXPECT_LT(message.size(), 400u);
    EXPECT_NE(stand_in::CurrentFolderRefusal("KDJ.so", {1, 3, ""}).find("element 1 of 3 is empty"),
              std::string::npos);
}

}  // namespace
