#include "batch/ExtremesInSegments.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "threads/Parallel.h"

namespace batch {

namespace {

// The bars after a guess within which the stretch before is compared with
// it, at least twice the window, which a kept extreme not clear leaves in
// time; past them, the stretch before carries on alone to the end.
std::size_t ComparedBars(const KeptExtremes& kept) {
    constexpr std::size_t Fewest = 1024;
    return std::max(Fewest, 2 * static_cast<std::size_t>(kept.Highest.FirstGuessBar()));
}

using HighestKept = KeptExtreme<true>::Kept;
using LowestKept = KeptExtreme<false>::Kept;

struct Stretch {
    explicit Stretch(const KeptExtremes& kept) : End(kept) {}

    KeptExtremes End;  // after the stretch's last bar
    std::vector<HighestKept> Highest;  // what the guess keeps after each of its first bars
    std::vector<LowestKept> Lowest;
};

void Write(const BarExtremes& extremes, std::size_t bar, double* highest, double* lowest) {
    highest[bar] = extremes.Highest;
    lowest[bar] = extremes.Lowest;
}

void CarryOn(KeptExtremes& kept, std::size_t first, std::size_t end, double* highest, double* lowest) {
    KeptExtremes extremes = kept;  // in registers for the loop
    for (std::size_t bar = first; bar < end; ++bar) {
        Write(extremes.Next(static_cast<std::int64_t>(bar)), bar, highest, lowest);
    }
    kept = extremes;
}

void Guess(Stretch& stretch, std::size_t first, std::size_t end, double* highest, double* lowest) {
    KeptExtremes extremes = stretch.End;
    const auto start = static_cast<std::int64_t>(first);
    Write({extremes.Highest.GuessAt(extremes.High, start), extremes.Lowest.GuessAt(extremes.Low, start)}, first,
          highest, lowest);
    const std::size_t compared = std::min(end, first + ComparedBars(extremes));
    stretch.Highest.reserve(compared - first);
    stretch.Lowest.reserve(compared - first);
    stretch.Highest.push_back(extremes.Highest.State());
    stretch.Lowest.push_back(extremes.Lowest.State());
    for (std::size_t bar = first + 1; bar < compared; ++bar) {
        Write(extremes.Next(static_cast<std::int64_t>(bar)), bar, highest, lowest);
        stretch.Highest.push_back(extremes.Highest.State());
        stretch.Lowest.push_back(extremes.Lowest.State());
    }
    stretch.End = extremes;
    CarryOn(stretch.End, compared, end, highest, lowest);
}

// The true extreme carried from `first` on until it keeps what the guess
// kept after the same bar: the guess's end is then the true end.
template <bool Highest>
KeptExtreme<Highest> Meet(KeptExtreme<Highest> truth, const KeptExtreme<Highest>& guessed,
                          const std::vector<typename KeptExtreme<Highest>::Kept>& guesses, const double* x,
                          std::size_t first, std::size_t end, double* into) {
    for (std::size_t bar = first; bar < end; ++bar) {
        into[bar] = truth.Next(x, static_cast<std::int64_t>(bar));
        const std::size_t compared = bar - first;
        if (compared < guesses.size() && truth.State() == guesses[compared]) {
            return guessed;
        }
    }
    return truth;
}

}  // namespace

std::size_t SegmentStart(std::size_t begin, std::size_t end, std::size_t segments, std::size_t segment) {
    return begin + (end - begin) * segment / segments;
}

void KeepInSegments(KeptExtremes& kept, std::size_t begin, std::size_t end, std::size_t segments, double* highest,
                    double* lowest) {
    std::vector<Stretch> stretches(segments, Stretch(kept));
    threads::ForEachInParallel(segments, [&](std::size_t segment) {
        const std::size_t first = SegmentStart(begin, end, segments, segment);
        const std::size_t last = SegmentStart(begin, end, segments, segment + 1);
        if (segment == 0) {
            CarryOn(stretches[0].End, first, last, highest, lowest);
        } else {
            Guess(stretches[segment], first, last, highest, lowest);
        }
    });
    for (std::size_t segment = 1; segment < segments; ++segment) {
        const std::size_t first = SegmentStart(begin, end, segments, segment);
        const std::size_t last = SegmentStart(begin, end, segments, segment + 1);
        const KeptExtremes& before = stretches[segment - 1].End;
        Stretch& stretch = stretches[segment];
        stretch.End.Highest = Meet(before.Highest, stretch.End.Highest, stretch.Highest, kept.High, first, last, highest);
        stretch.End.Lowest = Meet(before.Lowest, stretch.End.Lowest, stretch.Lowest, kept.Low, first, last, lowest);
    }
    kept = stretches.back().End;
}

}  // namespace batch
