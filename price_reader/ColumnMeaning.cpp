/*
 * Works out what each column of a price file holds, either from the file's own headings or from a
 * list the caller gives. Headings go through MeaningsOfNames, which looks each one up in a broad
 * multilingual table and settles rivals for one meaning by rank. A given list goes through
 * ParseColumnList, which knows only a few fixed names and throws std::invalid_argument for a list
 * it cannot use. Both routes bring names to one spelling with Normalised before the lookup, and
 * the tables are constant, so calls do not affect one another.
 */
#include "price_reader/ColumnMeaning.h"

#include <algorithm>
#include <array>
#include <iterator>
#include <stdexcept>
#include <utility>

#include "price_reader/InputError.h"
#include "price_reader/text_forms/Printable.h"

namespace price_reader {

namespace {

using Name = std::pair<std::string_view, ColumnMeaning>;

// Serves both ways: ListMeaning looks up a name, MeaningName a meaning. Tick volume is left out,
// so a column list cannot ask for it. The size must match the entries: with fewer than nine, the
// spare ones would have an empty name, which an empty piece of a list would then match.
constexpr std::array<Name, 9> ListNames{{{"date", ColumnMeaning::Date},
                                         {"time", ColumnMeaning::TimeOfDay},
                                         {"timestamp", ColumnMeaning::Timestamp},
                                         {"open", ColumnMeaning::Open},
                                         {"high", ColumnMeaning::High},
                                         {"low", ColumnMeaning::Low},
                                         {"close", ColumnMeaning::Close},
                                         {"volume", ColumnMeaning::Volume},
                                         {"symbol", ColumnMeaning::Instrument}}};

// The names of price exports in the languages they come in, lower case. Among
// the words of one meaning a lower rank takes precedence: a close before a
// last, a last before a price, a price before a settlement price; a count of
// shares before a turnover.
constexpr HeaderWord HeaderWords[] = {
    {"date", ColumnMeaning::Date}, {"d", ColumnMeaning::Date}, {"trade date", ColumnMeaning::Date},
    {"date(utc)", ColumnMeaning::Date}, {"date (utc)", ColumnMeaning::Date}, {"datum", ColumnMeaning::Date},
    {"fecha", ColumnMeaning::Date}, {"data", ColumnMeaning::Date}, {"\u65E5\u671F", ColumnMeaning::Date},
    {"\u4EA4\u6613\u65E5\u671F", ColumnMeaning::Date}, {"\u65E5\u4ED8", ColumnMeaning::Date},
    {"\u0434\u0430\u0442\u0430", ColumnMeaning::Date},
    // The date a weekly or monthly bar closes, as such exports head it.
    {"week ending", ColumnMeaning::Date}, {"week ending date", ColumnMeaning::Date}, {"week of", ColumnMeaning::Date},
    {"month ending", ColumnMeaning::Date}, {"trading day", ColumnMeaning::Date},
    {"trading date", ColumnMeaning::Date},

    {"time", ColumnMeaning::TimeOfDay}, {"gmt time", ColumnMeaning::TimeOfDay},
    {"local time", ColumnMeaning::TimeOfDay}, {"utc time", ColumnMeaning::TimeOfDay},
    {"time (utc)", ColumnMeaning::TimeOfDay}, {"time(utc)", ColumnMeaning::TimeOfDay},
    {"zeit", ColumnMeaning::TimeOfDay}, {"uhrzeit", ColumnMeaning::TimeOfDay},
    {"hora", ColumnMeaning::TimeOfDay}, {"heure", ColumnMeaning::TimeOfDay}, {"ora", ColumnMeaning::TimeOfDay},
    {"\u65F6\u95F4", ColumnMeaning::TimeOfDay}, {"\u6642\u523B", ColumnMeaning::TimeOfDay},
    {"\u6642\u9593", ColumnMeaning::TimeOfDay}, {"\u0432\u0440\u0435\u043C\u044F", ColumnMeaning::TimeOfDay},

    {"timestamp", ColumnMeaning::Timestamp}, {"datetime", ColumnMeaning::Timestamp},
    {"date time", ColumnMeaning::Timestamp}, {"date/time", ColumnMeaning::Timestamp},
    {"open time", ColumnMeaning::Timestamp},

    {"open", ColumnMeaning::Open}, {"o", ColumnMeaning::Open}, {"opening", ColumnMeaning::Open},
    {"otwarcie", ColumnMeaning::Open}, {"er\u00F6ffnung", ColumnMeaning::Open},
    {"erster", ColumnMeaning::Open}, {"apertura", ColumnMeaning::Open}, {"ouverture", ColumnMeaning::Open},
    {"abertura", ColumnMeaning::Open}, {"\u5F00\u76D8", ColumnMeaning::Open},
    {"\u5F00\u76D8\u4EF7", ColumnMeaning::Open}, {"\u958B\u76E4\u50F9", ColumnMeaning::Open},
    {"\u59CB\u5024", ColumnMeaning::Open}, {"\u043E\u0442\u043A\u0440\u044B\u0442\u0438\u0435", ColumnMeaning::Open},
    {"\u043E\u0442\u043A\u0440.", ColumnMeaning::Open},

    {"high", ColumnMeaning::High}, {"h", ColumnMeaning::High}, {"najwyzszy", ColumnMeaning::High},
    {"najwy\u017Cszy", ColumnMeaning::High}, {"hoch", ColumnMeaning::High},
    {"m\u00E1ximo", ColumnMeaning::High}, {"m\u00E1xima", ColumnMeaning::High}, {"max", ColumnMeaning::High},
    {"alto", ColumnMeaning::High}, {"haut", ColumnMeaning::High}, {"plus haut", ColumnMeaning::High},
    {"massimo", ColumnMeaning::High}, {"\u6700\u9AD8", ColumnMeaning::High},
    {"\u6700\u9AD8\u4EF7", ColumnMeaning::High}, {"\u6700\u9AD8\u50F9", ColumnMeaning::High},
    {"\u9AD8\u5024", ColumnMeaning::High},
    {"\u043C\u0430\u043A\u0441\u0438\u043C\u0443\u043C", ColumnMeaning::High},
    {"\u043C\u0430\u043A\u0441.", ColumnMeaning::High},

    {"low", ColumnMeaning::Low}, {"l", ColumnMeaning::Low}, {"najnizszy", ColumnMeaning::Low},
    {"najni\u017Cszy", ColumnMeaning::Low}, {"tief", ColumnMeaning::Low},
    {"m\u00EDnimo", ColumnMeaning::Low}, {"m\u00EDnima", ColumnMeaning::Low}, {"min", ColumnMeaning::Low},
    {"bajo", ColumnMeaning::Low}, {"bas", ColumnMeaning::Low}, {"plus bas", ColumnMeaning::Low},
    {"minimo", ColumnMeaning::Low}, {"\u6700\u4F4E", ColumnMeaning::Low},
    {"\u6700\u4F4E\u4EF7", ColumnMeaning::Low}, {"\u6700\u4F4E\u50F9", ColumnMeaning::Low},
    {"\u5B89\u5024", ColumnMeaning::Low},
    {"\u043C\u0438\u043D\u0438\u043C\u0443\u043C", ColumnMeaning::Low},
    {"\u043C\u0438\u043D.", ColumnMeaning::Low},

    {"close", ColumnMeaning::Close}, {"c", ColumnMeaning::Close}, {"closing", ColumnMeaning::Close},
    {"zamkniecie", ColumnMeaning::Close}, {"zamkni\u0119cie", ColumnMeaning::Close},
    {"close/last", ColumnMeaning::Close},
    {"schluss", ColumnMeaning::Close}, {"schlusskurs", ColumnMeaning::Close}, {"cierre", ColumnMeaning::Close},
    {"cl\u00F4ture", ColumnMeaning::Close}, {"fechamento", ColumnMeaning::Close},
    {"fecho", ColumnMeaning::Close}, {"chiusura", ColumnMeaning::Close}, {"\u6536\u76D8", ColumnMeaning::Close},
    {"\u6536\u76D8\u4EF7", ColumnMeaning::Close}, {"\u6536\u76E4\u50F9", ColumnMeaning::Close},
    {"\u7D42\u5024", ColumnMeaning::Close},
    {"\u0437\u0430\u043A\u0440\u044B\u0442\u0438\u0435", ColumnMeaning::Close},
    {"\u0437\u0430\u043A\u0440.", ColumnMeaning::Close},
    {"last", ColumnMeaning::Close, 1}, {"last sale", ColumnMeaning::Close, 1},
    {"last trade", ColumnMeaning::Close, 1}, {"letzter", ColumnMeaning::Close, 1},
    {"\u00FAltimo", ColumnMeaning::Close, 1},
    {"ultimo", ColumnMeaning::Close, 1}, {"dernier", ColumnMeaning::Close, 1},
    {"\u6700\u65B0\u4EF7", ColumnMeaning::Close, 1}, {"\u73FE\u5728\u5024", ColumnMeaning::Close, 1},
    {"price", ColumnMeaning::Close, 2}, {"kurs", ColumnMeaning::Close, 2}, {"precio", ColumnMeaning::Close, 2},
    {"prix", ColumnMeaning::Close, 2}, {"pre\u00E7o", ColumnMeaning::Close, 2}, {"prezzo", ColumnMeaning::Close, 2},
    {"\u4EF7\u683C", ColumnMeaning::Close, 2}, {"\u50F9\u683C", ColumnMeaning::Close, 2},
    {"\u0446\u0435\u043D\u0430", ColumnMeaning::Close, 2},
    {"settle", ColumnMeaning::Close, 3}, {"settlement", ColumnMeaning::Close, 3},

    {"volume", ColumnMeaning::Volume}, {"vol", ColumnMeaning::Volume}, {"vol.", ColumnMeaning::Volume},
    {"v", ColumnMeaning::Volume}, {"total volume", ColumnMeaning::Volume}, {"shares traded", ColumnMeaning::Volume},
    {"no. of shares", ColumnMeaning::Volume}, {"no.of shares", ColumnMeaning::Volume},
    {"wolumen", ColumnMeaning::Volume}, {"st\u00FCcke", ColumnMeaning::Volume},
    {"\u6210\u4EA4\u91CF", ColumnMeaning::Volume},
    {"\u51FA\u6765\u9AD8", ColumnMeaning::Volume}, {"\u043E\u0431\u044A\u0451\u043C", ColumnMeaning::Volume},
    {"\u043E\u0431\u044A\u0435\u043C", ColumnMeaning::Volume}, {"volumen", ColumnMeaning::Volume, 1},
    {"umsatz", ColumnMeaning::Volume, 2},

    {"tickvol", ColumnMeaning::TickVolume}, {"tick volume", ColumnMeaning::TickVolume},

    {"symbol", ColumnMeaning::Instrument}, {"ticker", ColumnMeaning::Instrument},
    {"contract", ColumnMeaning::Instrument}, {"instrument", ColumnMeaning::Instrument},
    {"secid", ColumnMeaning::Instrument}, {"pair", ColumnMeaning::Instrument}, {"code", ColumnMeaning::Instrument},
    {"ts code", ColumnMeaning::Instrument}, {"isin", ColumnMeaning::Instrument},
    {"\u4EE3\u7801", ColumnMeaning::Instrument}, {"\u80A1\u7968\u4EE3\u7801", ColumnMeaning::Instrument},
    {"\u8BC1\u5238\u4EE3\u7801", ColumnMeaning::Instrument}, {"\u4EE3\u865F", ColumnMeaning::Instrument},
    {"\u8B49\u5238\u4EE3\u865F", ColumnMeaning::Instrument}, {"\u80A1\u7968\u4EE3\u865F", ColumnMeaning::Instrument},
    {"\u9298\u67C4\u30B3\u30FC\u30C9", ColumnMeaning::Instrument}, {"\u30B3\u30FC\u30C9", ColumnMeaning::Instrument},
    {"\u0442\u0438\u043A\u0435\u0440", ColumnMeaning::Instrument},
};

// Lower case (also of accented Latin and of Cyrillic letters), angle brackets
// taken off, "_" and "-" as blanks, blanks single.
std::string Normalised(std::string_view name) {
    // Takes off one pair of brackets, so "<DATE>" becomes "date". The length test keeps a lone "<"
    // or ">" from counting as both ends.
    if (name.size() >= 2 && name.front() == '<' && name.back() == '>') {
        name = name.substr(1, name.size() - 2);
    }
    std::string text;
    for (std::size_t at = 0; at < name.size(); ++at) {
        char c = name[at];
        // At the last byte next is 0, which lies outside the ranges below, so a letter cut off
        // halfway is copied as it stands.
        const auto next = at + 1 < name.size() ? static_cast<unsigned char>(name[at + 1]) : 0U;
        // In UTF-8 these capitals share their lead byte with their small letters, 0x20 further on:
        // Ô is C3 94 and ô is C3 B4. The range stops before 9F, which is ß and already small.
        if (c == '\xC3' && next >= 0x80 && next <= 0x9E && next != 0x97) {  // À to Þ, not ×
            text += c;
            text += static_cast<char>(next + 0x20);
            ++at;
            continue;
        }
        // Here both bytes are built anew, since a small letter may have another lead byte. Р is D0
        // A0, or U+0420; adding 0x20 gives U+0440, which is written D1 80. Ё, U+0401, lies below
        // U+0410 and takes 0x50 instead, giving U+0451.
        if (c == '\xD0' && next >= 0x80 && next <= 0xAF) {  // Ѐ to Я
            const unsigned upper = 0x400U + (next - 0x80U);
            const unsigned lower = upper < 0x410U ? upper + 0x50U : upper + 0x20U;  // Ё to ё, А to а
            text += static_cast<char>(0xC0U | (lower >> 6U));
            text += static_cast<char>(0x80U | (lower & 0x3FU));
            ++at;
            continue;
        }
        // Only ASCII letters change here, whatever the locale; the remaining bytes of UTF-8 text
        // pass through untouched.
        c = c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
        c = c == '_' || c == '-' ? ' ' : c;
        // A blank is kept only after a character that is not one, which drops leading blanks and
        // shortens runs: "Trade - Date" becomes "trade date", as the dash has already turned into
        // a blank.
        if (c != ' ' || (!text.empty() && text.back() != ' ')) {
            text += c;
        }
    }
    while (!text.empty() && text.back() == ' ') {
        text.pop_back();
    }
    return text;
}

// Expects a name already normalised and matches it whole, so "Close" works in a column list but
// "c" or "kurs", which are known as headings, do not.
std::optional<ColumnMeaning> ListMeaning(std::string_view name) {
    const auto found =
        std::find_if(ListNames.begin(), ListNames.end(), [&](const Name& entry) { return entry.first == name; });
    return found == ListNames.end() ? std::nullopt : std::optional<ColumnMeaning>(found->second);
}

}  // namespace

// The table is compared with the normalised text, so its entries must be in that form themselves:
// lower case, single blanks, no "_" or "-". "ts code" is what matches a heading "ts_code"; an
// entry spelt "ts_code" could never be found.
std::optional<HeaderWord> WordOfHeader(std::string_view name) {
    std::string text = Normalised(name);
    const auto lookup = [](std::string_view word) {
        const auto found = std::find_if(std::begin(HeaderWords), std::end(HeaderWords),
                                        [&](const HeaderWord& entry) { return entry.Name == word; });
        return found == std::end(HeaderWords) ? std::nullopt : std::optional<HeaderWord>(*found);
    };
    // The whole heading is tried before any suffix is taken off, so an entry that itself ended in
    // " price" would win over its shortened form.
    if (const std::optional<HeaderWord> word = lookup(text)) {
        return word;
    }
    // A price suffix belongs to prices only: "date price" names nothing.
    constexpr std::string_view Suffix = " price";
    // Something must stand before the suffix; a bare "price" is in the table and was found above.
    if (text.size() <= Suffix.size() || !text.ends_with(Suffix)) {
        return std::nullopt;
    }
    text.resize(text.size() - Suffix.size());
    const std::optional<HeaderWord> word = lookup(text);
    // The shortened word keeps its rank: "Last Price" becomes "last", a close of rank 1, and still
    // gives way to a "Close" column. "volume price" finds volume, which is no price, and gives
    // nullopt.
    const bool price = word && (word->Meaning == ColumnMeaning::Open || word->Meaning == ColumnMeaning::High ||
                                word->Meaning == ColumnMeaning::Low || word->Meaning == ColumnMeaning::Close);
    return price ? word : std::nullopt;
}

// The result has one entry for each piece of the list, in order, so an index is a column's
// position in the file. An empty entry marks a column to pass over: "date,-,high,low,close" gives
// five entries, the second empty.
std::vector<std::optional<ColumnMeaning>> ParseColumnList(std::string_view list) {
    std::vector<std::optional<ColumnMeaning>> columns;
    // The bound includes the list's size so that an empty last piece is seen: after "high," start
    // is 5, equal to the size, and the empty piece is refused below as an unknown name. Without a
    // further comma, start becomes size + 1 and the loop ends.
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
        // Tests the piece and not the name, because Normalised turns "-" into a blank and then
        // drops it. Leaving the loop here also lets "-" occur more than once, while the check for
        // duplicates below covers the named columns.
        if (piece == "-") {
            columns.emplace_back();
            continue;
        }
        const std::optional<ColumnMeaning> meaning = ListMeaning(name);
        if (!meaning) {
            throw std::invalid_argument(QuotedExcerpt(name) +
                                        " is none of date, time, timestamp, open, high, low, close, volume, symbol, -");
        }
        if (std::find(columns.begin(), columns.end(), meaning) != columns.end()) {
            throw std::invalid_argument(QuotedExcerpt(name) + " is named twice");
        }
        columns.push_back(meaning);
    }
    const auto has = [&](ColumnMeaning meaning) {
        return std::find(columns.begin(), columns.end(), meaning) != columns.end();
    };
    // One of the three is enough, so a list with a time of day and no date is accepted here.
    if (!has(ColumnMeaning::Date) && !has(ColumnMeaning::Timestamp) && !has(ColumnMeaning::TimeOfDay)) {
        throw std::invalid_argument("no date, time or timestamp among the columns");
    }
    // K, D and J need no open.
    for (const ColumnMeaning price : {ColumnMeaning::High, ColumnMeaning::Low, ColumnMeaning::Close}) {
        if (!has(price)) {
            throw std::invalid_argument("no " + std::string(MeaningName(price)) + " among the columns");
        }
    }
    return columns;
}

