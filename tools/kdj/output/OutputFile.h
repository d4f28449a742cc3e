#pragma once

#include <string>
#include <string_view>

// Writes `contents` to `path` through a new file beside it that replaces the
// target only once it is complete, so that a failed write leaves no partial
// file (and an earlier file of that name untouched). Through a symbolic link
// the file it leads to is replaced; a device or a pipe is written to
// directly. Throws std::runtime_error naming the path.
void WriteFileWhole(const std::string& path, std::string_view contents);

// Writes to standard output, unaltered on every platform.
void WriteStandardOutput(std::string_view contents);
