// Plays a host that does everything a host may do, and some things it should
// not: prices and parameters with NaN, infinities, InvalidNumeric, huge and
// tiny values; none to four parameter records; any gate; Execute calls that
// go forwards, repeat, skip, rewind or start at a negative bar; BarCount,
// parameters, gate and CurrentBar changed inside BarCheckout. After every bar
// and every call it checks what the plug-in promises the host, the layout of
// the containers it grows among them, and aborts on the first broken promise.
//
// The input is read front to back, one byte at a time; an exhausted input
// reads as zeros, so every input is valid.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <optional>
#include <set>
#include <vector>

#include "entry/Execute.h"
#include "fuzz/ByteInput.h"
#include "series/Numeric.h"
#include "stand_in_host/application/HostSession.h"
#include "stand_in_host/layout_checks/HostLayoutCheck.h"

using namespace kdj;

namespace {

// Most records hold up to 160 bars: enough for every path of the functions,
// few enough that windows longer than the history stay cheap. Now and then one
// holds a long history, whose series storage passes 4096 bytes (512 slots) and
// so takes the host library's rule for big blocks, when it is made and as it
// grows.
constexpr std::int32_t ShortHistory = 160;
constexpr std::int32_t MostBars = 768;

std::size_t HistoryLength(std::uint8_t choice) {
    return choice < 240 ? choice % (ShortHistory + 1) : 480 + std::size_t{choice - 240u} * 18;
}

class Input : public ByteInput {
public:
    using ByteInput::ByteInput;

    // A tag byte: a value that turns the arithmetic, a small whole number, a
    // price, or any double at all.
    double Number() {
        static const double special[] = {
            0.0, -0.0, 1.0, 2.0, 3.0, 14.0, 0.5, 2.5, 2.8, 13.8, -1.0, -3.0, 1e-7, 5e-8, 1.0000001, 0.9999999,
            std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
            -std::numeric_limits<double>::infinity(), InvalidNumeric, -InvalidNumeric,
            std::numeric_limits<double>::min(), std::numeric_limits<double>::denorm_min(), 1e-310, 1e6, 1e9,
            2147483647.0, 2147483648.0, 2147483646.8, 4294967296.0, -2147483649.0, 1e300};
        const std::uint8_t tag = Byte();
        if (tag < std::size(special)) {
            return special[tag];
        }
        if (tag < 128) {
            return static_cast<double>(tag) - 48.0;
        }
        if (tag < 224) {
            return 100.0 + (tag - 176) * 0.25;
        }
        return Raw();
    }
};

[[noreturn]] void Broken(const char* promise) {
    std::fprintf(stderr, "broken promise: %s\n", promise);
    std::abort();
}

void Expect(bool kept, const char* promise) {
    if (!kept) {
        Broken(promise);
    }
}

// The bytes the plug-in never writes: BarCount and CallGate, the Params
// pointers, the opaque bytes (the session pointer among them) and every byte
// of the parameter records. Only the host changes them, and it takes a new
// snapshot when it does.
void Append(std::vector<std::uint8_t>& copy, const void* from, const void* to) {
    copy.insert(copy.end(), static_cast<const std::uint8_t*>(from), static_cast<const std::uint8_t*>(to));
}

std::vector<std::uint8_t> HostBytes(const CQZBaseData& record) {
    std::vector<std::uint8_t> copy;
    Append(copy, &record.BarCount, &record.LookbackFlag);
    Append(copy, &record.ParamsFirst, &record.SeriesIndex);
    Append(copy, &record.HostTail, &record.HostTail + 1);
    if (record.ParamsFirst != nullptr && record.ParamsFirst < record.ParamsEnd) {
        Append(copy, record.ParamsFirst, record.ParamsEnd);
    }
    return copy;
}

class Host {
public:
    explicit Host(Input& input) : input_(input) {}

