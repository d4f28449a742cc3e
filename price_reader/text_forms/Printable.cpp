#include "price_reader/text_forms/Printable.h"

#include <algorithm>

#include <fmt/format.h>

#include "price_reader/text_forms/Utf8.h"

namespace price_reader {

namespace {

constexpr std::size_t ExcerptLength = 80;
constexpr std::size_t NameExcerptLength = 256;

// Printable, and cut after `most` characters with "...".
std::string CutAfter(std::string_view text, std::size_t most) {
    // Cut at a character's start, never inside one.
    std::size_t cut = 0;
    for (std::size_t characters = 0; cut < text.size() && characters < most; ++characters) {
        const std::size_t length = Utf8SequenceLength(text.substr(cut));
        cut += length == 0 ? 1 : length;
    }
    return cut < text.size() ? Printable(text.substr(0, cut)) + "..." : Printable(text);
}

// Characters a terminal acts on rather than shows: C0 and C1 controls, DEL,
// and the marks that reorder the text after them (right-to-left overrides).
bool IsControl(std::string_view character) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(character[i]); };
    switch (character.size()) {
    case 1:
        return byte(0) < 0x20 || byte(0) == 0x7F;
    case 2:
        return byte(0) == 0xC2 && byte(1) < 0xA0;
    case 3:
        return byte(0) == 0xE2 && ((byte(1) == 0x80 && byte(2) >= 0xAA && byte(2) <= 0xAE) ||
                                   (byte(1) == 0x81 && byte(2) >= 0xA6 && byte(2) <= 0xA9));
    default:
        return false;
    }
}

}  // namespace

std::string Printable(std::string_view text) {
    std::string printable;
    printable.reserve(text.size());
    for (std::size_t at = 0; at < text.size();) {
        const auto byte = static_cast<unsigned char>(text[at]);
        const std::size_t length = byte < 0x80 ? 1 : Utf8SequenceLength(text.substr(at));
        if (length == 0 || IsControl(text.substr(at, length))) {
            // A byte that starts no character, or each byte of a control.
            for (const std::size_t end = at + std::max<std::size_t>(length, 1); at < end; ++at) {
                printable += fmt::format("\\x{:02X}", static_cast<unsigned char>(text[at]));
            }
            continue;
        }
        printable.append(text.substr(at, length));
        at += length;
    }
    return printable;
}

std::string Excerpt(std::string_view text) { return CutAfter(text, ExcerptLength); }

std::string NameExcerpt(std::string_view path) { return CutAfter(path, NameExcerptLength); }

std::string ShownWithName(std::string_view message, std::string_view path) {
    std::string shown;
    for (std::size_t at = 0; at < message.size();) {
        const std::size_t found = path.empty() ? std::string_view::npos : message.find(path, at);
        shown += Printable(message.substr(at, found - at));
        if (found == std::string_view::npos) {
            break;
        }
        shown += NameExcerpt(path);
        at = found + path.size();
    }
    return shown;
}

std::string QuotedExcerpt(std::string_view text) { return fmt::format("\"{}\"", Excerpt(text)); }

}  // namespace price_reader
