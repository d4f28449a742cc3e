#include "price_reader/text_forms/TimeZones.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <exception>
#include <vector>

#include <date/tz.h>

namespace price_reader {

namespace {

struct Abbreviation {
    std::string_view Word;
    int Minutes;
};

// Abbreviations that the time-zone database and common use give one offset
// alone: EST is UTC-05:00 whatever the date, as a file that writes it says.
constexpr std::array<Abbreviation, 37> FixedAbbreviations{{
    {"EST", -300},  {"EDT", -240},  {"MST", -420},  {"MDT", -360},  {"PDT", -420},  {"AKST", -540},
    {"AKDT", -480}, {"HST", -600},  {"ADT", -180},  {"NST", -210},  {"NDT", -150},  {"WET", 0},
    {"WEST", 60},   {"CET", 60},    {"CEST", 120},  {"EET", 120},   {"EEST", 180},  {"WAT", 60},
    {"CAT", 120},   {"SAST", 120},  {"EAT", 180},   {"IDT", 180},   {"PKT", 300},   {"WIB", 420},
    {"WITA", 480},  {"WIT", 540},   {"HKT", 480},   {"SGT", 480},   {"JST", 540},   {"KST", 540},
    {"AWST", 480},  {"ACST", 570},  {"ACDT", 630},  {"AEST", 600},  {"AEDT", 660},  {"NZST", 720},
    {"NZDT", 780},
}};

// Moscow time has been written MSK at UTC+03:00 and at UTC+04:00: it is the
// zone's offset on the date.
struct ZoneAbbreviation {
    std::string_view Word;
    std::string_view Database;
};
constexpr std::array<ZoneAbbreviation, 1> ZoneAbbreviations{{{"MSK", "Europe/Moscow"}}};

constexpr std::array<ZoneMeaning, 3> Cst{{{"US Central", -360, "America/Chicago"},
                                          {"China", 480, "Asia/Shanghai"},
                                          {"Cuba", -300, "America/Havana"}}};
constexpr std::array<ZoneMeaning, 2> Cdt{{{"US Central", -300, "America/Chicago"},
                                          {"Cuba", -240, "America/Havana"}}};
constexpr std::array<ZoneMeaning, 2> Pst{{{"US Pacific", -480, "America/Los_Angeles"},
                                          {"the Philippines", 480, "Asia/Manila"}}};
constexpr std::array<ZoneMeaning, 3> Ist{{{"India", 330, "Asia/Kolkata"},
                                          {"Israel", 120, "Asia/Jerusalem"},
                                          {"Ireland", 60, "Europe/Dublin"}}};
constexpr std::array<ZoneMeaning, 2> Bst{{{"British Summer", 60, "Europe/London"},
                                          {"Bangladesh", 360, "Asia/Dhaka"}}};
constexpr std::array<ZoneMeaning, 2> Ast{{{"Atlantic", -240, "America/Halifax"},
                                          {"Arabia", 180, "Asia/Riyadh"}}};

struct AmbiguousAbbreviation {
    std::string_view Word;
    std::span<const ZoneMeaning> Meanings;
};
// Abbreviations of zones far apart, which no file's word alone tells apart.
const std::array<AmbiguousAbbreviation, 6> AmbiguousAbbreviations{{
    {"CST", Cst}, {"CDT", Cdt}, {"PST", Pst}, {"IST", Ist}, {"BST", Bst}, {"AST", Ast},
}};

// Whether the system has a database, which is read on first use.
bool HasDatabase() {
    static const bool has = [] {
        try {
            date::get_tzdb();
            return true;
        } catch (const std::exception&) {
            return false;
        }
    }();
    return has;
}

struct KnownZone {
    std::string Name;
    const date::time_zone* Zone;  // none when the database has no such name
};

// The database's zone of a name: a file names one zone, or a few, on
// millions of rows. A thread keeps the last few names it looked up, so that
// no lock is taken; names past those are looked up each time.
const date::time_zone* ZoneNamed(std::string_view name) {
    constexpr std::size_t MostKept = 8;
    thread_local std::vector<KnownZone> known;
    const auto kept =
        std::find_if(known.begin(), known.end(), [name](const KnownZone& zone) { return zone.Name == name; });
    if (kept != known.end()) {
        return kept->Zone;
    }
    const date::time_zone* zone = nullptr;
    try {
        zone = date::locate_zone(name);
    } catch (const std::exception&) {
        zone = nullptr;  // not a name of the database
    }
    if (known.size() < MostKept) {
        known.push_back(KnownZone{std::string(name), zone});
    }
    return zone;
}

bool IsNameCharacter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-' ||
           c == '+' || c == '/';
}

// Area/Location, as the database names its zones: America/New_York,
// America/Argentina/Buenos_Aires, Etc/GMT+2. Its longest names are about 30
// characters: a longer word is none, and is never looked up nor kept.
bool IsDatabaseName(std::string_view word) {
    constexpr std::size_t LongestName = 64;
    return !word.empty() && word.size() <= LongestName && word.find('/') != std::string_view::npos &&
           word.front() != '/' && word.back() != '/' && std::all_of(word.begin(), word.end(), IsNameCharacter);
}

int MinutesOf(std::chrono::seconds offset) {
    return static_cast<int>(std::chrono::duration_cast<std::chrono::minutes>(offset).count());
}

std::int64_t MillisecondsOf(date::sys_seconds instant) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(instant.time_since_epoch()).count();
}