// Gives the name a column list uses for the meaning, for messages. Tick volume has no entry in
// ListNames and is answered first; a meaning found in neither place gives "column".
std::string_view MeaningName(ColumnMeaning meaning) {
    if (meaning == ColumnMeaning::TickVolume) {
        return "tick volume";
    }
    for (const Name& entry : ListNames) {
        if (entry.second == meaning) {
            return entry.first;
        }
    }
    return "column";
}

// Gives each heading its meaning, or none, at the same index as its name. Apart from Instrument, a
// meaning is held by at most one column at a time: a better rank takes it from an earlier column,
// a worse one gets nothing, and an equal one is recorded as a clash.
HeaderMeanings MeaningsOfNames(const std::vector<std::string_view>& names) {
    std::vector<std::optional<HeaderWord>> words;
    HeaderMeanings result;
    for (std::size_t i = 0; i < names.size(); ++i) {
        const std::optional<HeaderWord> word = WordOfHeader(names[i]);
        const auto same = std::find_if(words.begin(), words.end(), [&](const std::optional<HeaderWord>& other) {
            // An unknown heading matches nothing, so it is stored as empty and keeps the indexes
            // in step. Instrument is exempt, so a file with both a "ticker" and an "isin" column
            // keeps the two.
            return word && other && other->Meaning == word->Meaning && word->Meaning != ColumnMeaning::Instrument;
        });
        if (same == words.end()) {
            words.push_back(word);
            continue;
        }
        // Neither word is better, as with "Close" and "Closing": the earlier column keeps the
        // meaning, and both positions go into Clashes for the caller.
        if ((*same)->Rank == word->Rank) {
            result.Clashes.push_back({static_cast<std::size_t>(same - words.begin()), i, word->Meaning});
            words.push_back(std::nullopt);
            continue;
        }
        // The lower rank wins whatever the order of the columns. For "Last,Close" the ranks are 1
        // and 0, so the first entry is emptied and the second becomes the close; for
        // "Close,Settle" they are 0 and 3, and the second stays empty.
        const bool takesPrecedence = word->Rank < (*same)->Rank;
        if (takesPrecedence) {
            *same = std::nullopt;
        }
        // Must come after the earlier entry is emptied, since push_back may move the vector's
        // storage and leave the iterator invalid.
        words.push_back(takesPrecedence ? word : std::nullopt);
    }
    for (const std::optional<HeaderWord>& word : words) {
        result.Meanings.push_back(word ? std::optional(word->Meaning) : std::nullopt);
    }
    return result;
}

}  // namespace price_reader
