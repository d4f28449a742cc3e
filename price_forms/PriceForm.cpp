/*
 * Reads a folder of test forms, each an ".expected" text beside a ".csv" input of the same stem,
 * and gives tests the helpers to compare a reader's output with them. ReadForms parses each
 * expectation, pairs it with its input and refuses a folder where either half is alone. A test
 * then asks InputToRead for the path to read, which may be a dated copy. AfterName and BarsText
 * bring messages and bars to the wording the expectations use.
 */
#include "price_forms/PriceForm.h"

#include <algorithm>
#include <chrono>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace price_forms {

namespace {

// An indented line that gives an entry in the Python package's words.
constexpr std::string_view PythonWords = "  python: ";

// A name added here also needs a branch in the test's OptionsOf, which takes a name it does not
// test for as "columns".
const std::vector<std::string> SettingNames = {"dayfirst", "yearfirst", "decimal", "encoding",
                                                "symbol", "columns", "notation"};

std::vector<std::string> Words(const std::string& line) {
    std::istringstream stream(line);
    std::vector<std::string> words;
    for (std::string word; stream >> word;) {
        words.push_back(word);
    }
    return words;
}

// The line's first word, and the rest after one blank.
std::pair<std::string, std::string> Keyword(const std::string& line) {
    // Only the first blank splits, so the rest keeps its own blanks: "setting decimal ," gives
    // "setting" and "decimal ,", and a second call on that rest gives "decimal" and ",". Without a
    // blank the rest is empty, as for "dayfirst".
    const std::size_t blank = line.find(' ');
    return blank == std::string::npos ? std::pair{line, std::string()}
                                      : std::pair{line.substr(0, blank), line.substr(blank + 1)};
}

// The columns of bars: the time, the open where the file has one, the high,
// low and close, and the volume where the file has one.
bool ArePriceColumns(const std::vector<std::string>& columns) {
    // Builds the four layouts, with and without open and volume, and compares whole lists, so the
    // order counts too: "time high low close" passes, "time close high low" does not.
    for (const bool open : {true, false}) {
        for (const bool volume : {true, false}) {
            std::vector<std::string> wanted{"time"};
            if (open) {
                wanted.emplace_back("open");
            }
            wanted.insert(wanted.end(), {"high", "low", "close"});
            if (volume) {
                wanted.emplace_back("volume");
            }
            if (columns == wanted) {
                return true;
            }
        }
    }
    return false;
}

// Parses line by line in two states: keyword lines first, then, after "bars", a line of column
// names and one line a bar. There is no way back from the bars, so settings, notes and the
// modification day must stand before them. Input is left for ReadForms to fill.
PriceForm ReadExpectation(const std::filesystem::path& path) {
    std::ifstream stream(path, std::ios::binary);
    PriceForm form;
    form.Name = path.stem().string();
    bool inBars = false;
    std::size_t number = 0;
    // Holds the line number by reference, so a message names the line being read when it is
    // thrown.
    const auto fault = [&](const std::string& what) {
        return std::runtime_error(path.string() + ":" + std::to_string(number) + ": " + what);
    };
    for (std::string line; std::getline(stream, line);) {
        // Counted before blank lines and comments are skipped, so that the number agrees with the
        // line in the file.
        ++number;
        if (line.empty() || line.front() == '#') {
            continue;
        }
        if (!inBars && line.starts_with(PythonWords)) {
            // The Python package's words for the entry above.
            std::string* words = !form.Error.empty()      ? &form.PythonError
                                 : !form.Messages.empty() ? &form.Messages.back().PythonText
                                                          : nullptr;
            // A python line belongs to the error if there is one, else to the latest note or
            // warning, so it must follow its entry directly; a second one for the same entry is
            // refused rather than overwriting the first.
            if (words == nullptr || !words->empty()) {
                throw fault("Python's words under no note, warning or error, or twice");
            }
            *words = line.substr(PythonWords.size());
            continue;
        }
        if (inBars) {
            std::vector<std::string> fields = Words(line);
            // The first line after "bars" names the columns; later lines must have as many fields
            // as it has.
            if (form.Columns.empty()) {
                form.Columns = std::move(fields);
            } else if (fields.size() != form.Columns.size()) {
                throw fault("a bar of " + std::to_string(fields.size()) + " fields under " +
                            std::to_string(form.Columns.size()) + " columns");
            } else {
                form.Bars.push_back(std::move(fields));
            }
            continue;
        }
        auto [keyword, rest] = Keyword(line);
        if (keyword == "setting") {
            auto [name, value] = Keyword(rest);
            if (std::find(SettingNames.begin(), SettingNames.end(), name) == SettingNames.end()) {
                throw fault("no setting \"" + name + "\"");
            }
            form.Settings.push_back({name, value});
        } else if (keyword == "modified") {
            int year = 0;
            unsigned month = 0;
            unsigned day = 0;
            char dash1 = 0;
            char dash2 = 0;
            std::istringstream date(rest);
            // The numbers stop at the dashes, which are read as characters and compared; ok() then
            // refuses days the calendar lacks, such as 2024-02-30.
            if (!(date >> year >> dash1 >> month >> dash2 >> day) || dash1 != '-' || dash2 != '-' ||
                !std::chrono::year_month_day(std::chrono::year(year), std::chrono::month(month),
                                             std::chrono::day(day))
                     .ok()) {
                throw fault("a modification day that is no yyyy-mm-dd: \"" + rest + "\"");
            }
            form.Modified = rest;
        } else if (keyword == "note" || keyword == "warning") {
            form.Messages.push_back({keyword, rest, {}});
        } else if (keyword == "error") {
            form.Error = rest;
        } else if (keyword == "bars") {
            inBars = true;
        } else {
            throw fault("a line of no kind: \"" + line + "\"");
        }
    }
    // A form expects either bars or a refusal. Without an error the columns must be a price
    // layout, so tests may index Columns once they know Error is empty.
    const bool barsWanted = form.Error.empty();
    if (barsWanted && !ArePriceColumns(form.Columns)) {
        throw std::runtime_error(path.string() +
                                 ": neither an error nor bars under time [open] high low close [volume]");
    }
    if (!barsWanted && (!form.Columns.empty() || !form.Messages.empty())) {
        throw std::runtime_error(path.string() + ": an error, and bars or notes besides");
    }
    return form;
}

}  // namespace