ZoneLookup LookUpInDatabase(std::string_view name, std::optional<std::int64_t> local) {
    if (!HasDatabase()) {
        return ZoneLookup{.Outcome = ZoneOutcome::NoDatabase};
    }
    const date::time_zone* zone = ZoneNamed(name);
    if (zone == nullptr) {
        return ZoneLookup{.Outcome = ZoneOutcome::NotInDatabase};
    }
    if (!local) {
        return ZoneLookup{.Outcome = ZoneOutcome::NeedsDate};
    }
    using namespace std::chrono;
    const date::local_seconds clock{floor<seconds>(milliseconds(*local))};
    const date::local_info info = zone->get_info(clock);
    if (info.result == date::local_info::unique) {
        return ZoneLookup{.Outcome = ZoneOutcome::Offset, .Minutes = MinutesOf(info.first.offset)};
    }
    return ZoneLookup{.Outcome = info.result == date::local_info::nonexistent ? ZoneOutcome::Skipped
                                                                             : ZoneOutcome::Repeated,
                      .Minutes = MinutesOf(info.first.offset),
                      .LaterMinutes = MinutesOf(info.second.offset),
                      .Change = MillisecondsOf(info.second.begin),
                      .Abbreviation = info.first.abbrev,
                      .LaterAbbreviation = info.second.abbrev};
}

}  // namespace

ZoneLookup LookUpZone(std::string_view word, std::optional<std::int64_t> local) {
    for (const Abbreviation& abbreviation : FixedAbbreviations) {
        if (abbreviation.Word == word) {
            return ZoneLookup{.Outcome = ZoneOutcome::Offset, .Minutes = abbreviation.Minutes};
        }
    }
    for (const AmbiguousAbbreviation& abbreviation : AmbiguousAbbreviations) {
        if (abbreviation.Word == word) {
            return ZoneLookup{.Outcome = ZoneOutcome::Ambiguous, .Meanings = abbreviation.Meanings};
        }
    }
    for (const ZoneAbbreviation& abbreviation : ZoneAbbreviations) {
        if (abbreviation.Word == word) {
            return LookUpInDatabase(abbreviation.Database, local);
        }
    }
    if (!IsDatabaseName(word)) {
        return ZoneLookup{};
    }
    return LookUpInDatabase(word, local);
}

}  // namespace price_reader
