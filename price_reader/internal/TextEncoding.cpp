#include "price_reader/internal/TextEncoding.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <memory>
#include <optional>
#include <string_view>
#include <type_traits>
#include <vector>

#include <fmt/format.h>

#include <iconv.h>

#include "price_reader/InputError.h"
#include "price_reader/Layout.h"
#include "price_reader/internal/CsvReader.h"
#include "price_reader/internal/EncodingGuess.h"
#include "price_reader/text_forms/Printable.h"
#include "price_reader/text_forms/Utf8.h"
#include "price_reader/text_forms/SettingText.h"

namespace price_reader {

namespace {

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

// UTF-16 after its byte-order mark (little or big endian, as spreadsheet
// programs save "Unicode text") as UTF-8. Throws InputError naming `name` for
// text that breaks off inside a character or holds a lone surrogate, and
// ReadStopped once `stop` is set.
std::string FromUtf16(std::string_view bytes, bool bigEndian, const std::string& name, StopFlag stop) {
    const auto unitAt = [&](std::size_t at) {
        const auto first = static_cast<unsigned char>(bytes[at]);
        const auto second = static_cast<unsigned char>(bytes[at + 1]);
        return static_cast<char32_t>(bigEndian ? (first << 8) | second : (second << 8) | first);
    };
    std::string text;
    text.reserve(bytes.size() / 2);
    std::int64_t line = 1;
    for (std::size_t at = 0; at < bytes.size(); at += 2) {
        ThrowIfStopped(stop);
        if (at + 1 >= bytes.size()) {
            throw InputError(name, line, 0, "UTF-16 text ends in the middle of a character");
        }
        char32_t code = unitAt(at);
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

namespace {

// The line of `offset` in bytes of another encoding, by their LF bytes: a CR
// byte there may stand beside a 0 (UTF-16) rather than end a line.
std::int64_t LineAt(std::string_view text, std::size_t offset) {
    return 1 + static_cast<std::int64_t>(std::count(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(offset), '\n'));
}

}  // namespace

void RequireUtf8(std::string_view text, const std::string& name, std::int64_t line) {
    const std::size_t bad = FirstNotUtf8(text);
    if (bad == std::string_view::npos) {
        return;
    }
    const auto byte = static_cast<unsigned char>(text[bad]);
    // The detector is shown the text from the line of that byte on: lines of
    // plain ASCII before it tell it nothing.
    const std::size_t lineStart = text.find_last_of("\r\n", bad);
    const std::optional<std::string> guessed =
        GuessedEncoding(text.substr(lineStart == std::string_view::npos ? 0 : lineStart + 1));
    const std::string advice =
        guessed ? fmt::format("such as {}, which its bytes suggest", SettingMark(Setting::Encoding, *guessed))
                : fmt::format("such as {} for a file saved by a spreadsheet on Windows",
                              SettingMark(Setting::Encoding, "windows-1252"));
    throw InputError(name, line + static_cast<std::int64_t>(LineEnds(text.substr(0, bad))), 0,
                     fmt::format("the file is not UTF-8 (byte 0x{:02X}); name its encoding, {}", byte, advice));
}


bool KnowsEncoding(const std::string& encoding) {
    const iconv_t converter = iconv_open("UTF-8", encoding.c_str());
    if (converter == reinterpret_cast<iconv_t>(-1)) {
        return false;
    }
    iconv_close(converter);
    return true;
}

std::string ConvertToUtf8(std::string_view bytes, const std::string& encoding, const std::string& name,
                          StopFlag stop) {
    const iconv_t converter = iconv_open("UTF-8", encoding.c_str());
    if (converter == reinterpret_cast<iconv_t>(-1)) {
        throw InputError(name, 0, 0, fmt::format("{}: no such encoding", SettingMark(Setting::Encoding, Excerpt(encoding))));
    }
    const std::unique_ptr<std::remove_pointer_t<iconv_t>, int (*)(iconv_t)> closed(converter, &iconv_close);
    // A piece of the bytes at a time, each converted in some milliseconds
    // into a buffer that holds any piece's text, with a look at `stop`
    // between two; a character that a piece's end cuts in two is left for the
    // next piece. The text grows as it is converted: nothing is written twice.
    constexpr std::size_t PieceBytes = std::size_t{1} << 20;
    std::vector<char> converted(4 * PieceBytes);
    std::string text;
    text.reserve(bytes.size() + bytes.size() / 4);
    // iconv takes its input as char* though it never writes through it.
    char* in = const_cast<char*>(bytes.data());
    std::size_t inLeft = bytes.size();
    while (inLeft > 0) {
        ThrowIfStopped(stop);
        const std::size_t piece = std::min(inLeft, PieceBytes);
        const bool lastPiece = piece == inLeft;
        std::size_t pieceLeft = piece;
        char* out = converted.data();
        std::size_t outLeft = converted.size();
        const std::size_t result = iconv(converter, &in, &pieceLeft, &out, &outLeft);
        const int fault = errno;
        inLeft -= piece - pieceLeft;
        text.append(converted.data(), converted.size() - outLeft);
        if (result != static_cast<std::size_t>(-1) || fault == E2BIG || (fault == EINVAL && !lastPiece)) {
            continue;
        }
        const std::size_t offset = bytes.size() - inLeft;
        throw InputError(name, LineAt(bytes, offset), 0,
                         fmt::format("the file is not {} text (byte 0x{:02X}{})", Excerpt(encoding),
                                     static_cast<unsigned char>(bytes[offset]),
                                     fault == EINVAL ? " at its end" : ""));
    }
    return text.erase(0, Utf8MarkLength(text));
}

namespace {

// A byte-order mark names the file's encoding, and a file of UTF-16 without
// one shows a 0 beside each letter of its first line: read as another
// encoding, either gives a header no one wrote.
void RequireNoOtherEncoding(std::string_view bytes, const std::string& encoding, const std::string& name) {
    std::string named;
    for (const char c : encoding) {
        named += c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c == '_' ? '-' : c;
    }
    const std::string_view marked = StartsUtf16(bytes) ? "UTF-16" : Utf8MarkLength(bytes) > 0 ? "UTF-8" : "";
    if (!encoding.empty() && !marked.empty() && !named.starts_with(marked) &&
        !(marked == "UTF-8" && named == "UTF8")) {
        throw InputError(name, 1, 0,
                         fmt::format("the file starts with the byte-order mark of {}, which names its encoding: "
                                     "leave out {}",
                                     marked, SettingMark(Setting::Encoding, Excerpt(encoding))));
    }
    const std::string_view line = bytes.substr(0, std::min<std::size_t>(bytes.find('\n'), 64));
    if (encoding.empty() && !StartsUtf16(bytes) && line.size() >= 4 && line.find('\0') != std::string_view::npos) {
        const bool littleEndian = line[0] != '\0' && line[1] == '\0';
        throw InputError(name, 1, 0,
                         fmt::format("the file holds 0 bytes beside its letters, as UTF-16 without a byte-order mark "
                                     "does: {} reads it",
                                     SettingMark(Setting::Encoding, littleEndian ? "UTF-16LE" : "UTF-16BE")));
    }
}

}  // namespace

std::string_view TextOfBytes(std::string_view bytes, const std::string& encoding, const std::string& name,
                             std::optional<std::string>& converted, StopFlag stop) {
    RequireNoOtherEncoding(bytes, encoding, name);
    std::string_view text = bytes.substr(Utf8MarkLength(bytes));
    if (!encoding.empty() || StartsUtf16(bytes)) {
        converted = encoding.empty() ? FromUtf16(bytes.substr(2), bytes[0] == '\xFE', name, stop)
                                     : ConvertToUtf8(bytes, encoding, name, stop);
        ThrowIfStopped(stop);
        text = *converted;
    }
    RequireUtf8(text, name);
    return text;
}

}  // namespace price_reader
