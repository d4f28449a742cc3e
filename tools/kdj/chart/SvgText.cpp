/*
 * Makes any bytes fit for XML text or attribute values in one pass: ASCII is escaped or replaced
 * byte by byte, while higher bytes are copied only as whole sequences that SequenceLength accepts.
 */
#include "kdj/chart/SvgText.h"

namespace kdj_cli {

namespace {

// The length of the well-formed UTF-8 sequence at `at`, or 0.
std::size_t SequenceLength(std::string_view text, std::size_t at) {
    const auto lead = static_cast<unsigned char>(text[at]);
    // Leads 0xC0 and 0xC1 could only begin overlong forms, so they get 0. Those above 0xF4 come
    // out as 3 here and are refused by the next check.
    const std::size_t length = lead >= 0xF0 && lead <= 0xF4  ? 4
                               : lead >= 0xE0                ? 3
                               : lead >= 0xC2 && lead < 0xE0 ? 2
                                                             : 0;
    if (length == 0 || lead > 0xF4 || at + length > text.size()) {
        return 0;
    }
    // Keeps the lead's payload bits, then adds six per following byte: E2 82 AC gives 0x2, 0x82,
    // then 0x20AC.
    char32_t code = lead & (0x7FU >> length);
    for (std::size_t i = 1; i < length; ++i) {
        const auto next = static_cast<unsigned char>(text[at + i]);
        if ((next & 0xC0U) != 0x80U) {
            return 0;
        }
        code = (code << 6) | (next & 0x3FU);
    }
    const bool overlong = (length == 3 && code < 0x800) || (length == 4 && code < 0x10000);
    const bool surrogate = code >= 0xD800 && code <= 0xDFFF;
    // 0xFFFE and 0xFFFF are well-formed UTF-8 but not characters XML allows.
    return overlong || surrogate || code > 0x10FFFF || code == 0xFFFE || code == 0xFFFF ? 0 : length;
}

}  // namespace

std::string SvgText(std::string_view text) {
    std::string escaped;
    for (std::size_t at = 0; at < text.size();) {
        const char c = text[at];
        const auto byte = static_cast<unsigned char>(c);
        if (byte >= 0x80) {
            const std::size_t length = SequenceLength(text, at);
            escaped += length == 0 ? std::string_view("?") : text.substr(at, length);
            // A bad byte is skipped alone, so a valid sequence right after it is still found.
            at += length == 0 ? 1 : length;
            continue;
        }
        switch (c) {
            case '&': escaped += "&amp;"; break;
            case '<': escaped += "&lt;"; break;
            case '>': escaped += "&gt;"; break;
            case '"': escaped += "&quot;"; break;
            case '\'': escaped += "&apos;"; break;
            // Tabs and line breaks count as control characters here and become "?" too.
            default: escaped += byte < 0x20 || byte == 0x7F ? '?' : c;
        }
        ++at;
    }
    return escaped;
}

}  // namespace kdj_cli
