// The plug-in as a host of the host's own ABI sees it: KDJ.dll loaded by name,
// its Execute run on records in the host library's layout, the outputs bit for
// bit those of the Linux build, the record's containers as the host's library
// lays them out block by block, and the containers' failures caught by type.

#include <malloc.h>

#include <bit>
#include <cstdint>
#include <cstring>
#include <new>
#include <stdexcept>
#include <utility>

#include "host/CQZBaseData.h"
#include "series/PathKey.h"
#include "stand_in_host/abi_application/AbiSession.h"
#include "stand_in_host/layout_checks/HostLayoutCheck.h"
#include "test_support/WindowsHeaders.h"
#include "tests/host_abi/ChildProcess.h"
#include "tests/host_abi/FailingMalloc.h"
#include "tests/host_abi/GoldenTable.h"
#include "tests/host_abi/Suite.h"

using namespace kdj;

namespace {

using Golden = host_std::GrowableArray<GoldenBar>;

stand_in::AbiBar PricesOf(const GoldenBar& bar) {
    return stand_in::AbiBar{std::bit_cast<double>(bar.High), std::bit_cast<double>(bar.Low), std::bit_cast<double>(bar.Close)};
}

void RunFrom(stand_in::ExecuteFunction execute, stand_in::AbiSession& session, int from) {
    session.Record().CurrentBar = from;
    execute(&session.Record());
}

// Every bar of the sample, calculated in one call.
void RunHistory(stand_in::ExecuteFunction execute, stand_in::AbiSession& session, const Golden& golden) {
    for (std::size_t bar = 0; bar < golden.size(); ++bar) {
        session.SetBar(static_cast<int>(bar), PricesOf(golden[bar]));
    }
    RunFrom(execute, session, 0);
}

// The bars arriving live with parameter records 9, 2 and 4: each bar opens at
// the previous close, is calculated, and is calculated again when it closes.
void RunLive(stand_in::ExecuteFunction execute, stand_in::AbiSession& session, const Golden& golden) {
    const double params[] = {9.0, 2.0, 4.0};
    session.SetParams(params, 3);
    for (std::size_t bar = 0; bar < golden.size(); ++bar) {
        const stand_in::AbiBar closed = PricesOf(golden[bar]);
        const double open = bar == 0 ? closed.Close : std::bit_cast<double>(golden[bar - 1].Close);
        session.SetBar(static_cast<int>(bar), stand_in::AbiBar{open, open, open});
        RunFrom(execute, session, static_cast<int>(bar));
        session.SetBar(static_cast<int>(bar), closed);
        RunFrom(execute, session, static_cast<int>(bar));
    }
}

bool SameBits(double value, std::uint64_t bits) { return std::bit_cast<std::uint64_t>(value) == bits; }

// K, D and J as the golden table has them, and the levels 20 and 80.
void ExpectGolden(Suite& suite, const stand_in::AbiSession& session, const Golden& golden, bool live) {
    int wrong = 0;
    for (std::size_t bar = 0; bar < golden.size(); ++bar) {
        const std::uint64_t* expected = live ? golden[bar].Live : golden[bar].History;
        const int b = static_cast<int>(bar);
        for (int line = 0; line < stand_in::AbiSession::Lines; ++line) {
            const bool ok = session.Published(b, line) &&
                            (line < 3 ? SameBits(session.Plot(b, line), expected[line])
                                      : session.Plot(b, line) == (line == 3 ? 20.0 : 80.0));
            if (!ok && wrong++ == 0) {
                printf("  first difference: bar %d, %s\n", b, stand_in::AbiSession::LineNames[line]);
            }
        }
    }
    suite.Expect(wrong == 0, "the published values are not the golden table's");
}

// The blocks of the record's containers as the runtime's heap has them: a
// node is one block of 48 bytes; array storage below 4096 bytes is one block
// of its size, above it a block 39 bytes longer whose address sits before it.
const char* BlockFault(const void* storage, std::size_t bytes) {
    if (bytes == 0) {
        return storage == nullptr ? nullptr : "storage for no elements";
    }
    if (bytes < 4096) {
        return _msize(const_cast<void*>(storage)) == bytes ? nullptr : "a small storage is not one block of its size";
    }
    void* block = nullptr;
    std::memcpy(&block, static_cast<const unsigned char*>(storage) - sizeof block, sizeof block);
    return _msize(block) == bytes + 39 ? nullptr : "a big storage's block is not 39 bytes longer";
}

void ExpectHostLayout(Suite& suite, const CQZBaseData& record) {
    const char* fault = stand_in::CheckMapTree(&record.SeriesIndex);
    fault = fault ? fault : stand_in::CheckArrayStorage(&record.SeriesTable, sizeof(SeriesColumn));
    fault = fault ? fault : BlockFault(record.SeriesTable.data(), record.SeriesTable.capacity() * sizeof(SeriesColumn));
    for (const SeriesColumn& series : record.SeriesTable) {
        fault = fault ? fault : stand_in::CheckArrayStorage(&series, sizeof(double));
        fault = fault ? fault : BlockFault(series.data(), series.capacity() * sizeof(double));
    }
    const SeriesIndexMap::Node* head = record.SeriesIndex.Head();
    fault = fault ? fault : _msize(const_cast<SeriesIndexMap::Node*>(head)) == 48 ? nullptr : "the head is not 48 bytes";
    for (auto entry = record.SeriesIndex.begin(); !fault && entry != record.SeriesIndex.end(); ++entry) {
        fault = _msize(entry.NodeOf()) == 48 ? nullptr : "a node is not one block of 48 bytes";
    }
    if (fault) {
        printf("  %s\n", fault);
    }
    suite.Expect(fault == nullptr, "the record's containers are not in the host library's layout");
}

// The index and the table in step: every key names a series of its own.
bool Consistent(const CQZBaseData& record) {
    if (stand_in::CheckMapTree(&record.SeriesIndex) != nullptr || record.SeriesIndex.size() != record.SeriesTable.size()) {
        return false;
    }
    host_std::GrowableArray<unsigned char> named(record.SeriesTable.size(), 0);
    for (const auto& [key, position] : record.SeriesIndex) {
        if (position >= named.size() || named[position]++ != 0) {
            return false;
        }
    }
    return true;
}

struct PublishedBits {
    host_std::GrowableArray<std::uint64_t> Bits;
};

PublishedBits BitsOf(const stand_in::AbiSession& session, int bars) {
    PublishedBits published;
    for (int bar = 0; bar < bars; ++bar) {
        for (int line = 0; line < stand_in::AbiSession::Lines; ++line) {
            published.Bits.push_back(session.Published(bar, line) ? std::bit_cast<std::uint64_t>(session.Plot(bar, line))
                                                                  : 0xDEADu);
        }
    }
    return published;
}

// Memory running out at every allocation of the plug-in in turn, over three
// calls (a fresh record; bars beyond what the series reserved; bars skipped):
// std::bad_alloc is caught by type, the record stays consistent, and calling
// again from the failed bar publishes what an undisturbed run does.
void ExhaustEveryAllocation(Suite& suite, stand_in::ExecuteFunction execute, const Golden& golden) {
    struct Call {
        int Bars;
        int From;
    };
    const Call calls[] = {{20, 0}, {40, 20}, {60, 50}};
    const auto prepare = [&](stand_in::AbiSession& session, const Call& call) {
        for (int bar = session.BarsHeld(); bar < call.Bars; ++bar) {
            session.SetBar(bar, PricesOf(golden[static_cast<std::size_t>(bar)]));
        }
    };
    stand_in::AbiSession undisturbed;
    std::size_t allocations[3] = {};
    for (int c = 0; c < 3; ++c) {
        prepare(undisturbed, calls[c]);
        FailMallocAt(0);
        RunFrom(execute, undisturbed, calls[c].From);
        allocations[c] = MallocCount();
    }
    if (!suite.Expect(allocations[0] > 18, "the plug-in's allocations do not reach the counting malloc")) {
        return;
    }
    const PublishedBits expected = BitsOf(undisturbed, 60);
    for (int failing = 0; failing < 3; ++failing) {
        for (std::size_t k = 1; k <= allocations[failing]; ++k) {
            stand_in::AbiSession session;
            bool caught = false;
            for (int c = 0; c < 3; ++c) {
                prepare(session, calls[c]);
                if (c != failing) {
                    RunFrom(execute, session, calls[c].From);
                    continue;
                }
                FailMallocAt(k);
                try {
                    RunFrom(execute, session, calls[c].From);
                } catch (const std::bad_alloc&) {
                    caught = true;
                }
                FailMallocAt(0);
                caught = caught && Consistent(session.Record());
                RunFrom(execute, session, session.Record().CurrentBar);
            }
            const bool same = Consistent(session.Record()) && BitsOf(session, 60).Bits == expected.Bits &&
                              session.Record().LookbackDepth == undisturbed.Record().LookbackDepth;
            if (!caught || !same) {
                printf("  call %d, allocation %u\n", failing, static_cast<unsigned>(k));
                suite.Expect(caught, "std::bad_alloc was not caught, or left the record inconsistent");
                suite.Expect(same, "the retried run differs from the undisturbed one");
                return;
            }
        }
    }
}

struct NewHandlerCalls {
    int Count;
    std::size_t Size;
    int Answer;  // nonzero: it made room, try again
};
NewHandlerCalls newHandlerCalls{};

int __cdecl RecordingNewHandler(std::size_t size) {
    ++newHandlerCalls.Count;
    newHandlerCalls.Size = size;
    return newHandlerCalls.Answer;
}

// A failed allocation of the plug-in's operator new asks the new-handler the
// host installed: when it made room, the allocation is tried again and the
// run goes on undisturbed; when it gives up, std::bad_alloc.
void ExpectTheNewHandlerAsked(Suite& suite, stand_in::ExecuteFunction execute, const Golden& golden) {
    for (const int answer : {1, 0}) {
        newHandlerCalls = NewHandlerCalls{0, 0, answer};
        SetNewHandler(RecordingNewHandler);
        stand_in::AbiSession session;
        bool caught = false;
        FailMallocAt(1);
        try {
            RunHistory(execute, session, golden);
        } catch (const std::bad_alloc&) {
            caught = true;
        }
        FailMallocAt(0);
        SetNewHandler(nullptr);
        suite.Expect(newHandlerCalls.Count == 1 && newHandlerCalls.Size > 0, "the new-handler asked once, with the size");
        if (answer != 0) {
            suite.Expect(!caught, "the allocation tried again after the handler made room");
            ExpectGolden(suite, session, golden, false);
        } else {
            suite.Expect(caught, "std::bad_alloc once the handler gives up");
        }
    }
}

// The child's part of the case below: a host-made series whose big storage
// keeps a block address 64 bytes before it, outside the 8 to 39 bytes of the
// allocation rule. The plug-in grows the series past it and so frees it,
// which the host's library reports to the invalid-parameter handler; this
// one ends the process with its own status.
constexpr int InvalidParameterReported = 0x1A7;
constexpr const char* ForeignStorageCase = "--free-foreign-storage";

void __cdecl ExitOnInvalidParameter(const wchar_t*, const wchar_t*, const wchar_t*, unsigned, std::uintptr_t) {
    exit(InvalidParameterReported);
}

int FreeForeignStorage(stand_in::ExecuteFunction execute) {
    if (execute == nullptr) {
        return 2;
    }
    _set_invalid_parameter_handler(ExitOnInvalidParameter);
    stand_in::AbiSession session;
    CQZBaseData& record = session.Record();
    SeriesColumn made;
    made.reserve(600);
    made.resize(3, 0.0);
    unsigned char* const storage = reinterpret_cast<unsigned char*>(made.data());
    unsigned char* const elsewhere = storage - 64;
    std::memcpy(storage - sizeof elsewhere, &elsewhere, sizeof elsewhere);
    record.SeriesIndex.emplace(PathKey(0, "/v1"), 0);
    record.SeriesTable.push_back(std::move(made));
    session.SetBar(999, stand_in::AbiBar{12, 8, 11});
    RunFrom(execute, session, 0);
    printf("the plug-in freed a block that the allocation rule did not make\n");
    return 1;
}

stand_in::ExecuteFunction LoadPlugin() {
    // The loader looks beside the program first, where the build puts KDJ.dll.
    const HMODULE plugin = LoadLibraryW(L"KDJ.dll");
    if (plugin == nullptr) {
        return nullptr;
    }
    return reinterpret_cast<stand_in::ExecuteFunction>(reinterpret_cast<void*>(GetProcAddress(plugin, "Execute")));
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 2 && std::strcmp(argv[1], ForeignStorageCase) == 0) {
        return FreeForeignStorage(LoadPlugin());
    }
    if (argc != 2) {
        printf("usage: host_abi_test GOLDEN_TABLE\n");
        return 2;
    }
    Suite suite;
    const stand_in::ExecuteFunction execute = LoadPlugin();
    Golden golden;
    if (!suite.Expect(execute != nullptr, "KDJ.dll cannot be loaded, or has no Execute") ||
        !suite.Expect(ReadGoldenTable(argv[1], golden) && golden.size() >= 60, "no golden table")) {
        return suite.Close();
    }

