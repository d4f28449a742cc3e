/*
 * Translates column names into meanings, both for the header of a file and for a list typed by the
 * user. Both ways first bring a name into one plain form with Normalised and then search a table:
 * HeaderNames holds the many spellings found in files, ListNames the one word per meaning that a
 * typed list may use. MeaningName reads ListNames backwards, so messages name a column by the word
 * the user would type.
 */
#include "tools/kdj/input/ColumnMeaning.h"

#include <algorithm>
#include <array>
#include <stdexcept>
#include <utility>

namespace {

using Name = std::pair<std::string_view, ColumnMeaning>;

// Every meaning has exactly one entry, which lets MeaningName search the table by meaning. A new
// enumerator needs an entry here.
constexpr std::array<Name, 9> ListNames{{{"date", ColumnMeaning::Date},
                                         {"time", ColumnMeaning::TimeOfDay},
                                         {"timestamp", ColumnMeaning::Timestamp},
                                         {"open", ColumnMeaning::Open},
                                         {"high", ColumnMeaning::High},
                                         {"low", ColumnMeaning::Low},
                                         {"close", ColumnMeaning::Close},
                                         {"volume", ColumnMeaning::Volume},
                                         {"symbol", ColumnMeaning::Instrument}}};

// Names must be written as Normalised returns them, such as \"open time\" for open_time, or they
// never match. The size must equal the number of entries: a surplus element would have an empty
// name and the first meaning, Date, so an empty header would count as a date.
constexpr std::array<Name, 25> HeaderNames{{{"date", ColumnMeaning::Date},
                                            {"d", ColumnMeaning::Date},
                                            {"time", ColumnMeaning::TimeOfDay},
                                            {"timestamp", ColumnMeaning::Timestamp},
                                            {"datetime", ColumnMeaning::Timestamp},
                                            {"date time", ColumnMeaning::Timestamp},
                                            {"open time", ColumnMeaning::Timestamp},
                                            {"open", ColumnMeaning::Open},
                                            {"o", ColumnMeaning::Open},
                                            {"high", ColumnMeaning::High},
                                            {"h", ColumnMeaning::High},
                                            {"low", ColumnMeaning::Low},
                                            {"l", ColumnMeaning::Low},
                                            {"close", ColumnMeaning::Close},
                                            {"c", ColumnMeaning::Close},
                                            {"last", ColumnMeaning::Close},
                                            {"close/last", ColumnMeaning::Close},
                                            {"volume", ColumnMeaning::Volume},
                                            {"vol", ColumnMeaning::Volume},
                                            {"v", ColumnMeaning::Volume},
                                            {"symbol", ColumnMeaning::Instrument},
                                            {"ticker", ColumnMeaning::Instrument},
                                            {"contract", ColumnMeaning::Instrument},
                                            {"instrument", ColumnMeaning::Instrument},
                                            {"secid", ColumnMeaning::Instrument}}};

// Lower case, angle brackets taken off, "_" and "-" as blanks, blanks single.
std::string Normalised(std::string_view name) {
    // Brackets come off only as a pair. The size test comes first because front and back must not
    // be called on an empty name.
    if (name.size() >= 2 && name.front() == '<' && name.back() == '>') {
        name = name.substr(1, name.size() - 2);
    }
    std::string text;
    for (char c : name) {
        // Only the letters A to Z are lowered, independent of the locale; bytes of other
        // characters pass unchanged.
        c = c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
        c = c == '_' || c == '-' ? ' ' : c;
        // A blank is kept only after a character that is not one, which drops leading blanks and
        // shortens runs: \"<Open__Time>\" becomes \"open time\".
        if (c != ' ' || (!text.empty() && text.back() != ' ')) {
            text += c;
        }
    }
    while (!text.empty() && text.back() == ' ') {
        text.pop_back();
    }
    return text;
}

template <std::size_t Size>
std::optional<ColumnMeaning> Lookup(const std::array<Name, Size>& names, std::string_view name) {
    const auto found = std::find_if(names.begin(), names.end(), [&](const Name& entry) { return entry.first == name; });
    return found == names.end() ? std::nullopt : std::optional<ColumnMeaning>(found->second);
}

}  // namespace