    void Play() {
        CQZBaseData& record = session_.Record();
        // Opaque bytes the plug-in must leave alone, past the session pointer.
        for (std::size_t i = 8; i < sizeof record.HostReserved; ++i) {
            record.HostReserved[i] = std::byte{static_cast<std::uint8_t>(0xA5 ^ i)};
        }
        for (std::size_t i = 0; i < sizeof record.HostTail; ++i) {
            record.HostTail[i] = std::byte{static_cast<std::uint8_t>(0x5A ^ i)};
        }
        record.LookbackFlag = static_cast<std::int8_t>(input_.Byte());
        record.LookbackDepth = static_cast<std::int32_t>(input_.Bits(1)) - 8;

        std::vector<stand_in::PriceBar> bars(HistoryLength(input_.Byte()));
        for (std::size_t i = 0; i < bars.size(); ++i) {
            bars[i] = NextBar(i);
        }
        session_.SetBars(std::move(bars));
        SetParams();
        session_.SetGate(static_cast<std::int8_t>(input_.Byte()));
        session_.OnCheckout([this](stand_in::HostSession&) { Checkout(); });

        for (int calls = 1 + input_.Byte() % 8; calls > 0; --calls) {
            PrepareCall();
            Call();
        }
    }

private:
    // Prices from the input while it lasts, then a walk of the bar number, so
    // that long histories stay varied.
    stand_in::PriceBar NextBar(std::size_t bar) {
        if (input_.Byte() % 4 == 0) {
            return stand_in::PriceBar{input_.Number(), input_.Number(), input_.Number()};
        }
        const double mid = 100.0 + 20.0 * std::sin(static_cast<double>(bar) * 0.37);
        return stand_in::PriceBar{mid + 2.0, mid - 2.0, mid + std::cos(static_cast<double>(bar))};
    }

    // None to four parameter records; now and then Params (end) before
    // Params (first), or no Params (first) at all before a valid end.
    void SetParams() {
        const std::uint8_t choice = input_.Byte();
        std::vector<double> values(choice % 5);
        for (double& value : values) {
            value = input_.Number();
        }
        session_.SetParams(values);
        CQZBaseData& record = session_.Record();
        for (ParamRecord* p = record.ParamsFirst; p < record.ParamsEnd; ++p) {
            std::memset(p->HostHead, 0xC3, sizeof p->HostHead);
            std::memset(p->HostTail, 0x3C, sizeof p->HostTail);
        }
        if (choice >= 250 && !values.empty()) {
            record.ParamsEnd = record.ParamsFirst;
            ++record.ParamsFirst;
        } else if (choice >= 245 && !values.empty()) {
            record.ParamsFirst = nullptr;
        }
    }

    void PrepareCall() {
        CQZBaseData& record = session_.Record();
        const std::uint8_t changes = input_.Byte();
        if (changes & 1) {
            session_.SetGate(static_cast<std::int8_t>(input_.Byte()));
        }
        if (changes & 2) {
            SetParams();
        }
        if (changes & 4) {
            ChangeBars();
        }
        if (changes & 8) {  // the host clears the lookback marks as it sees fit
            record.LookbackFlag = 0;
            record.LookbackDepth = static_cast<std::int8_t>(input_.Byte());
        }
        const std::int64_t last = record.CurrentBar;
        const auto after = [](std::int64_t bar) {
            return static_cast<std::int32_t>(std::min<std::int64_t>(bar, std::numeric_limits<std::int32_t>::max()));
        };
        switch (input_.Byte() % 7) {
        case 0: record.CurrentBar = after(last + 1); break;                            // the next bar
        case 1: break;                                                                  // the same bar again
        case 2: record.CurrentBar = after(last + 1 + input_.Byte() % 40); break;       // bars skipped
        case 3: record.CurrentBar = input_.Byte() % (record.BarCount > 0 ? record.BarCount : 1); break;  // rewound
        case 4: record.CurrentBar = static_cast<std::int32_t>(input_.Bits(4)); break;  // anything, negative too
        case 5: record.CurrentBar = record.BarCount; break;                             // nothing to calculate
        default: record.CurrentBar = 0; break;
        }
    }

    // Bars appended, dropped, or a BarCount that is not the number held (the
    // host then serves no price for the missing bars).
    void ChangeBars() {
        CQZBaseData& record = session_.Record();
        const std::uint8_t change = input_.Byte();
        const std::size_t held = session_.Bars().size();
        if (change < 96) {
            for (int i = change % 24; i > 0 && session_.Bars().size() < MostBars; --i) {
                session_.AppendBar(NextBar(session_.Bars().size()));
            }
        } else if (change < 160) {
            std::vector<stand_in::PriceBar> bars = session_.Bars();
            bars.resize(held - std::min<std::size_t>(held, change % 24));
            session_.SetBars(std::move(bars));
        } else {
            record.BarCount = static_cast<std::int32_t>(change % (ShortHistory + 1)) - 8;
        }
    }

