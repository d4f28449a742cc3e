/*
 * Chooses the character that splits a file's lines, either by counting candidates in a header line
 * or by reading an explicit sep= line. Both functions work on plain text and keep no state, and
 * SeparatorName turns the result into words for messages.
 */
#include "price_reader/internal/dialect/Separator.h"

#include <array>

#include <fmt/format.h>

namespace price_reader {

char DetectSeparator(std::string_view line) {
    // One counter for each character of CsvSeparators, at the same index.
    std::array<std::size_t, CsvSeparators.size()> counts{};
    bool quoted = false;
    bool blanksBetween = false;
    bool text = false;
    for (std::size_t at = 0; at < line.size(); ++at) {
        const char c = line[at];
        if (c == '"') {
            // A doubled quote inside a quoted name flips this twice and so leaves the state as it
            // was. A line end within quotes does not end the header.
            quoted = !quoted;
        } else if (!quoted && (c == '\n' || c == '\r')) {
            break;
        } else if (!quoted) {
            const std::size_t which = CsvSeparators.find(c);
            if (which != std::string_view::npos) {
                ++counts[which];
            }
            const bool blank = c == ' ';
            // Only the last blank of a run that follows text and precedes more text counts, so
            // indentation and trailing blanks do not make a line look aligned.
            blanksBetween = blanksBetween || (blank && text && at + 1 < line.size() && line[at + 1] != ' ' &&
                                              line[at + 1] != '\n' && line[at + 1] != '\r');
            text = text || !blank;
        }
    }
    std::size_t best = 0;
    for (std::size_t i = 1; i < counts.size(); ++i) {
        // The >= lets a later candidate win a tie: a,b;c counts one comma and one semicolon and
        // gives the semicolon. With all counts zero, best stays at the comma.
        best = counts[i] >= counts[best] && counts[i] > 0 ? i : best;
    }
    // A header of one name, such as Price, has neither separators nor blanks between names and
    // yields the comma.
    return counts[best] == 0 && blanksBetween ? BlankSeparator : CsvSeparators[best];
}

std::optional<std::pair<char, std::size_t>> NamedSeparator(std::string_view text) {
    for (const std::string_view opening : {std::string_view("sep="), std::string_view("\"sep=")}) {
        // The separator itself takes one character and a closing quote another: sep=; has length
        // 5, and the quoted form has length 7.
        const std::size_t length = opening.size() + (opening.front() == '"' ? 2 : 1);
        if (!text.starts_with(opening) || text.size() < length) {
            continue;
        }
        const char separator = text[opening.size()];
        const bool closed = opening.front() != '"' || text[length - 1] == '"';
        // Anything after the separator but a line end makes this an ordinary line, so sep=;; names
        // nothing.
        const bool lineEnds = text.size() == length || text[length] == '\n' || text[length] == '\r';
        if (closed && lineEnds && separator != '"' && separator != '\n' && separator != '\r') {
            return std::pair{separator, length};
        }
    }
    return std::nullopt;
}

std::string SeparatorName(char separator) {
    switch (separator) {
    case ',':
        return "commas";
    case ';':
        return "semicolons";
    case '\t':
        return "tabs";
    case BlankSeparator:
        return "blanks";
    default:
        return fmt::format("'{}'", separator);
    }
}

}  // namespace price_reader
