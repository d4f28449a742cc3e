#include "price_reader/text_forms/SettingText.h"

#include <array>
#include <optional>

namespace price_reader {
namespace {

// Characters of Unicode's private use area, which price files do not write
// and which pass Printable as they are: a setting is Start key [Value value]
// End. A file's field that held one whole mark of a known key would be worded
// as the setting, which misleads but reads nothing out of place.
constexpr std::string_view Start = "\xEE\x80\x80";  // U+E000
constexpr std::string_view Value = "\xEE\x80\x81";  // U+E001
constexpr std::string_view End = "\xEE\x80\x82";    // U+E002

constexpr std::array<std::string_view, 7> Keys{"dayfirst", "decimal",   "encoding", "columns",
                                               "symbol",   "yearfirst", "notation"};

std::string_view KeyOf(Setting setting) { return Keys[static_cast<std::size_t>(setting)]; }

std::optional<Setting> SettingOf(std::string_view key) {
    for (std::size_t i = 0; i < Keys.size(); ++i) {
        if (Keys[i] == key) {
            return static_cast<Setting>(i);
        }
    }
    return std::nullopt;
}

// A Python string literal of the text.
std::string PythonString(std::string_view text) {
    std::string literal = "\"";
    for (const char c : text) {
        if (c == '"' || c == '\\') {
            literal += '\\';
        }
        literal += c;
    }
    return literal + "\"";
}

// `date,-,open` as `["date", None, "open"]`.
std::string PythonColumns(std::string_view list) {
    std::string words = "[";
    for (std::size_t at = 0;;) {
        const std::size_t comma = list.find(',', at);
        const std::string_view name = list.substr(at, comma - at);
        words += name == "-" ? std::string("None") : PythonString(name);
        if (comma == std::string_view::npos) {
            break;
        }
        words += ", ";
        at = comma + 1;
    }
    return words + "]";
}

std::string Worded(Setting setting, std::string_view key, const std::optional<std::string_view>& value,
                   FrontEnd frontEnd) {
    if (frontEnd == FrontEnd::CommandLine) {
        std::string option = "--";
        option += key;
        if (value) {
            option += ' ';
            option += *value;
        }
        return option;
    }
    if (!value) {
        return std::string(key) + (setting == Setting::DayFirst || setting == Setting::YearFirst ? "=True" : "=[...]");
    }
    return std::string(key) + "=" + (setting == Setting::Columns ? PythonColumns(*value) : PythonString(*value));
}

}  // namespace

std::string SettingMark(Setting setting) { return std::string(Start) + std::string(KeyOf(setting)) + std::string(End); }

std::string SettingMark(Setting setting, std::string_view value) {
    return std::string(Start) + std::string(KeyOf(setting)) + std::string(Value) + std::string(value) +
           std::string(End);
}

std::string WordSettings(std::string_view text, FrontEnd frontEnd) {
    std::string worded;
    worded.reserve(text.size());
    for (std::size_t at = 0;;) {
        const std::size_t start = text.find(Start, at);
        const std::size_t end = start == std::string_view::npos ? start : text.find(End, start);
        if (end == std::string_view::npos) {
            worded.append(text.substr(at));
            return worded;
        }
        const std::string_view mark = text.substr(start + Start.size(), end - start - Start.size());
        const std::size_t split = mark.find(Value);
        const std::string_view key = mark.substr(0, split);
        const std::optional<Setting> setting = SettingOf(key);
        worded.append(text.substr(at, start - at));
        if (setting) {
            const auto value = split == std::string_view::npos
                                   ? std::nullopt
                                   : std::optional<std::string_view>(mark.substr(split + Value.size()));
            worded += Worded(*setting, key, value, frontEnd);
        } else {
            // Not a setting the reader wrote: kept as it came.
            worded.append(text.substr(start, end + End.size() - start));
        }
        at = end + End.size();
    }
}

}  // namespace price_reader