    void Call() {
        CQZBaseData& record = session_.Record();
        hostBytes_ = HostBytes(record);
        depth_ = record.LookbackDepth;
        flag_ = record.LookbackFlag;
        checkouts_ = 0;
        currentBarWritten_ = false;
        Execute(&record);
        CheckRecord();
        if (checkouts_ > 0 && !currentBarWritten_) {
            CheckSlots();
        }
    }

    void Checkout() {
        ++checkouts_;
        CheckRecord();
        CheckSlots();
        CheckReferenceLevels();

        // A host that changes its mind between bars, a bounded number of times.
        CQZBaseData& record = session_.Record();
        const std::uint8_t change = checkouts_ > 4 * MostBars ? 0 : input_.Byte();
        if (change >= 200 && change < 215) {
            ChangeBars();
        } else if (change >= 215 && change < 230 && record.ParamsFirst != nullptr &&
                   record.ParamsFirst < record.ParamsEnd) {
            const auto held = static_cast<std::size_t>(record.ParamsEnd - record.ParamsFirst);
            record.ParamsFirst[input_.Byte() % held].Value = input_.Number();
        } else if (change >= 230 && change < 240) {
            session_.SetGate(static_cast<std::int8_t>(input_.Byte()));
        } else if (change >= 240) {
            record.CurrentBar = static_cast<std::int32_t>(input_.Bits(4));
            currentBarWritten_ = true;
        }
        if (record.BarCount > MostBars) {
            record.BarCount = MostBars;
        }
        hostBytes_ = HostBytes(record);
    }

    void CheckRecord() {
        const CQZBaseData& record = session_.Record();
        Expect(HostBytes(record) == hostBytes_, "no byte outside the plug-in's fields changes");
        Expect(record.LookbackDepth >= depth_, "LookbackDepth never falls");
        Expect(record.LookbackFlag == flag_ || record.LookbackFlag == 1, "LookbackFlag is only ever set to 1");
        Expect(record.LookbackDepth == depth_ || record.LookbackFlag == 1, "a raised LookbackDepth sets the flag");
        depth_ = record.LookbackDepth;
        flag_ = record.LookbackFlag;

        Expect(record.SeriesIndex.size() == record.SeriesTable.size(), "the index and the table in step");
        Expect(record.SeriesTable.size() <= 18, "no series beyond the program's 18");
        std::set<std::uint64_t> positions;
        for (const auto& entry : record.SeriesIndex) {
            Expect(entry.second < record.SeriesTable.size(), "every key names a series of the table");
            positions.insert(entry.second);
        }
        Expect(positions.size() == record.SeriesIndex.size(), "every series has its own key");

        // The containers keep the host library's layout, read byte by byte.
        Expect(stand_in::CheckMapTree(&record.SeriesIndex) == nullptr, "the index is a valid tree of the host's map");
        Expect(stand_in::CheckArrayStorage(&record.SeriesTable, sizeof(SeriesColumn)) == nullptr,
               "the table's storage follows the host's rule");
        for (const SeriesColumn& series : record.SeriesTable) {
            Expect(stand_in::CheckArrayStorage(&series, sizeof(double)) == nullptr, "each series' storage follows the host's rule");
        }
    }

    // After a calculated bar every series reaches it.
    void CheckSlots() {
        const CQZBaseData& record = session_.Record();
        Expect(record.CurrentBar >= 0, "a calculated bar is not negative");
        for (const SeriesColumn& series : record.SeriesTable) {
            Expect(series.size() >= static_cast<std::size_t>(record.CurrentBar) + 1,
                   "each series has at least CurrentBar + 1 slots");
        }
        Expect(record.SeriesTable.size() == 18, "a calculated bar has all 18 series");
    }

    void CheckReferenceLevels() {
        const CQZBaseData& record = session_.Record();
        const std::optional<double> ref1 = session_.Plot(record.CurrentBar, "Ref1");
        const std::optional<double> ref2 = session_.Plot(record.CurrentBar, "Ref2");
        Expect(!ref1 || *ref1 == 20.0, "Ref1 is 20");
        Expect(!ref2 || *ref2 == 80.0, "Ref2 is 80");
    }

    Input& input_;
    stand_in::HostSession session_;
    std::vector<std::uint8_t> hostBytes_;
    std::int32_t depth_ = 0;
    std::int32_t flag_ = 0;
    std::int32_t checkouts_ = 0;
    bool currentBarWritten_ = false;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Input input(data, size);
    Host host(input);
    host.Play();
    return 0;
}
