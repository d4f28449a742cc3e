/*
 * Brings a file's bytes to UTF-8 according to their byte-order mark. Utf8Text sends bytes with a
 * UTF-16 mark through FromUtf16, which joins surrogate pairs and writes each code point with
 * AppendUtf8. Other bytes lose a UTF-8 mark if they have one and are not checked here.
 */
#include "tools/kdj/input/TextEncoding.h"

#include <cstdint>
#include <string_view>

#include "tools/kdj/input/InputError.h"

namespace {

// The lead byte tells the length and each later byte carries six bits: U+20AC becomes E2 82 AC.
// Surrogates are not refused here; FromUtf16 does that before it calls.
void AppendUtf8(std::string& text, char32_t code) {
    const auto byte = [](char32_t bits) { return static_cast<char>(static_cast<unsigned char>(bits)); };
    if (code < 0x80) {
        text += byte(code);
    } else if (code < 0x800) {
        text += byte(0xC0 | (code >> 6));
        text += byte(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        text += byte(0xE0 | (code >> 12));
        text += byte(0x80 | ((code >> 6) & 0x3F));
        text += byte(0x80 | (code & 0x3F));
    } else {
        text += byte(0xF0 | (code >> 18));
        text += byte(0x80 | ((code >> 12) & 0x3F));
        text += byte(0x80 | ((code >> 6) & 0x3F));
        text += byte(0x80 | (code & 0x3F));
    }
}

std::string FromUtf16(std::string_view bytes, bool bigEndian, const std::string& name) {
    const auto unitAt = [&](std::size_t at) {
        const auto first = static_cast<unsigned char>(bytes[at]);
        const auto second = static_cast<unsigned char>(bytes[at + 1]);
        return static_cast<char32_t>(bigEndian ? (first << 8) | second : (second << 8) | first);
    };
    std::string text;
    text.reserve(bytes.size() / 2);
    std::int64_t line = 1;
    for (std::size_t at = 0; at < bytes.size(); at += 2) {
        // An odd byte count leaves half a unit at the end, for which unitAt would read past the
        // view.
        if (at + 1 >= bytes.size()) {
            throw InputError(name, line, 0, "UTF-16 text ends in the middle of a character");
        }
        char32_t code = unitAt(at);
        // The last byte of the second unit is at + 3, so a high surrogate at the end of the text
        // falls to the error below. The pair D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600.
        if (code >= 0xD800 && code <= 0xDBFF && at + 3 < bytes.size() && unitAt(at + 2) >= 0xDC00 &&
            unitAt(at + 2) <= 0xDFFF) {
            code = 0x10000 + ((code - 0xD800) << 10) + (unitAt(at + 2) - 0xDC00);
            at += 2;
        } else if (code >= 0xD800 && code <= 0xDFFF) {
            throw InputError(name, line, 0, "UTF-16 text holds half of a character pair");
        }
        line += code == '\n' ? 1 : 0;
        AppendUtf8(text, code);
    }
    return text;
}

}  // namespace

bool StartsUtf16(std::string_view bytes) { return bytes.starts_with("\xFF\xFE") || bytes.starts_with("\xFE\xFF"); }

std::size_t Utf8MarkLength(std::string_view bytes) { return bytes.starts_with("\xEF\xBB\xBF") ? 3 : 0; }

std::string Utf8Text(std::string bytes, const std::string& name) {
    const std::string_view view(bytes);
    if (StartsUtf16(view)) {
        return FromUtf16(view.substr(2), view[0] == '\xFE', name);
    }
    return bytes.erase(0, Utf8MarkLength(view));
}
