#include "bench/PeerCheck.h"

#include <cmath>
#include <cstdint>
#include <vector>

#include "bench/BenchSupport.h"
#include "bench/PeerKdj.h"
#include "bench/PriceData.h"
#include "test_support/SameBits.h"
#include "test_support/Plugin.h"

namespace bench {

namespace {

constexpr std::size_t CheckedBars = LengthsBars;

// How far apart an exact extreme and a kept one may lie: a range takes two.
constexpr double ExtremesTolerance = 2e-7;

// What such a shift does to K, D and J: K moves by about 100 times it over
// the sum of ranges (about 4 on the benchmark's prices, near 100 and moving
// about 1 % a bar), J by three times that; well within 1e-3.
constexpr double ShiftedTolerance = 1e-3;

struct Peer {
    const char* Name;
    PeerFunction Run;
    bool KeepsExtremes;  // as the plug-in keeps them: bit for bit everywhere
};

// The first bar whose range or distance is not the plug-in's, or the bar count;
// false when one lies further off than the extremes' tolerance explains.
bool FirstApart(const stand_in::HostSession& session, const PeerScratch& scratch, std::size_t& first, std::ostream& out) {
    first = CheckedBars;
    for (std::size_t bar = 0; bar < CheckedBars; ++bar) {
        const auto index = static_cast<std::int32_t>(bar);
        const double range = test_support::KeptAt(session, "/s_KDJ,9", index);
        const double distance = test_support::KeptAt(session, "/s_KDJ,11", index);
        if (test_support::SameBits(range, scratch.Range[bar]) && test_support::SameBits(distance, scratch.Distance[bar])) {
            continue;
        }
        if (!(std::fabs(range - scratch.Range[bar]) <= ExtremesTolerance &&
              std::fabs(distance - scratch.Distance[bar]) <= ExtremesTolerance)) {
            out << "extremes apart beyond the tolerance at bar " << bar << ": range " << scratch.Range[bar]
                << " against the plug-in's " << range << "\n";
            return false;
        }
        first = std::min(first, bar);
    }
    return true;
}

bool Agrees(const Peer& peer, const PeerLengths& lengths, const stand_in::HostSession& session, std::ostream& out) {
    PeerScratch scratch(CheckedBars, lengths.N);
    std::vector<double> k(CheckedBars), d(CheckedBars), j(CheckedBars);
    peer.Run(PricesFrom(BenchArrays(), 0, CheckedBars), lengths, scratch, {k.data(), d.data(), j.data()});
    // The peer that keeps the extremes as the plug-in does keeps its ranges
    // in a ring: its K, D and J are checked at every bar.
    std::size_t exactUpTo = CheckedBars;
    if (!peer.KeepsExtremes && !FirstApart(session, scratch, exactUpTo, out)) {
        return false;
    }
    for (std::size_t bar = 0; bar < CheckedBars; ++bar) {
        const auto index = static_cast<std::int32_t>(bar);
        const struct {
            const char* name;
            double peer;
        } lines[] = {{"K", k[bar]}, {"D", d[bar]}, {"J", j[bar]}};
        for (const auto& line : lines) {
            const double published = session.Plot(index, line.name).value_or(NAN);
            const bool agrees =
                bar < exactUpTo ? test_support::SameBits(published, line.peer) : std::fabs(published - line.peer) <= ShiftedTolerance;
            if (!agrees) {
                out << peer.Name << " disagrees at bar " << bar << ": " << line.name << " " << line.peer
                    << " against the plug-in's " << published << "\n";
                return false;
            }
        }
    }
    out << peer.Name << " at " << lengths.N << "," << lengths.M1 << "," << lengths.M2
        << ": K, D, J bit for bit over the first " << exactUpTo << " of " << CheckedBars << " bars";
    if (exactUpTo < CheckedBars) {
        out << ", within " << ShiftedTolerance << " from there (its exact extremes from bar " << exactUpTo << " on)";
    }
    out << "\n";
    return true;
}

}  // namespace

bool PeerAgrees(std::ostream& out) {
    // Every length a peer is timed at: the histories and windows run with the
    // defaults, the first of them.
    for (const PeerLengths& lengths : TimedLengths) {
        stand_in::HostSession session(FirstBars(CheckedBars));
        session.SetParams({static_cast<double>(lengths.N), static_cast<double>(lengths.M1),
                           static_cast<double>(lengths.M2)});
        test_support::RunFrom(KdjPlugin(), session, 0);
        const Peer peers[] = {{"rescanning peer", RescanKdj, true}, {"monotone peer", MonotoneKdj, false}};
        for (const Peer& peer : peers) {
            if (!Agrees(peer, lengths, session, out)) {
                return false;
            }
        }
    }
    return true;
}

}  // namespace bench
