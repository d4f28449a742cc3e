#pragma once

#include <string>
#include <string_view>

// Writes `contents` to `path` through a new file beside it that replaces the
// target only once it is complete, so that a failed write leaves no partial
// file (and an earlier file of that name untouched). A device or a pipe, such
// as /dev/stdout, is written to directly. Throws std::runtime_error naming
// the path.
void WriteFileWhole(const std::string& path, std::string_view contents);

// Writes to standard output, unaltered on every platform.
void WriteStandardOutput(std::string_view contents);
