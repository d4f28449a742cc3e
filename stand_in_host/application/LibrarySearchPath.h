#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace stand_in {

// An element of a library search path that the loader reads from the current
// folder: an empty one, which stands for the current folder itself, or one
// that does not begin with / (nor with $ORIGIN, the program's own folder).
struct CurrentFolderElement {
    std::size_t Position = 0;  // 1 for the first element
    std::size_t Count = 0;     // how many elements the path has
    std::string Text;
};

// The first such element of a search path as the loader splits it, at ':'
// and at ';'; none when every element names a folder from the root.
std::optional<CurrentFolderElement> FindCurrentFolderElement(std::string_view searchPath);

// The refusal of a bare plug-in name while the search path has such an
// element, saying which; the element shown with every byte outside printable
// ASCII as \xHH and cut after 80 bytes, so that it cannot act on a terminal.
std::string CurrentFolderRefusal(std::string_view name, const CurrentFolderElement& element);

}  // namespace stand_in
