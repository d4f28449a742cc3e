/*
 * Builds the message of an input error as file:line:column: text, leaving out a line or column of
 * 0 or less; without a line the column is dropped too.
 */
#include "tools/kdj/input/InputError.h"

#include <fmt/format.h>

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

InputError::InputError(const std::string& file, std::int64_t line, std::int64_t column, const std::string& text)
    : std::runtime_error(Located(file, line, column, text)) {}
