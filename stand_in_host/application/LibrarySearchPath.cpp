/*
 * Looks through a library search path for the first element that depends on the current folder,
 * and words the refusal to load a plug-in by its bare name because of it. The path is split into
 * elements, each is tested for a fixed starting point, and the first that fails is returned with
 * its position for the message.
 */
#include "stand_in_host/application/LibrarySearchPath.h"

#include <algorithm>
#include <cstdio>
#include <vector>

namespace stand_in {

namespace {

constexpr std::string_view Separators = ":;";
constexpr std::size_t ShownBytes = 80;

// Empty elements are kept, since the loader reads them as the current folder: "/a::/b" gives "/a",
// "" and "/b", and a trailing separator gives a last empty one. The views point into searchPath.
std::vector<std::string_view> Elements(std::string_view searchPath) {
    std::vector<std::string_view> elements;
    for (std::size_t start = 0;;) {
        const std::size_t end = searchPath.find_first_of(Separators, start);
        elements.push_back(searchPath.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
        if (end == std::string_view::npos) {
            return elements;
        }
        start = end + 1;
    }
}

// The loader replaces $ORIGIN with the folder of the object being loaded for, so such an element
// does not hang on the current folder.
bool FromTheRoot(std::string_view element) {
    return element.starts_with('/') || element.starts_with("$ORIGIN") || element.starts_with("${ORIGIN}");
}

std::string Shown(std::string_view text) {
    std::string shown;
    for (const char character : text.substr(0, ShownBytes)) {
        // Without the cast, a byte above 0x7F could be negative where char is signed, and would
        // not print as two hex digits.
        const auto byte = static_cast<unsigned char>(character);
        if (byte < 0x20 || byte > 0x7E) {
            // Backslash, x, two digits and the terminating null.
            char escaped[5];
            std::snprintf(escaped, sizeof escaped, "\\x%02X", byte);
            shown += escaped;
        } else {
            shown += character;
        }
    }
    // The limit counts bytes of the input, so escapes can make the shown text longer than 80
    // characters.
    return text.size() > ShownBytes ? shown + "..." : shown;
}

}  // namespace

std::optional<CurrentFolderElement> FindCurrentFolderElement(std::string_view searchPath) {
    const std::vector<std::string_view> elements = Elements(searchPath);
    const auto found = std::find_if_not(elements.begin(), elements.end(), FromTheRoot);
    if (found == elements.end()) {
        return std::nullopt;
    }
    // Positions count from 1 for the reader: in "/a::/b" the empty element is 2 of 3.
    return CurrentFolderElement{static_cast<std::size_t>(found - elements.begin()) + 1, elements.size(),
                                std::string(*found)};
}

std::string CurrentFolderRefusal(std::string_view name, const CurrentFolderElement& element) {
    const std::string which = "LD_LIBRARY_PATH's element " + std::to_string(element.Position) + " of " +
                              std::to_string(element.Count);
    const std::string what = element.Text.empty()
                                 ? which + " is empty, which stands for the current folder"
                                 : which + ", \"" + Shown(element.Text) + "\", is relative to the current folder";
    return "cannot load plug-in " + Shown(name) + " by its bare name: " + what +
           "; name the plug-in's file with its folder (./" + Shown(name) +
           " for the current folder's) or take that element out of LD_LIBRARY_PATH";
}

}  // namespace stand_in
