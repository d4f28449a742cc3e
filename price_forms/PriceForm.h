#pragma once

#include <filesystem>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace price_forms {

// A setting a form is read with, by the name the corpus gives it (dayfirst,
// decimal, encoding, symbol, columns), and its value (empty for dayfirst).
struct Setting {
    std::string Name;
    std::string Value;
};

// A note or warning the reader gives, in the words after the file's name.
struct Message {
    std::string Kind;  // "note" or "warning"
    std::string Text;
    std::string PythonText;  // where the Python package words a setting in it otherwise; else empty
};

// One form of the corpus: its input, and what reading it must give.
struct PriceForm {
    std::string Name;  // the stem of its two files
    std::filesystem::path Input;
    std::vector<Setting> Settings;
    std::string Modified;  // the day its input was last changed ("2024-02-01"), set on a copy; or empty
    std::vector<Message> Messages;
    std::string Error;  // the refusal after the file's name; empty for a form that reads
    std::string PythonError;  // the refusal as the Python package words it, where that differs
    std::vector<std::string> Columns;               // time, perhaps open, high, low, close, perhaps volume
    std::vector<std::vector<std::string>> Bars;     // each bar's fields as the expectation writes them
};

// The input of `form` to read: the file itself, or, where the form says when
// it was last changed, a copy in `folder` of that modification time (00:00
// UTC of the day).
std::filesystem::path InputToRead(const PriceForm& form, const std::filesystem::path& folder);

// Gives `file` the modification time of 00:00 UTC on `day` (2024-02-01).
void SetModified(const std::filesystem::path& file, const std::string& day);

// A form in a test's name: its name.
void PrintTo(const PriceForm& form, std::ostream* out);

// Every form of the folder, by name. Throws std::runtime_error naming the file
// and line of an expectation that does not parse, and an input without one.
std::vector<PriceForm> ReadForms(const std::filesystem::path& folder);

// What a reader's message says after the file's name: "3:18: low ..." for
// "prices.csv:3:18: low ...", "the file is empty" for "prices.csv: the file is
// empty"; nullopt when it does not begin with the name.
std::optional<std::string> AfterName(std::string_view message, std::string_view name);

// The message AfterName takes apart: the name, then the words after a colon
// (and a blank, where no line and column come first).
std::string Named(std::string_view name, std::string_view words);

// The bars as the expectation writes them, one a line, fields apart by a blank.
std::string BarsText(const std::vector<std::vector<std::string>>& bars);

}  // namespace price_forms
