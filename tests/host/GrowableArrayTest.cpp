// The growable array in the host library's layout: the exact blocks its
// storage takes and gives back on either side of 4096 bytes, its growth, its
// operations, and what a failed allocation leaves.
#include "host/GrowableArray.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <new>
#include <ostream>
#include <stdexcept>
#include <utility>
#include <vector>

#include "stand_in_host/layout_checks/HostLayoutCheck.h"
#include "test_support/FailingAllocator.h"
#include "tests/host/RawMemory.h"

namespace {

using Doubles = host_std::GrowableArray<double>;
using Columns = host_std::GrowableArray<Doubles>;  // the record's table: elements of 24 bytes
// The tests rely on this size twice: the moved-from check reads three words at offsets 0, 8 and
// 16, and the storage cases count a column as 24 bytes, so 171 of them take 4104.
static_assert(sizeof(Doubles) == 24 && sizeof(Columns) == 24);

template <class T>
const char* Layout(const host_std::GrowableArray<T>& array) {
    // The check gets the array as a bare address, so the element size has to go with it. A null
    // result means the layout holds, otherwise the text names what is broken, which is why callers
    // compare it with nullptr through the STREQ macros.
    return stand_in::CheckArrayStorage(&array, sizeof(T));
}

std::vector<double> ValuesOf(const Doubles& array) { return {array.begin(), array.end()}; }

// Copies the table into plain vectors, so that comparisons are by value and do not depend on where
// the columns' storage lies.
std::vector<std::vector<double>> ValuesOf(const Columns& table) {
    std::vector<std::vector<double>> values;
    for (const Doubles& column : table) {
        values.push_back(ValuesOf(column));
    }
    return values;
}

// n copies of value.
Doubles Column(std::size_t n, double value) { return Doubles(n, value); }

// What reserving storage for `count` elements in an empty array took, where
// the storage lay, the address kept before it, and what giving it back
// returned.
struct StorageSeen {
    test_support::BlockRecord Taken;
    test_support::BlockRecord Returned;
    const void* Storage;
    // Stays null for storage below 4096 bytes, where no address is kept.
    const void* Kept;
    // The layout check's answer while the storage was still held, null when nothing was wrong.
    const char* Broken;
};

template <class T>
StorageSeen ReserveAndRelease(std::size_t count) {
    host_std::GrowableArray<T> array;
    array.reserve(count);
    StorageSeen seen{};
    // Read straight after the reserve, because the allocator's record shows the latest block and a
    // further allocation would replace it.
    seen.Taken = test_support::LastAllocation();
    seen.Storage = array.data();
    // The eight bytes before the storage belong to the block only from 4096 bytes on; below that
    // the read would fall outside it. It must also come before the storage is given back.
    if (count * sizeof(T) >= 4096) {
        seen.Kept = Peek<const void*>(array.data(), -8);
    }
    seen.Broken = Layout(array);
    array.shrink_to_fit();  // empty: gives the storage back
    seen.Returned = test_support::LastDeallocation();
    EXPECT_EQ(array.data(), nullptr);
    return seen;
}

struct StorageCase {
    const char* Name;
    std::size_t Bytes;
    // A plain function pointer lets one parameter type serve arrays of doubles and arrays of
    // columns alike.
    StorageSeen (*Reserve)(std::size_t);
    // Must be the size of the type Reserve was instantiated with, since the element count is Bytes
    // divided by it: 4104 / 24 gives 171 columns.
    std::size_t ElementSize;
};

// GoogleTest finds this overload by argument-dependent lookup and prints the case's name in place
// of its raw bytes.
void PrintTo(const StorageCase& c, std::ostream* out) { *out << c.Name; }

class StorageRule : public testing::TestWithParam<StorageCase> {};

// Below 4096 bytes the storage is the block itself; from 4096 on it lies in
// a block 39 bytes longer, aligned to 32, the block's address just before it.
// Either way the block goes back with the size it was taken with.
TEST_P(StorageRule, BlocksAreTakenAndReturnedByTheRule) {
    const StorageCase& c = GetParam();
    const StorageSeen seen = c.Reserve(c.Bytes / c.ElementSize);

    EXPECT_STREQ(seen.Broken, nullptr);
    EXPECT_EQ(seen.Taken.Size, BlockSize(c.Bytes));
    // The block that goes back must be the one that was taken. For big storage that differs from
    // the address the array works with, so returning data() itself would fail here.
    EXPECT_EQ(seen.Returned.Block, seen.Taken.Block);
    EXPECT_EQ(seen.Returned.Size, seen.Taken.Size);
    if (c.Bytes < 4096) {
        EXPECT_EQ(seen.Storage, seen.Taken.Block);
    } else {
        EXPECT_EQ(AddressOf(seen.Storage) % 32, 0u);
        EXPECT_EQ(seen.Kept, seen.Taken.Block);
        const std::uintptr_t distance = AddressOf(seen.Storage) - AddressOf(seen.Taken.Block);
        // Eight bytes are the least that hold the kept address. The upper bound follows from the
        // block being 39 bytes longer: storage starting any later would run past its end. The 39
        // are those 8 plus the up to 31 that aligning to 32 can cost.
        EXPECT_GE(distance, 8u);
        EXPECT_LE(distance, 39u);
    }
}

// The sizes sit close on either side of the limit: 511 doubles are 4088 bytes and 512 are exactly
// 4096, while 170 columns are 4080 and 171 are 4104, as no whole number of columns makes 4096.
INSTANTIATE_TEST_SUITE_P(
    Sizes, StorageRule,
    testing::Values(StorageCase{"OneDouble", 8, ReserveAndRelease<double>, 8},
                    StorageCase{"Doubles511", 511 * 8, ReserveAndRelease<double>, 8},
                    StorageCase{"Doubles512", 512 * 8, ReserveAndRelease<double>, 8},
                    StorageCase{"Doubles5000", 5000 * 8, ReserveAndRelease<double>, 8},
                    StorageCase{"Columns170", 170 * 24, ReserveAndRelease<Doubles>, 24},
                    StorageCase{"Columns171", 171 * 24, ReserveAndRelease<Doubles>, 24}),
    [](const testing::TestParamInfo<StorageCase>& entry) { return entry.param.Name; });

// Appending one element at a time across 4096 bytes: the capacity grows by
// half, each new block is taken by the rule, and the old one goes back with
// its own size.
template <class T>
void ExpectGrowthByTheRule(std::size_t count, T (*make)(std::size_t)) {
    host_std::GrowableArray<T> array;
    // The block the array holds at present, carried from one growth to the next so that its return
    // can be checked.
    test_support::BlockRecord held{};
    for (std::size_t i = 0; i < count; ++i) {
        T element = make(i);
        const std::size_t before = array.capacity();
        // Moving hands over a column's storage without allocating, so after a growth the latest
        // allocation is the array's own new block, not a copy of the element.
        array.push_back(std::move(element));
        const test_support::BlockRecord taken = test_support::LastAllocation();
        const test_support::BlockRecord returned = test_support::LastDeallocation();
        ASSERT_STREQ(Layout(array), nullptr) << "size " << array.size();
        // Without a change of capacity no block changed hands, and the two records say nothing
        // about this append.
        if (array.capacity() == before) {
            continue;
        }
        // Half is rounded down, and where that leaves no room for element i the capacity is just i
        // + 1. From empty this gives 1, 2, 3, 4, 6, 9, 13: at capacity 1, 1 + 0 is not above i =
        // 1, so 2 is taken; at 4, 4 + 2 = 6 is.
        const std::size_t expected = before + before / 2 > i ? before + before / 2 : i + 1;
        ASSERT_EQ(array.capacity(), expected) << "from " << before;
        ASSERT_EQ(taken.Size, BlockSize(expected * sizeof(T))) << "capacity " << expected;
        // The first growth starts from no storage, so there is no old block to come back.
        if (held.Block != nullptr) {
            ASSERT_EQ(returned.Block, held.Block) << "capacity " << expected;
            ASSERT_EQ(returned.Size, held.Size) << "capacity " << expected;
        }
        held = taken;
    }
    // Makes sure the run really crossed into big storage; both callers append 9600 bytes of
    // elements.
    ASSERT_GT(array.capacity() * sizeof(T), 4096u);
    // Elements are compared after the last growth, so a value lost in any of the moves between
    // blocks shows up here.
    for (std::size_t i = 0; i < count; ++i) {
        ASSERT_TRUE(array[i] == make(i)) << "element " << i;
    }
}

TEST(GrowableArrayTest, DoublesGrowByTheRule) {
    ExpectGrowthByTheRule<double>(1200, [](std::size_t i) { return static_cast<double>(i); });
}

TEST(GrowableArrayTest, ColumnsGrowByTheRule) {
    // Column lengths cycle through 0, 1 and 2, so columns with no storage of their own are moved
    // along with the others.
    ExpectGrowthByTheRule<Doubles>(400, [](std::size_t i) { return Column(i % 3, static_cast<double>(i)); });
}

// The array's own operations in turn, each on what the one before left.
struct Step {
    const char* Name;
    std::function<void(Doubles&)> Apply;
    // Values and Capacity are what the array must hold after Apply, not before it.
    std::vector<double> Values;
    std::size_t Capacity;
};

// Spells out long contents as runs of a count and a value: {{2, 4}, {1, 7}} gives 4, 4, 7.
std::vector<double> Repeat(std::initializer_list<std::pair<std::size_t, double>> runs) {
    std::vector<double> values;
    for (const auto& [n, value] : runs) {
        values.insert(values.end(), n, value);
    }
    return values;
}

TEST(GrowableArrayTest, OperationsKeepValuesCapacityAndLayout) {
    // The order matters, as each expected capacity follows from the one before. Assigning 12 at
    // capacity 10 gives 10 + 5 = 15, and resizing to 20 then gives 15 + 7 = 22. Resizing to 600 at
    // capacity 4 gives 600, since 4 + 2 is too small. Reserve and shrink_to_fit set exact
    // capacities instead, and shrinking the size leaves the capacity alone.
    const std::vector<Step> steps{
        {"reserve less", [](Doubles& a) { a.reserve(2); }, {1, 2, 3}, 3},
        {"reserve more", [](Doubles& a) { a.reserve(10); }, {1, 2, 3}, 10},
        {"resize up with zeros", [](Doubles& a) { a.resize(5); }, {1, 2, 3, 0, 0}, 10},
        {"assign beyond the capacity", [](Doubles& a) { a.assign(12, 4); }, Repeat({{12, 4}}), 15},
        {"resize beyond the capacity", [](Doubles& a) { a.resize(20, 7); }, Repeat({{12, 4}, {8, 7}}), 22},
        {"resize down", [](Doubles& a) { a.resize(2); }, {4, 4}, 22},
        {"pop_back", [](Doubles& a) { a.pop_back(); }, {4}, 22},
        {"assign within the capacity", [](Doubles& a) { a.assign(3, 5); }, {5, 5, 5}, 22},
        {"shrink_to_fit", [](Doubles& a) { a.shrink_to_fit(); }, {5, 5, 5}, 3},
        {"push_back when full", [](Doubles& a) { a.push_back(6); }, {5, 5, 5, 6}, 4},
        {"resize to big storage", [](Doubles& a) { a.resize(600, 1); }, Repeat({{3, 5}, {1, 6}, {596, 1}}), 600},
        {"push_back onto big storage", [](Doubles& a) { a.push_back(2); },
         Repeat({{3, 5}, {1, 6}, {596, 1}, {1, 2}}), 900},
        {"shrink_to_fit below 4096 bytes",
         [](Doubles& a) {
             // Capacity is still 900 after the resize, 7200 bytes, so the shrink moves the
             // elements from big storage with a kept address to a plain block of 32 bytes.
             a.resize(4);
             a.shrink_to_fit();
         },
         {5, 5, 5, 6}, 4},
        {"clear", [](Doubles& a) { a.clear(); }, {}, 4},
        {"shrink_to_fit when empty", [](Doubles& a) { a.shrink_to_fit(); }, {}, 0},
        {"assign into no storage", [](Doubles& a) { a.assign(2, 8); }, {8, 8}, 2},
    };
    Doubles array{1, 2, 3};
    for (const Step& step : steps) {
        step.Apply(array);
        EXPECT_EQ(ValuesOf(array), step.Values) << step.Name;
        EXPECT_EQ(array.capacity(), step.Capacity) << step.Name;
        EXPECT_STREQ(Layout(array), nullptr) << step.Name;
        if (step.Capacity == 0) {
            EXPECT_EQ(array.data(), nullptr) << step.Name;
        }
    }
}

// An element of the array as the argument, while the storage it lies in is
// given up: it is copied before it goes.
struct SelfCase {
    const char* Name;
    std::function<void(Columns&)> Apply;
    std::vector<std::vector<double>> Values;
};

void PrintTo(const SelfCase& c, std::ostream* out) { *out << c.Name; }

class OwnElement : public testing::TestWithParam<SelfCase> {};

TEST_P(OwnElement, IsCopiedBeforeItsStorageGoes) {
    Columns table{Column(1, 1), Column(2, 2), Column(3, 3)};
    // A full table is the precondition: with spare capacity the appends and the resize would not
    // give up the storage their argument lies in.
    ASSERT_EQ(table.size(), table.capacity());
    GetParam().Apply(table);
    EXPECT_EQ(ValuesOf(table), GetParam().Values);
    EXPECT_STREQ(Layout(table), nullptr);
}

// The two assigns differ in what endangers the argument. Four elements outgrow the capacity of
// three, while two fit, but the argument table[2] is then itself among the elements removed. In
// the moved case the old place is left empty and the new last element has the values.
INSTANTIATE_TEST_SUITE_P(
    Cases, OwnElement,
    testing::Values(SelfCase{"PushBackFirst", [](Columns& table) { table.push_back(table[0]); }, {{1}, {2, 2}, {3, 3, 3}, {1}}},
                    SelfCase{"PushBackLast", [](Columns& table) { table.push_back(table.back()); },
                             {{1}, {2, 2}, {3, 3, 3}, {3, 3, 3}}},
                    SelfCase{"EmplaceBackMovedLast", [](Columns& table) { table.emplace_back(std::move(table[2])); },
                             {{1}, {2, 2}, {}, {3, 3, 3}}},
                    SelfCase{"ResizeWithAnElement", [](Columns& table) { table.resize(5, table[1]); },
                             {{1}, {2, 2}, {3, 3, 3}, {2, 2}, {2, 2}}},
                    SelfCase{"AssignMoreFromAnElement", [](Columns& table) { table.assign(4, table[2]); },
                             {{3, 3, 3}, {3, 3, 3}, {3, 3, 3}, {3, 3, 3}}},
                    SelfCase{"AssignFewerFromAnElement", [](Columns& table) { table.assign(2, table[2]); },
                             {{3, 3, 3}, {3, 3, 3}}}),
    [](const testing::TestParamInfo<SelfCase>& entry) { return entry.param.Name; });

TEST(GrowableArrayTest, PushBackOfAnOwnDoubleWhileGrowing) {
    Doubles array{1.5, 2.5};
    // Both appends grow the array, from capacity 2 to 3 and from 3 to 4, so each argument lies in
    // storage that is about to be replaced.
    array.push_back(array[0]);
    array.push_back(array[2]);
    EXPECT_EQ(ValuesOf(array), (std::vector<double>{1.5, 2.5, 1.5, 1.5}));
}

TEST(GrowableArrayTest, CopiesOwnTheirStorageAndMovesTakeIt) {
    // One column on small storage, one of 4800 bytes on big storage and one with none, so that
    // copying and moving meet all three.
    Columns table{Column(2, 1), Column(600, 2), Column(0, 0)};
    // Spare capacity sets the table's capacity apart from its size; otherwise the check that a
    // copy holds just its elements could not tell the two.
    table.reserve(8);
    const auto values = ValuesOf(table);

    Columns copy(table);
    EXPECT_EQ(ValuesOf(copy), values);
    EXPECT_EQ(copy.capacity(), copy.size()) << "a copy holds just its elements";
    EXPECT_NE(copy.data(), table.data());
    EXPECT_NE(copy[1].data(), table[1].data());
    EXPECT_STREQ(Layout(copy), nullptr);
    EXPECT_STREQ(Layout(copy[1]), nullptr);
    // Writing through the copy and finding the original unchanged shows that the columns' values
    // are copied too, not only the table.
    copy[1][0] = 9;
    EXPECT_EQ(table[1][0], 2);

    // The target starts with a column of its own, so the assignment has old contents to replace.
    Columns assigned{Column(5, 5)};
    assigned = table;
    EXPECT_EQ(ValuesOf(assigned), values);
    // Self-assignment must not release the elements before they are read.
    assigned = assigned;
    EXPECT_EQ(ValuesOf(assigned), values);

    const Doubles* const first = table.data();
    Columns moved(std::move(table));
    EXPECT_EQ(moved.data(), first) << "a move takes the storage as it is";
    EXPECT_EQ(ValuesOf(moved), values);
    // The moved-from table must be all null words, holding no storage that its destructor would
    // give back a second time.
    EXPECT_EQ(Peek<const void*>(&table, 0), nullptr);
    EXPECT_EQ(Peek<const void*>(&table, 8), nullptr);
    EXPECT_EQ(Peek<const void*>(&table, 16), nullptr);

    assigned = std::move(moved);
    EXPECT_EQ(assigned.data(), first);
    EXPECT_EQ(ValuesOf(assigned), values);
    EXPECT_STREQ(Layout(assigned), nullptr);

    // Passing 0 sets no failure and starts the count afresh, so the zero below covers just the two
    // empty tables.
    test_support::FailAllocationAt(0);
    const Columns empty;
    const Columns copyOfEmpty(empty);
    EXPECT_EQ(test_support::AllocationCount(), 0u) << "no storage for no elements";
    EXPECT_EQ(copyOfEmpty.data(), nullptr);
}

TEST(GrowableArrayTest, AtRaisesOutOfRangePastTheLastElement) {
    Doubles array{1, 2, 3};
    const Doubles& constant = array;
    // Room for ten puts index 3 inside the storage, so the throw shows that at() checks against
    // the size and not the capacity.
    array.reserve(10);
    EXPECT_EQ(array.at(2), 3);
    EXPECT_EQ(constant.at(0), 1);
    EXPECT_THROW(array.at(3), std::out_of_range) << "within the capacity but past the last";
    EXPECT_THROW(constant.at(SIZE_MAX), std::out_of_range);
    EXPECT_THROW(Doubles().at(0), std::out_of_range);
}

// The unchecked accessors' preconditions stop a build with assertions on at
// the faulty access, even within the capacity; a release build has none.
TEST(GrowableArrayDeathTest, UncheckedAccessOutsideTheElementsStops) {
#if defined(NDEBUG)
    GTEST_SKIP() << "assertions are off in this build";
#else
    Doubles array{1, 2, 3};
    // With this room index 3 is still inside the storage, where memory protection would not stop
    // the access and the assertion has to.
    array.reserve(10);
    const Doubles& constant = array;
    Doubles empty;
    EXPECT_DEATH(static_cast<void>(array[3]), "an element past the end");
    EXPECT_DEATH(static_cast<void>(constant[3]), "an element past the end");
    EXPECT_DEATH(static_cast<void>(empty.back()), "the last element of an empty array");
    // EXPECT_DEATH runs its statement in a child process and matches the text against what that
    // process writes to stderr, so the arrays here stay as they were.
    EXPECT_DEATH(empty.pop_back(), "a removal from an empty array");
#endif
}

// Sizes no array can have: std::length_error beyond max_size(), and
// std::bad_alloc for more bytes than can be asked for; the array unchanged.
TEST(GrowableArrayTest, ImpossibleSizesRaiseAndChangeNothing) {
    struct Case {
        const char* Name;
        std::function<void(Doubles&)> Apply;
        // Tells which exception is due: true for std::length_error, false for std::bad_alloc.
        bool LengthError;
    };
    const std::vector<Case> cases{
        {"reserve beyond max_size", [](Doubles& a) { a.reserve(Doubles::max_size() + 1); }, true},
        {"reserve SIZE_MAX", [](Doubles& a) { a.reserve(SIZE_MAX); }, true},
        {"resize beyond max_size", [](Doubles& a) { a.resize(Doubles::max_size() + 1); }, true},
        {"assign beyond max_size", [](Doubles& a) { a.assign(Doubles::max_size() + 1, 1); }, true},
        {"reserve max_size", [](Doubles& a) { a.reserve(Doubles::max_size()); }, false},
    };
    // The last case rests on this value. The largest count times 8 is 2^64 - 8 bytes, which is a
    // valid number, but adding the 39 bytes for big storage would wrap round to 31. The case
    // demands std::bad_alloc, not a tiny block.
    ASSERT_EQ(Doubles::max_size(), SIZE_MAX / 8);
    Doubles array{1, 2, 3};
    const double* const storage = array.data();
    for (const Case& c : cases) {
        if (c.LengthError) {
            EXPECT_THROW(c.Apply(array), std::length_error) << c.Name;
        } else {
            EXPECT_THROW(c.Apply(array), std::bad_alloc) << c.Name;
        }
        EXPECT_EQ(array.data(), storage) << c.Name;
        EXPECT_EQ(array.capacity(), 3u) << c.Name;
        EXPECT_EQ(ValuesOf(array), (std::vector<double>{1, 2, 3})) << c.Name;
    }
}

// A failed allocation, at each allocation an operation makes in turn, leaves
// the table as it was: the same storage, the same columns in it, and no block
// astray (the leak checker of the sanitizer build sees to that).
struct FailingCase {
    const char* Name;
    // At 3 the table is full and an append must grow it; above that there is spare room and growth
    // plays no part.
    std::size_t Reserve;  // capacity of the table beforehand
    std::function<void(Columns&, const Doubles&)> Apply;
};

void PrintTo(const FailingCase& c, std::ostream* out) { *out << c.Name; }

class FailedAllocation : public testing::TestWithParam<FailingCase> {};

TEST_P(FailedAllocation, LeavesTheTableAsItWas) {
    const FailingCase& c = GetParam();
    const Doubles column = Column(700, 4);  // on big storage
    bool succeeded = false;
    // Each round builds a fresh table and fails the next allocation in turn. An operation that
    // makes two allocations throws at k = 1 and k = 2 and succeeds at k = 3, which ends the loop.
    // The limit of 100 stops an operation that keeps failing.
    for (std::size_t k = 1; !succeeded && k < 100; ++k) {
        SCOPED_TRACE(testing::Message() << "allocation " << k);
        Columns table{Column(1, 1), Column(2, 2), Column(3, 3)};
        table.reserve(c.Reserve);
        const Doubles* const storage = table.data();
        std::vector<const double*> inner;
        for (const Doubles& each : table) {
            inner.push_back(each.data());
        }
        const std::size_t capacity = table.capacity();
        const auto values = ValuesOf(table);

        // Set only after the table, the addresses and the values are ready, so that k counts the
        // operation's own allocations and not those of the preparation.
        test_support::FailAllocationAt(k);
        try {
            c.Apply(table, column);
            succeeded = true;
        } catch (const std::bad_alloc&) {
        }
        // Must be switched off before the comparisons, since ValuesOf allocates as well.
        test_support::FailAllocationAt(0);
        // A success may have changed the table, so the checks below apply to failed rounds alone.
        if (succeeded) {
            break;
        }
        ASSERT_EQ(table.data(), storage);
        ASSERT_EQ(table.capacity(), capacity);
        ASSERT_EQ(ValuesOf(table), values);
        for (std::size_t i = 0; i < table.size(); ++i) {
            // Equal addresses show that the columns were left in place, not moved away and rebuilt
            // with the same values.
            ASSERT_EQ(table[i].data(), inner[i]) << "column " << i;
        }
        ASSERT_STREQ(Layout(table), nullptr);
    }
    // Fails when the limit was reached without the operation once running to its end.
    EXPECT_TRUE(succeeded);
}

// ResizeWithinCapacity adds three columns without new table storage, so a failure can come when
// some of them are already made, and those must go again. The copies and constructions work on
// other tables; there the given table must stay untouched and the half-made one must leave no
// block behind.
INSTANTIATE_TEST_SUITE_P(
    Operations, FailedAllocation,
    testing::Values(
        FailingCase{"PushBackGrowing", 3, [](Columns& table, const Doubles& c) { table.push_back(c); }},
        FailingCase{"PushBackWithinCapacity", 5, [](Columns& table, const Doubles& c) { table.push_back(c); }},
        FailingCase{"Reserve", 3, [](Columns& table, const Doubles&) { table.reserve(200); }},
        FailingCase{"ResizeGrowing", 3, [](Columns& table, const Doubles& c) { table.resize(6, c); }},
        FailingCase{"ResizeWithinCapacity", 8, [](Columns& table, const Doubles& c) { table.resize(6, c); }},
        FailingCase{"ShrinkToFit", 8, [](Columns& table, const Doubles&) { table.shrink_to_fit(); }},
        FailingCase{"Copy", 3, [](Columns& table, const Doubles&) { const Columns copy(table); }},
        FailingCase{"CopyAssignment", 3,
                    [](Columns& table, const Doubles& c) {
                        // Building this target allocates too, so the first rounds fail here and
                        // later ones reach the assignment itself.
                        Columns other{c, c};
                        other = table;
                    }},
        FailingCase{"FillConstruction", 3, [](Columns&, const Doubles& c) { const Columns made(4, c); }},
        FailingCase{"ListConstruction", 3, [](Columns&, const Doubles& c) { const Columns made{c, c, c}; }}),
    [](const testing::TestParamInfo<FailingCase>& entry) { return entry.param.Name; });

}  // namespace
