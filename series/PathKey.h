#pragma once

#include <cstdint>

namespace kdj {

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
