#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// Whether the bytes open with a UTF-16 byte-order mark, little or big endian.
bool StartsUtf16(std::string_view bytes);

// The length of the UTF-8 byte-order mark the bytes open with: 3, or 0.
std::size_t Utf8MarkLength(std::string_view bytes);

// The text of a file as UTF-8 without a byte-order mark: UTF-8 with or without
// the mark is taken as it stands, UTF-16 with its mark (little or big endian,
// as spreadsheet programs save "Unicode text") is converted. Throws InputError
// naming `name` for UTF-16 that breaks off inside a character or holds a lone
// surrogate.
std::string Utf8Text(std::string bytes, const std::string& name);
