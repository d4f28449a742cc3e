#include "bench/PeerCheck.h"

#include <cmath>
#include <cstdint>
#include <vector>

#include "bench/BatchKdj.h"
#include "bench/BenchSupport.h"
#include "bench/PriceData.h"

bool PeerAgrees(std::ostream& out) {
    constexpr std::size_t Count = 10'000;
    HostSession session(FirstBars(Count));
    RunFrom(KdjPlugin(), session, 0);

    const PriceArrays& prices = BenchArrays();
    std::vector<double> k(Count), d(Count), j(Count);
    BatchKdj(prices.High.data(), prices.Low.data(), prices.Close.data(), Count, 14, 3, 3, k.data(), d.data(),
             j.data());
    for (std::size_t bar = 0; bar < Count; ++bar) {
        const auto index = static_cast<std::int32_t>(bar);
        const struct {
            const char* name;
            double peer;
        } lines[] = {{"K", k[bar]}, {"D", d[bar]}, {"J", j[bar]}};
        for (const auto& line : lines) {
            const double published = session.Plot(index, line.name).value_or(NAN);
            if (!(std::fabs(published - line.peer) <= 1e-6)) {
                out << "batch peer disagrees at bar " << bar << ": " << line.name << " " << line.peer
                    << " against the plug-in's " << published << "\n";
                return false;
            }
        }
    }
    return true;
}
