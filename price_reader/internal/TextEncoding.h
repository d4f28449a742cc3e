#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "price_reader/ReadStop.h"

namespace price_reader {

// Whether the bytes open with a UTF-16 byte-order mark, little or big endian.
bool StartsUtf16(std::string_view bytes);

// The length of the UTF-8 byte-order mark the bytes open with: 3, or 0.
std::size_t Utf8MarkLength(std::string_view bytes);

// The bytes of a file in `encoding` (a name iconv knows: windows-1252, GBK,
// latin1, ...) as UTF-8 without a byte-order mark. Throws InputError naming
// `name` and the line of the first byte that is not of that encoding, and
// ReadStopped once `stop` is set.
std::string ConvertToUtf8(std::string_view bytes, const std::string& encoding, const std::string& name,
                          StopFlag stop = nullptr);

// Throws InputError naming `name` and the line of the first byte of `text`
// that is not UTF-8, with the advice to name the file's encoding; `text`
// starts line `line` of the file.
void RequireUtf8(std::string_view text, const std::string& name, std::int64_t line = 1);

// The text of a file's bytes as UTF-8 without a byte-order mark: UTF-8 as it
// stands, a view of `bytes` past its mark; UTF-16 with its mark, and bytes in
// the `encoding` named, converted into `converted` and viewed there. Throws
// InputError naming `name` for a byte-order mark against the encoding named,
// UTF-16 without its mark, bytes not of their encoding, and bytes that are
// not UTF-8 where none is named; ReadStopped once `stop` is set.
std::string_view TextOfBytes(std::string_view bytes, const std::string& encoding, const std::string& name,
                             std::optional<std::string>& converted, StopFlag stop = nullptr);

}  // namespace price_reader
