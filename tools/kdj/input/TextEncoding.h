#pragma once

#include <string>

// The text of a file as UTF-8 without a byte-order mark: UTF-8 with or without
// the mark is taken as it stands, UTF-16 with its mark (little or big endian,
// as spreadsheet programs save "Unicode text") is converted. Throws InputError
// naming `name` for UTF-16 that breaks off inside a character or holds a lone
// surrogate.
std::string Utf8Text(std::string bytes, const std::string& name);