    suite.Run("HistoryIsTheLinuxBuildsBitForBit", [&] {
        stand_in::AbiSession session;
        RunHistory(execute, session, golden);
        ExpectGolden(suite, session, golden, false);
        suite.Expect(session.Record().CurrentBar == static_cast<int>(golden.size()) - 1, "CurrentBar after the call");
        suite.Expect(session.Record().LookbackDepth == 13 && session.Record().LookbackFlag == 1, "LookbackDepth 13");
    });

    suite.Run("LiveWithParametersIsTheLinuxBuildsBitForBit", [&] {
        stand_in::AbiSession session;
        RunLive(execute, session, golden);
        ExpectGolden(suite, session, golden, true);
    });

    suite.Run("TheRecordKeepsTheHostLibrarysLayout", [&] {
        stand_in::AbiSession session;
        RunHistory(execute, session, golden);
        suite.Expect(session.Record().SeriesIndex.size() == 18 && session.Record().SeriesTable.size() == 18,
                     "18 series");
        suite.Expect(session.Record().SeriesIndex.at(PathKey(0, "/s_KDJ,12/f_AverageFC,1/v1")) == 17,
                     "the last series at position 17");
        ExpectHostLayout(suite, session.Record());
        // The series outgrow what they reserved: the plug-in frees the blocks
        // it made and makes bigger ones by the same rule.
        for (int bar = 0; bar < 2000; ++bar) {
            session.SetBar(bar, PricesOf(golden[static_cast<std::size_t>(bar) % golden.size()]));
        }
        RunFrom(execute, session, static_cast<int>(golden.size()));
        ExpectHostLayout(suite, session.Record());
    });

