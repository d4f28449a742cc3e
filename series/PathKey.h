#pragma once

#include <cstdint>

namespace kdj {

// How series are named. Every series the formula and its series functions keep
// has a path of segments, each beginning with "/": "/v1", "/v2", ... for the
// declared variables of a scope, "/s_KDJ,n" for the formula's sites (a series
// function's call, and the temporary that carries its argument, numbered
// next), "/f_<function>,n" for the same inside a series function. Variables
// and sites share one count per scope, so the formula, which declares three
// variables, numbers its five calls and their arguments 4 to 13. A call opens
// the called function's scope under the call's segment: the first variable of
// the extremes that HighestFC reaches from site 4 is
// "/s_KDJ,4/f_HighestFC,1/v1". "FC" marks the series functions that calculate
// incrementally, carrying their state from bar to bar in series of their own.
//
// A series is found in the host's record by the key of its full path, and the
// keys are stored there: they are part of the record's format, which a record
// kept by an earlier build must still match, so tests pin their values.
//
// The key of a series: the fold h = h * 131 + byte over its full path, each
// byte taken as signed, wrapping modulo 2^64. Folding on from the key of a
// prefix gives the key of the joined path, which is how a function's keys
// extend the key of its call site.
constexpr std::uint64_t PathKey(std::uint64_t seed, const char* text) {
    std::uint64_t h = seed;
    for (; *text != '\0'; ++text) {
        const auto byte = static_cast<std::int64_t>(static_cast<signed char>(*text));
        h = h * 131u + static_cast<std::uint64_t>(byte);
    }
    return h;
}

// A literal path segment folded once, at compile time: continuing any seed
// over the segment is then seed * 131^length + fold(0, segment), the same
// value the byte-by-byte fold gives.
struct PathSegment {
    std::uint64_t Fold;
    std::uint64_t Scale;
};

consteval PathSegment Segment(const char* text) {
    std::uint64_t scale = 1;
    for (const char* p = text; *p != '\0'; ++p) {
        scale *= 131u;
    }
    return PathSegment{PathKey(0, text), scale};
}

constexpr std::uint64_t PathKey(std::uint64_t seed, PathSegment segment) {
    return seed * segment.Scale + segment.Fold;
}

}  // namespace kdj
