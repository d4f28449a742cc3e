/*
 * Checks how a series is created, found again and extended when it is bound at a bar. SeriesIndex
 * maps a key to a position in SeriesTable, so a new series has to enter both. A typical test sets
 * CurrentBar in the session's record, binds under a key, and compares the slots and the position
 * that result. The allocation tests make operator new fail and check that neither container is
 * left half changed.
 */
#include "series/BindSeries.h"

#include <gtest/gtest.h>

#include <new>
#include <stdexcept>
#include <string>
#include <vector>

#include "series/PathKey.h"
#include "stand_in_host/application/HostSession.h"
#include "test_support/FailingAllocator.h"

using namespace kdj;

namespace {

constexpr std::uint64_t Key = PathKey(0, "/v1");

class BindSeriesTest : public testing::Test {
protected:
    CQZBaseData& record() { return session.Record(); }
    // A position the table lacks makes at() throw, so a missing series ends the test with an
    // exception and not with a stray read.
    const SeriesColumn& column(std::uint64_t index) { return record().SeriesTable.at(index); }

    // A series of the given slots, entered as the next position under key.
    void seed(std::uint64_t key, SeriesColumn slots) {
        // The size is read before the push and so is the position the push then fills: 0 in an
        // empty table. The key must be new, since emplace would keep an old position while the
        // table still grew.
        record().SeriesIndex.emplace(key, record().SeriesTable.size());
        record().SeriesTable.push_back(std::move(slots));
    }

    // The 0 in the reference is a placeholder that the binding replaces with the series' position.
    // The value serves as the initial value of a new series and as what a temporary writes.
    SeriesRef bindAt(std::int32_t bar, std::uint64_t key, double value, bool declared) {
        record().CurrentBar = bar;
        SeriesRef ref{value, 0, &record()};
        return BindSeries(ref, key, declared);
    }