    suite.Run("PlotNamesAreTheHostsStrings", [&] {
        stand_in::AbiSession session;
        RunHistory(execute, session, golden);
        if (const char* fault = session.NameFault()) {
            printf("  %s\n", fault);
        }
        suite.Expect(session.NameFault() == nullptr, "a name handed to PlotNumeric is not in the host's layout");
    });

    suite.Run("ThePluginGrowsAndFreesWhatTheHostMade", [&] {
        // The host made the first series, with big storage of its own; the
        // plug-in grows it past that storage and frees the host's block. A
        // block freed by another rule would end the process here.
        stand_in::AbiSession session;
        CQZBaseData& record = session.Record();
        SeriesColumn made(3, 0.0);
        made.reserve(600);
        record.SeriesIndex.emplace(PathKey(0, "/v1"), 0);
        record.SeriesTable.push_back(std::move(made));
        for (int bar = 0; bar < 1000; ++bar) {
            session.SetBar(bar, PricesOf(golden[static_cast<std::size_t>(bar) % golden.size()]));
        }
        RunFrom(execute, session, 0);
        suite.Expect(record.SeriesTable[0].size() == 1000 && record.SeriesTable.size() == 18, "grown to every bar");
        ExpectHostLayout(suite, record);
    });

    suite.Run("APositionThatNamesNoSeriesRaisesOutOfRange", [&] {
        stand_in::AbiSession session;
        session.SetBar(0, stand_in::AbiBar{12, 8, 11});
        session.Record().SeriesIndex.emplace(PathKey(0, "/v1"), 99);
        bool caught = false;
        try {
            RunFrom(execute, session, 0);
        } catch (const std::out_of_range& failure) {
            caught = std::strcmp(failure.what(), "series index names no series") == 0;
        }
        suite.Expect(caught, "std::out_of_range with its message, caught by type");
        suite.Expect(session.Record().SeriesTable.empty(), "the table untouched");
    });

