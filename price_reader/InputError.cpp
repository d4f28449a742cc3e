/*
 * Puts the place of an input fault before its text and stores the result as the exception's
 * message.
 */
#include "price_reader/InputError.h"

#include <fmt/format.h>

#include "price_reader/text_forms/Printable.h"

namespace price_reader {

namespace {

std::string Located(const std::string& file, std::int64_t line, std::int64_t column, const std::string& text) {
    if (line <= 0) {
        return fmt::format("{}: {}", file, text);
    }
    if (column <= 0) {
        return fmt::format("{}:{}: {}", file, line, text);
    }
    return fmt::format("{}:{}:{}: {}", file, line, column, text);
}

}  // namespace

// Printable runs last, over the joined message, so that it covers `text` as well as the name.
InputError::InputError(const std::string& file, std::int64_t line, std::int64_t column, const std::string& text)
    : std::runtime_error(Printable(Located(NameExcerpt(file), line, column, text))) {}

std::string FileNameOf(const std::string& path) {
    // Only the exact path "-" is renamed; "./-" stays as it is.
    return path == StandardInputPath ? std::string(StandardInputName) : path;
}

}  // namespace price_reader
