/*
 * Tests bytes against the ranges of well-formed UTF-8, keeping no state between calls.
 * FirstNotUtf8 strides over ASCII in words and hands everything else to Utf8SequenceLength, whose
 * 0 becomes the offset to report.
 */
#include "price_reader/text_forms/Utf8.h"

#include <cstdint>
#include <cstring>

namespace price_reader {

std::size_t Utf8SequenceLength(std::string_view text) {
    if (text.empty()) {
        return 0;
    }
    const auto at = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned lead = at(0);
    if (lead < 0x80) {
        return 1;
    }
    // The second byte's range excludes overlong forms, surrogates and code
    // points beyond U+10FFFF.
    unsigned low = 0x80;
    unsigned high = 0xBF;
    std::size_t length = 0;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        low = lead == 0xE0 ? 0xA0 : low;
        high = lead == 0xED ? 0x9F : high;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        low = lead == 0xF0 ? 0x90 : low;
        high = lead == 0xF4 ? 0x8F : high;
    } else {
        return 0;
    }
    // The size is tested first, so the second byte is read only when there is one. A character cut
    // off by the end of the text, such as E2 82 alone, gives 0.
    if (text.size() < length || at(1) < low || at(1) > high) {
        return 0;
    }
    for (std::size_t i = 2; i < length; ++i) {
        if (at(i) < 0x80 || at(i) > 0xBF) {
            return 0;
        }
    }
    return length;
}

std::size_t FirstNotUtf8(std::string_view text) {
    const char* const bytes = text.data();
    std::size_t at = 0;
    while (at < text.size()) {
        // Eight bytes at a time while they are ASCII, as nearly all of a
        // price file is.
        std::uint64_t word = 0;
        if (at + sizeof word <= text.size()) {
            std::memcpy(&word, bytes + at, sizeof word);
            // The mask holds the top bit of each byte, so byte order does not matter. One byte of
            // 80 or above sends this position to the slower path, which moves one character on and
            // then tries a word again.
            if ((word & 0x8080808080808080ULL) == 0) {
                at += sizeof word;
                continue;
            }
        }
        const std::size_t length = Utf8SequenceLength(text.substr(at));
        if (length == 0) {
            return at;
        }
        at += length;
    }
    return std::string_view::npos;
}

}  // namespace price_reader