    suite.Run("ExhaustedMemoryRaisesBadAllocAndTheRecordCarriesOn", [&] {
        if (suite.Expect(RouteHeapOf(L"KDJ.dll"), "KDJ.dll imports no malloc or no _callnewh")) {
            ExhaustEveryAllocation(suite, execute, golden);
        }
    });

    suite.Run("AFailedAllocationAsksTheHostsNewHandler", [&] {
        if (suite.Expect(RouteHeapOf(L"KDJ.dll"), "KDJ.dll imports no malloc or no _callnewh")) {
            ExpectTheNewHandlerAsked(suite, execute, golden);
        }
    });

    suite.Run("AForeignStorageBlockReachesTheInvalidParameterHandler", [&] {
        // The process ends there, so a child of this program takes the case.
        const long status = RunThisProgramWith(ForeignStorageCase);
        if (status != InvalidParameterReported) {
            printf("  the child ended with status %ld\n", status);
        }
        suite.Expect(status == InvalidParameterReported, "the host's invalid-parameter handler saw the block");
    });

    suite.Run("TheHostContainersRaiseTheHostsFailures", [&] {
        bool length = false;
        try {
            SeriesColumn series;
            series.reserve(series.max_size() + 1);
        } catch (const std::length_error&) {
            length = true;
        }
        suite.Expect(length, "a reserve beyond max_size raises std::length_error");
        bool range = false;
        try {
            const SeriesIndexMap index;
            static_cast<void>(index.at(1));
        } catch (const std::exception& failure) {
            range = std::strcmp(failure.what(), "invalid map<K, T> key") == 0;
        }
        suite.Expect(range, "at() of a missing key raises std::out_of_range, caught as std::exception");
    });

    return suite.Close();
}