// The day must already be a real yyyy-mm-dd, as ReadExpectation makes sure for a form's Modified;
// nothing is checked again here.
void SetModified(const std::filesystem::path& file, const std::string& day) {
    std::istringstream date(day);
    int year = 0;
    unsigned month = 0;
    unsigned dayOfMonth = 0;
    char dash = 0;
    date >> year >> dash >> month >> dash >> dayOfMonth;
    const std::chrono::sys_days midnight{std::chrono::year(year) / std::chrono::month(month) /
                                         std::chrono::day(dayOfMonth)};
    // The file clock may count from another epoch than the system clock, hence the conversion.
    std::filesystem::last_write_time(
        file, std::chrono::file_clock::from_sys(std::chrono::sys_seconds{midnight}));
}

std::filesystem::path InputToRead(const PriceForm& form, const std::filesystem::path& folder) {
    if (form.Modified.empty()) {
        return form.Input;
    }
    std::filesystem::create_directories(folder);
    // The copy keeps the input's file name; the corpus file itself keeps its own modification
    // time.
    const std::filesystem::path copy = folder / form.Input.filename();
    // Overwriting lets a test run again over the copy of an earlier run. The time is set after
    // copying, since writing the copy would change it.
    std::filesystem::copy_file(form.Input, copy, std::filesystem::copy_options::overwrite_existing);
    SetModified(copy, form.Modified);
    return copy;
}

// GoogleTest finds this by argument-dependent lookup and prints the name in place of the object's
// bytes.
void PrintTo(const PriceForm& form, std::ostream* out) { *out << form.Name; }

std::vector<PriceForm> ReadForms(const std::filesystem::path& folder) {
    std::vector<PriceForm> forms;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        if (entry.path().extension() != ".expected") {
            continue;
        }
        PriceForm form = ReadExpectation(entry.path());
        form.Input = std::filesystem::path(entry.path()).replace_extension(".csv");
        if (!std::filesystem::exists(form.Input)) {
            throw std::runtime_error(entry.path().string() + ": no input " + form.Input.filename().string());
        }
        forms.push_back(std::move(form));
    }
    // The first pass starts from expectations and cannot notice an input without one, which would
    // otherwise go untested in silence.
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        if (entry.path().extension() == ".csv" &&
            !std::filesystem::exists(std::filesystem::path(entry.path()).replace_extension(".expected"))) {
            throw std::runtime_error(entry.path().string() + ": no expectation beside it");
        }
    }
    // Directory order is unspecified; sorting keeps the order of the tests the same on each
    // machine.
    std::sort(forms.begin(), forms.end(), [](const PriceForm& a, const PriceForm& b) { return a.Name < b.Name; });
    return forms;
}

std::optional<std::string> AfterName(std::string_view message, std::string_view name) {
    // The emptiness test comes before the indexing, so a message that is just the name gives
    // nullopt. So does "prices.csv2: x" for "prices.csv", where a "2" stands in the colon's place.
    if (!message.starts_with(name) || message.substr(name.size()).empty() || message[name.size()] != ':') {
        return std::nullopt;
    }
    const std::string_view rest = message.substr(name.size() + 1);
    return std::string(rest.starts_with(' ') ? rest.substr(1) : rest);
}

std::string Named(std::string_view name, std::string_view words) {
    const std::size_t digits = words.find_first_not_of("0123456789");
    // Words count as placed when they start with digits and a colon: "3:18: low" gives
    // "prices.csv:3:18: low". "12 bars" has a blank after its digits and gives "prices.csv: 12
    // bars".
    const bool placed = digits != 0 && digits != std::string_view::npos && words[digits] == ':';
    return std::string(name) + (placed ? ":" : ": ") + std::string(words);
}

std::string BarsText(const std::vector<std::vector<std::string>>& bars) {
    std::string text;
    for (const std::vector<std::string>& bar : bars) {
        for (std::size_t i = 0; i < bar.size(); ++i) {
            text += (i == 0 ? "" : " ") + bar[i];
        }
        text += '\n';
    }
    return text;
}

}  // namespace price_forms