    stand_in::HostSession session{std::vector<stand_in::PriceBar>(20, stand_in::PriceBar{1, 1, 1})};
};

TEST_F(BindSeriesTest, CreatesSeriesAtTheNextPosition) {
    const SeriesRef first = bindAt(0, Key, 4.5, true);
    EXPECT_EQ(first.Index, 0u);
    EXPECT_EQ(column(0), (SeriesColumn{4.5}));
    EXPECT_GE(column(0).capacity(), 20u);  // room for every bar the host holds

    const SeriesRef second = bindAt(0, PathKey(0, "/v2"), 1.0, false);
    EXPECT_EQ(second.Index, 1u);
    EXPECT_EQ(record().SeriesIndex.size(), 2u);
    EXPECT_EQ(record().SeriesIndex.at(PathKey(0, "/v2")), 1u);
}

TEST_F(BindSeriesTest, BackFillsASeriesCreatedAtALaterBar) {
    // Bar 5 is the sixth bar, so slots 0 to 5 must exist at once, each with the initial value.
    bindAt(5, Key, 0.0, true);
    EXPECT_EQ(column(0), SeriesColumn(6, 0.0));
    bindAt(5, PathKey(0, "/s_KDJ,5"), 7.5, false);
    EXPECT_EQ(column(1), SeriesColumn(6, 7.5));
}

// Re-binding a series of slots 1, 2, 3 at each position of CurrentBar.
TEST_F(BindSeriesTest, RebindingFollowsCurrentBar) {
    // The seeded series ends at bar 2. Bound at bar 6, a declared one repeats its last slot, 3, in
    // slots 3 to 6; a temporary bound at bar 5 puts its 9 in slots 3 to 5. After a rewind the size
    // stays 3 and one slot changes: the declared case copies the last slot into slot 0, the
    // temporary writes 9 into slot 1.
    const struct {
        const char* name;
        std::int32_t bar;
        bool declared;
        double value;
        SeriesColumn after;
        double boundValue;
    } cases[] = {
        {"next bar, declared", 3, true, 0.0, {1, 2, 3, 3}, 3.0},
        {"bars skipped, declared", 6, true, 0.0, {1, 2, 3, 3, 3, 3, 3}, 3.0},
        {"same bar, declared", 2, true, 0.0, {1, 2, 3}, 3.0},
        {"same bar, temporary", 2, false, 9.0, {1, 2, 9}, 9.0},
        {"next bar, temporary", 3, false, 9.0, {1, 2, 3, 9}, 9.0},
        {"bars skipped, temporary", 5, false, 9.0, {1, 2, 3, 9, 9, 9}, 9.0},
        {"rewound, declared", 0, true, 0.0, {3, 2, 3}, 3.0},
        {"rewound, temporary", 1, false, 9.0, {1, 9, 3}, 9.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Both containers are emptied together so that the seeded series is at position 0 again in
        // every case.
        record().SeriesIndex.clear();
        record().SeriesTable.clear();
        seed(Key, {1, 2, 3});
        const SeriesRef ref = bindAt(c.bar, Key, c.value, c.declared);
        EXPECT_EQ(ref.Index, 0u);
        EXPECT_EQ(column(0), c.after);
        EXPECT_EQ(ref.Value, c.boundValue);
    }
}

TEST_F(BindSeriesTest, RewoundDeclaredTakesTheLastSlotWhateverBarItBelongsTo) {
    SeriesColumn ten{0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
    seed(Key, ten);
    const SeriesRef ref = bindAt(4, Key, 0.0, true);
    // The value comes from slot 9, the last one. Taking the slot before the bar, slot 3, would
    // give 3.0 here.
    ten[4] = 9.0;
    EXPECT_EQ(column(0), ten);
    EXPECT_EQ(ref.Value, 9.0);
}

// A series of slots 1, 2, 3 with room for more, bound as assigned, for its
// storage or as a variable: the bar's slot is the caller's, every other slot
// as a declared binding leaves it, and the storage or the position handed
// back is the series' own.
TEST_F(BindSeriesTest, AssignedBindingLeavesTheBarsSlotToTheCaller) {
    const struct {
        const char* name;
        std::int32_t bar;
        // At bar 6 the skipped slots 3 to 5 carry the 3 of slot 2, while slot 6 belongs to the
        // caller and is not listed. At bar 0 no slot comes before, so the list is empty.
        SeriesColumn before;  // the slots before the bar's, as they must stand
        std::size_t size;
    } cases[] = {
        {"same bar", 2, {1, 2}, 3},
        {"rewound", 0, {}, 3},
        {"next bar, within the room", 3, {1, 2, 3}, 4},
        {"bars skipped", 6, {1, 2, 3, 3, 3, 3}, 7},
    };
    for (const auto& c : cases) {
        for (const bool variable : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (variable ? ", as a variable" : ", for its storage"));
            record().SeriesIndex.clear();
            record().SeriesTable.clear();
            SeriesColumn slots{1, 2, 3};
            // Eight slots are room enough for bar 6, which needs seven. The column is moved into
            // the table, since a copy need not keep the reserved room.
            slots.reserve(8);
            seed(Key, std::move(slots));
            record().CurrentBar = c.bar;
            // The reference is taken before the binding and read after it. That works because the
            // key is already known, so no series is added to the table.
            const SeriesColumn& series = column(0);
            if (variable) {
                const SeriesRef bound = BindAssignedVariable(record(), Key, 0.0);
                EXPECT_EQ(bound.Index, 0u);
                EXPECT_EQ(bound.Owner, &record());
            } else {
                const SeriesSlots bound = BindAssigned(record(), Key, 0.0);
                EXPECT_EQ(bound.Slots, series.data());
                EXPECT_EQ(bound.Bar, static_cast<std::size_t>(c.bar));
            }
            ASSERT_EQ(series.size(), c.size);
            SeriesColumn before;
            for (std::size_t bar = 0; bar < static_cast<std::size_t>(c.bar); ++bar) {
                before.push_back(series[bar]);
            }
            EXPECT_EQ(before, c.before);
            // Bars 0 and 2 already had a slot, holding bar + 1, and it must be unchanged. At bars
            // 3 and 6 the slot is new and its content is not checked, as the caller is to write
            // it.
            if (c.bar < 3) {
                EXPECT_EQ(series[static_cast<std::size_t>(c.bar)], static_cast<double>(c.bar + 1)) << "left as it was";
            }
        }
    }

    // A new series is made as a declared one is, every slot the initial value.
    record().CurrentBar = 2;
    const SeriesSlots made = BindAssigned(record(), PathKey(0, "/v2"), 0.5);
    EXPECT_EQ(column(1), SeriesColumn(3, 0.5));
    EXPECT_EQ(made.Slots, column(1).data());
}

// The next bar within the room reserved: a declared series carries the slot
// before, a temporary its value.
TEST_F(BindSeriesTest, NextBarWithinTheRoomCarriesTheSlotBefore) {
    SeriesColumn slots{1, 2, 3};
    slots.reserve(8);
    seed(Key, std::move(slots));
    const SeriesRef declared = bindAt(3, Key, 0.0, true);
    EXPECT_EQ(column(0), (SeriesColumn{1, 2, 3, 3}));
    EXPECT_EQ(declared.Value, 3.0);
    bindAt(4, Key, 9.0, false);
    EXPECT_EQ(column(0), (SeriesColumn{1, 2, 3, 3, 9}));
    // The capacity is still 8 after growing from three slots to five, so neither binding moved the
    // storage.
    EXPECT_EQ(column(0).capacity(), 8u);
}

TEST_F(BindSeriesTest, EmptyDeclaredSeriesKeepsTheInitialValue) {
    // With no last slot to carry forward, the declared binding falls back on the value it was
    // given and fills slots 0 to 2 with it.
    seed(Key, {});
    const SeriesRef ref = bindAt(2, Key, 0.5, true);
    EXPECT_EQ(column(0), SeriesColumn(3, 0.5));
    EXPECT_EQ(ref.Value, 0.5);
}

TEST_F(BindSeriesTest, NullOwnerIsLeftUnbound) {
    // 77 is a position no binding here would give, so finding it again shows that Index was not
    // written.
    SeriesRef ref{1.0, 77, nullptr};
    BindSeries(ref, Key, true);
    EXPECT_EQ(ref.Index, 77u);
    EXPECT_EQ(ref.Value, 1.0);
    EXPECT_TRUE(record().SeriesIndex.empty());
    EXPECT_TRUE(record().SeriesTable.empty());

    CSystemFuncs unowned(nullptr);
    // Without a record no series can be made, yet the reference still carries the initial value
    // for its reader.
    const SeriesRef made = BindDeclared(unowned, Key, 2.0);
    EXPECT_EQ(made.Owner, nullptr);
    EXPECT_EQ(made.Value, 2.0);
}

TEST_F(BindSeriesTest, PositionThatNamesNoSeriesIsRefusedUntouched) {
    seed(Key, {1.0});
    // The index names position 5 while the table holds one series. The throw has to come before
    // anything is added or extended, which the two checks after it confirm.
    record().SeriesIndex[PathKey(0, "/v2")] = 5;
    EXPECT_THROW(bindAt(3, PathKey(0, "/v2"), 0.0, true), std::out_of_range);
    EXPECT_EQ(record().SeriesTable.size(), 1u);
    EXPECT_EQ(column(0), (SeriesColumn{1.0}));
}

// Every allocation of a binding fails in turn; the index never names a
// series that the table lacks, and the next binding succeeds.
TEST_F(BindSeriesTest, AllocationFailureLeavesTheRegistryConsistent) {
    for (const std::int32_t bar : {0, 7}) {
        for (std::size_t existing : {0u, 1u, 4u}) {
            // Each round starts from the same registry and lets the k-th allocation fail. The loop
            // ends at the first k that is larger than the number of allocations a binding makes,
            // so by then each of them has failed once.
            for (std::size_t k = 1;; ++k) {
                record().SeriesIndex.clear();
                record().SeriesTable.clear();
                for (std::size_t i = 0; i < existing; ++i) {
                    seed(PathKey(Key, Segment("/x")) + i, {0.0});
                }
                // Spare room in the table would let the new series in without an allocation, and
                // that failure would go untested.
                record().SeriesTable.shrink_to_fit();
                test_support::FailAllocationAt(k);
                bool failed = false;
                try {
                    bindAt(bar, Key, 2.0, true);
                } catch (const std::bad_alloc&) {
                    failed = true;
                }
                // When the binding made fewer than k allocations, the failure is still pending. It
                // has to be called off here, or the tracing and checks below could run into it.
                test_support::FailAllocationAt(0);
                SCOPED_TRACE(testing::Message() << "bar " << bar << ", " << existing << " series, allocation " << k);
                for (const auto& [key, position] : record().SeriesIndex) {
                    ASSERT_LT(position, record().SeriesTable.size());
                }
                if (failed) {
                    EXPECT_EQ(record().SeriesIndex.count(Key), 0u);
                    EXPECT_EQ(record().SeriesTable.size(), existing);
                    // The retry uses the same key and bar and must build the complete series, bar
                    // + 1 slots, as if nothing had failed.
                    const SeriesRef ref = bindAt(bar, Key, 2.0, true);
                    EXPECT_EQ(column(ref.Index), SeriesColumn(static_cast<std::size_t>(bar) + 1, 2.0));
                } else {
                    EXPECT_EQ(column(record().SeriesIndex.at(Key)).size(), static_cast<std::size_t>(bar) + 1);
                    // Success at k = 1 would mean that the binding allocated nothing and that no
                    // failure was ever tried.
                    EXPECT_GT(k, 1u);
                    break;
                }
            }
        }
    }
}

TEST_F(BindSeriesTest, AllocationFailureWhileExtendingKeepsTheSeries) {
    seed(Key, {1, 2, 3});
    // Going from three slots to nine then needs new storage, which is the allocation made to fail.
    // The old slots must survive it.
    record().SeriesTable[0].shrink_to_fit();
    test_support::FailAllocationAt(1);
    EXPECT_THROW(bindAt(8, Key, 0.0, true), std::bad_alloc);
    test_support::FailAllocationAt(0);
    EXPECT_EQ(column(0), (SeriesColumn{1, 2, 3}));
}

}  // namespace
