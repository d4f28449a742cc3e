#pragma once

#include <string>
#include <string_view>

namespace price_reader {

// Text from a file as a message may show it: bytes that are not UTF-8, and
// control characters, as \xHH.
std::string Printable(std::string_view text);

// A field of a file, or a value given on the command line, for a message:
// printable, and cut after about 80 characters with "..." so that a huge
// field never floods a terminal.
std::string Excerpt(std::string_view text);
// The same in double quotes.
std::string QuotedExcerpt(std::string_view text);
// A file's name for a message: printable, and cut as a field is, only later
// (after about 256 characters), since a path of a deep folder is longer than
// a field.
std::string NameExcerpt(std::string_view path);
// Another library's message that quotes a file's name as it was given (the
// loader's, once or twice), printable and with the name as NameExcerpt cuts it.
std::string ShownWithName(std::string_view message, std::string_view path);

}  // namespace price_reader