std::optional<ColumnMeaning> MeaningOfHeader(std::string_view name) {
    std::string text = Normalised(name);
    // Handled apart because the suffix below begins with a blank and so does not match \"price\"
    // alone.
    if (text == "price") {
        return ColumnMeaning::Close;
    }
    constexpr std::string_view Suffix = " price";
    const bool suffixed = text.size() > Suffix.size() && text.ends_with(Suffix);
    if (suffixed) {
        // What is left is looked up like any other name: \"last price\" becomes \"last\" and means
        // the close, \"o price\" becomes \"o\" and means the open.
        text.resize(text.size() - Suffix.size());
    }
    const std::optional<ColumnMeaning> meaning = Lookup(HeaderNames, text);
    // A price suffix belongs to prices only: "date price" names nothing.
    if (meaning && suffixed &&
        (meaning == ColumnMeaning::Date || meaning == ColumnMeaning::TimeOfDay ||
         meaning == ColumnMeaning::Timestamp || meaning == ColumnMeaning::Volume ||
         meaning == ColumnMeaning::Instrument)) {
        return std::nullopt;
    }
    return meaning;
}

std::vector<std::optional<ColumnMeaning>> ParseColumnList(std::string_view list) {
    std::vector<std::optional<ColumnMeaning>> columns;
    // The loop also runs when start equals the size, so an empty list or one that ends in a comma
    // yields an empty piece, which is refused as an unknown name. After the last piece start is
    // size + 1, which ends the loop.
    for (std::size_t start = 0; start <= list.size();) {
        const std::size_t comma = std::min(list.find(',', start), list.size());
        std::string_view piece = list.substr(start, comma - start);
        start = comma + 1;
        while (!piece.empty() && piece.front() == ' ') {
            piece.remove_prefix(1);
        }
        while (!piece.empty() && piece.back() == ' ') {
            piece.remove_suffix(1);
        }
        const std::string name = Normalised(piece);
        // The test needs the piece as typed, since Normalised turns \"-\" into a blank and then
        // into nothing. Ignored columns skip the test for duplicates, so there may be several.
        if (piece == "-") {
            columns.emplace_back();
            continue;
        }
        // Short forms from headers, such as \"o\" or \"vol\", are not in this table and are
        // refused; case does not matter.
        const std::optional<ColumnMeaning> meaning = Lookup(ListNames, name);
        if (!meaning) {
            throw std::invalid_argument("\"" + name +
                                        "\" is none of date, time, timestamp, open, high, low, close, volume, symbol, -");
        }
        // Ignored columns are stored as empty values and never equal a meaning, so they cannot set
        // this off.
        if (std::find(columns.begin(), columns.end(), meaning) != columns.end()) {
            throw std::invalid_argument("\"" + name + "\" is named twice");
        }
        columns.push_back(meaning);
    }
    const auto has = [&](ColumnMeaning meaning) {
        return std::find(columns.begin(), columns.end(), meaning) != columns.end();
    };
    // One of the three is enough, so a list with only a time of day passes.
    if (!has(ColumnMeaning::Date) && !has(ColumnMeaning::Timestamp) && !has(ColumnMeaning::TimeOfDay)) {
        throw std::invalid_argument("no date, time or timestamp among the columns");
    }
    for (const ColumnMeaning price : {ColumnMeaning::Open, ColumnMeaning::High, ColumnMeaning::Low,
                                      ColumnMeaning::Close}) {
        // The first price missing in this order is the one reported; volume and symbol may be left
        // out.
        if (!has(price)) {
            throw std::invalid_argument("no " + std::string(MeaningName(price)) + " among the columns");
        }
    }
    return columns;
}

std::string_view MeaningName(ColumnMeaning meaning) {
    for (const Name& entry : ListNames) {
        if (entry.second == meaning) {
            return entry.first;
        }
    }
    // Reached only by a value outside the enumeration, as each enumerator has an entry in
    // ListNames.
    return "column";
}
