#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "price_reader/ReadStop.h"

namespace price_reader {

// The most that is read from a file that is not a regular file (a pipe, a
// device): such a file may never end.
inline constexpr std::size_t MostStreamBytes = std::size_t{1} << 30;

// Reads up to `size` bytes at `offset` of an open file; fewer where it ends
// sooner. Throws InputError naming `path` when it cannot be read.
std::size_t ReadAt(int descriptor, char* bytes, std::size_t size, std::uint64_t offset, const std::string& path);

// A whole file's text as UTF-8, without its byte-order mark (UTF-16 is
// converted, as is a file in `encoding` when one is named: TextOfBytes). A
// regular file is read at the size it has when opened, and is read rather
// than mapped: another program that cuts it short meanwhile makes an error,
// where a mapping would end the program with SIGBUS. A pipe or a
// device is read up to MostStreamBytes; "-" is standard input, read from where
// it stands (a file it was redirected from is read whole when it stands at
// its start, else as a pipe). Throws InputError naming the path when
// the file cannot be read, was cut short or is too long, or is not UTF-8 (nor
// UTF-16, nor of the named encoding).
class FileText {
public:
    // Throws ReadStopped once `stop` is set.
    explicit FileText(const std::string& path, const std::string& encoding = {}, StopFlag stop = nullptr);

    std::string_view Text() const { return text_; }
    // A regular file's modification time in milliseconds since 1970; none for
    // standard input, a pipe or a device.
    std::optional<std::int64_t> Modified() const { return modified_; }

private:
    std::unique_ptr<char[]> bytes_;       // a regular file's
    std::string owned_;                   // a pipe's or a device's
    std::optional<std::string> converted_;  // the text, where the bytes needed converting
    std::string_view text_;
    std::optional<std::int64_t> modified_;
};

}  // namespace price_reader
