#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace price_reader {

// The zones a file may name after a time, besides UTC and written offsets:
// abbreviations that stand for one offset wherever they are used (EST, CET,
// JST), and names of the system's time-zone database (America/New_York),
// whose offset is that of each local time in the zone.

// One zone that an abbreviation of several stands for.
struct ZoneMeaning {
    std::string_view Region;    // "US Central"
    int Minutes;                // east of UTC
    std::string_view Database;  // its name in the database, "America/Chicago"
};

enum class ZoneOutcome {
    Offset,      // Minutes
    Unknown,     // no abbreviation of the table, nor written as a name of the database
    NotInDatabase,  // written as a name of the database (Area/Location), and not one of it
    Ambiguous,   // an abbreviation of several zones: Meanings
    Skipped,     // the zone's clocks went from Minutes to LaterMinutes at Change, past this time
    Repeated,    // the clocks went back at Change: the time came twice, with Minutes, then LaterMinutes
    NeedsDate,   // a zone of the database, given a time of day without its date
    NoDatabase,  // a zone of the database, and the system has none
};

struct ZoneLookup {
    ZoneOutcome Outcome = ZoneOutcome::Unknown;
    int Minutes = 0;
    int LaterMinutes = 0;
    std::int64_t Change = 0;  // the instant, in milliseconds since 1970 UTC
    std::string Abbreviation{};       // Skipped, Repeated: before the change
    std::string LaterAbbreviation{};  // and after it
    std::span<const ZoneMeaning> Meanings{};
};

// What a zone word says of a local time (milliseconds since 1970 on that
// zone's clock; none for a time of day whose date is not known). The
// database is opened on the first name that needs it, and each name looked
// up once a thread: a row without a zone's name never reaches it.
ZoneLookup LookUpZone(std::string_view word, std::optional<std::int64_t> local);

}  // namespace price_reader
