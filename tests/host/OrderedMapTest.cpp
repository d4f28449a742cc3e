// The ordered map in the host library's layout: a red-black tree under the
// head-node conventions after every insertion, as the layout check reads it
// from raw memory; its lookups; and a failed allocation that changes nothing.
#include "host/OrderedMap.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <new>
#include <ostream>
#include <random>
#include <stdexcept>
#include <utility>
#include <vector>

#include "host/HostString.h"
#include "stand_in_host/layout_checks/HostLayoutCheck.h"
#include "test_support/FailingAllocator.h"

namespace {

using Map = host_std::OrderedMap<std::uint64_t, std::uint64_t>;
using Entries = std::vector<std::pair<std::uint64_t, std::uint64_t>>;

template <class M>
Entries EntriesOf(const M& map) {
    Entries entries;
    for (const auto& [key, value] : map) {
        entries.emplace_back(key, value);
    }
    return entries;
}

// Each key with ten times itself.
void Fill(Map& map, const std::vector<std::uint64_t>& keys) {
    for (const std::uint64_t key : keys) {
        map.emplace(key, key * 10);
    }
}

// The layout check goes over the tree after each insertion, so the total work grows with the
// square of this number.
constexpr std::uint64_t KeyCount = 3000;

struct KeyOrder {
    const char* Name;
    // A plain function pointer is enough because the lambdas below capture nothing. The keys are
    // built when the test runs, not when the cases are listed.
    std::vector<std::uint64_t> (*Keys)();
};

void PrintTo(const KeyOrder& order, std::ostream* out) { *out << order.Name; }

class MapInsertion : public testing::TestWithParam<KeyOrder> {};

// After every single insertion: the tree as the raw layout check sees it, the
// entry the insertion names, and, at the end, every entry in key order.
TEST_P(MapInsertion, EveryInsertionLeavesAValidTree) {
    Map map;
    std::map<std::uint64_t, std::uint64_t> expected;
    std::uint64_t value = 0;
    for (const std::uint64_t key : GetParam().Keys()) {
        // Counts the insertions, so a repeated key arrives with a value other than its first.
        // std::map::emplace leaves an existing entry alone, and an entry wrongly overwritten in
        // `map` would differ from it.
        ++value;
        const auto [entry, inserted] = map.emplace(key, value);
        const bool fresh = expected.emplace(key, value).second;
        ASSERT_STREQ(stand_in::CheckMapTree(&map), nullptr) << "after key " << key;
        ASSERT_EQ(inserted, fresh) << "key " << key;
        ASSERT_EQ(entry->first, key);
        ASSERT_EQ(entry->second, expected.at(key)) << "an existing entry must keep its value";
        ASSERT_EQ(map.size(), expected.size());
    }
    EXPECT_EQ(EntriesOf(map), Entries(expected.begin(), expected.end()));
}

INSTANTIATE_TEST_SUITE_P(
    KeyOrders, MapInsertion,
    testing::Values(
        KeyOrder{"Ascending",
                 [] {
                     std::vector<std::uint64_t> keys;
                     for (std::uint64_t key = 0; key < KeyCount; ++key) {
                         keys.push_back(key);
                     }
                     return keys;
                 }},
        KeyOrder{"Descending",
                 [] {
                     std::vector<std::uint64_t> keys;
                     // Runs from 3000 down to 1. The key is unsigned, so a loop that also took in
                     // 0 would wrap round and not end.
                     for (std::uint64_t key = KeyCount; key > 0; --key) {
                         keys.push_back(key);
                     }
                     return keys;
                 }},
        // New smallest and largest keys by turns: the head's left and right
        // move with every insertion.
        KeyOrder{"FromBothEnds",
                 [] {
                     std::vector<std::uint64_t> keys;
                     // Gives 1500, 1501, 1499, 1502 and so on, out to 1 and 3000, with no key
                     // repeated.
                     for (std::uint64_t key = 0; key < KeyCount / 2; ++key) {
                         keys.push_back(KeyCount / 2 - key);
                         keys.push_back(KeyCount / 2 + key + 1);
                     }
                     return keys;
                 }},
        // The whole 64-bit range, so that keys of the top bit order as unsigned.
        KeyOrder{"Random",
                 [] {
                     // The fixed seed gives the same keys on each run, so a failure can be
                     // repeated.
                     std::mt19937_64 random(20240611);
                     std::vector<std::uint64_t> keys;
                     for (std::uint64_t i = 0; i < KeyCount; ++i) {
                         keys.push_back(random());
                     }
                     return keys;
                 }},
        // Most keys come again, and must find their first entry.
        KeyOrder{"RandomWithRepeats",
                 [] {
                     std::mt19937_64 random(7);
                     std::vector<std::uint64_t> keys;
                     for (std::uint64_t i = 0; i < KeyCount; ++i) {
                         // The 3000 draws fall on the 500 keys from 0 to 499, so at least 2500
                         // insertions meet a key that is already there.
                         keys.push_back(random() % 500);
                     }
                     return keys;
                 }}),
    [](const testing::TestParamInfo<KeyOrder>& entry) { return entry.param.Name; });

TEST(OrderedMapTest, EmplaceOfAKeyThereAlreadyNamesTheEntryAndChangesNothing) {
    Map map;
    Fill(map, {30, 10, 20});
    // The address of the value inside its node: finding the same address afterwards shows that the
    // entry was not moved or made anew.
    const std::uint64_t* const kept = &map.find(20)->second;

    test_support::FailAllocationAt(0);
    const auto [entry, inserted] = map.emplace(20, 99);
    // Read before the expectations, because EntriesOf and the lists compared with it allocate
    // memory themselves.
    const std::size_t allocations = test_support::AllocationCount();

    EXPECT_FALSE(inserted);
    EXPECT_EQ(&entry->second, kept);
    EXPECT_EQ(entry->second, 200u);
    EXPECT_EQ(allocations, 0u);
    EXPECT_EQ(EntriesOf(map), (Entries{{10, 100}, {20, 200}, {30, 300}}));
    EXPECT_STREQ(stand_in::CheckMapTree(&map), nullptr);
}

TEST(OrderedMapTest, LookupsFindOnlyTheKeysThatAreThere) {
    Map map;
    Fill(map, {5, 1, 9});
    const Map& constant = map;

    EXPECT_EQ(map.find(1)->second, 10u);
    EXPECT_EQ(constant.find(9)->second, 90u);
    // Key 4 lies between 1 and 5. A search that stops at the first key not below 4 arrives at 5
    // and must still see that it is a different key. Key 10 lies above the largest, where there is
    // no such node.
    EXPECT_TRUE(map.find(4) == map.end());
    EXPECT_TRUE(constant.find(10) == constant.end());
    EXPECT_EQ(map.count(5), 1u);
    EXPECT_EQ(constant.count(0), 0u);
    EXPECT_EQ(constant.find_value(5), &map.find(5)->second) << "the entry's own value";
    EXPECT_EQ(constant.find_value(4), nullptr);
    EXPECT_EQ(Map().find_value(5), nullptr) << "an empty map";

    map.at(9) = 91;
    EXPECT_EQ(constant.at(9), 91u);
    EXPECT_THROW(map.at(4), std::out_of_range);
    EXPECT_THROW(constant.at(100), std::out_of_range);
    EXPECT_EQ(map.size(), 3u) << "a failed at() adds nothing";
}

TEST(OrderedMapTest, SubscriptAddsADefaultEntryForAMissingKeyOnly) {
    Map map;
    Fill(map, {5, 1, 9});

    EXPECT_EQ(map[5], 50u);
    EXPECT_EQ(map.size(), 3u);
    map[5] = 55;
    // Reading is enough to add the entry: key 4 is missing, so it is made with the value 0, and
    // the += that follows finds it and makes it 7.
    EXPECT_EQ(map[4], 0u);
    map[4] += 7;
    map[0] = 1;

    EXPECT_EQ(EntriesOf(map), (Entries{{0, 1}, {1, 10}, {4, 7}, {5, 55}, {9, 90}}));
    EXPECT_STREQ(stand_in::CheckMapTree(&map), nullptr);
}

TEST(OrderedMapTest, ClearLeavesAnEmptyMapWhoseHeadLinksToItself) {
    Map map;
    for (std::uint64_t key = 0; key < 100; ++key) {
        // 7 and 100 share no factor, so key * 7 % 100 meets each key from 0 to 99 once, in mixed
        // order: 0, 7, 14 and on to 98, then 5.
        map.emplace(key * 7 % 100, key);
    }
    const auto* const head = map.Head();

    map.clear();

    EXPECT_EQ(map.size(), 0u);
    EXPECT_TRUE(map.empty());
    EXPECT_TRUE(map.begin() == map.end());
    EXPECT_EQ(map.Head(), head) << "the head stays for the map's life";
    EXPECT_EQ(head->Parent, head);
    EXPECT_EQ(head->Left, head);
    EXPECT_EQ(head->Right, head);
    EXPECT_STREQ(stand_in::CheckMapTree(&map), nullptr);

    // A cleared map must still take entries under the same head.
    map.emplace(3, 4);
    EXPECT_EQ(EntriesOf(map), (Entries{{3, 4}}));
    EXPECT_STREQ(stand_in::CheckMapTree(&map), nullptr);
}

// The host frees what the plug-in made: the head and every node are blocks of
// one node's 48 bytes, returned with that size.
TEST(OrderedMapTest, HeadAndNodesAreBlocksOfFortyEightBytes) {
    test_support::BlockRecord headTaken{};
    test_support::BlockRecord nodeTaken{};
    const void* head = nullptr;
    const void* node = nullptr;
    {
        Map map;
        // Making an empty map allocates its head, so this record has to be read before emplace
        // takes the node's block.
        headTaken = test_support::LastAllocation();
        const auto entry = map.emplace(1, 2).first;
        nodeTaken = test_support::LastAllocation();
        // Both addresses are kept for comparison alone; the blocks they name are gone once the
        // inner block ends.
        head = map.Head();
        node = entry.NodeOf();
    }
    const test_support::BlockRecord headReturned = test_support::LastDeallocation();

    EXPECT_EQ(headTaken.Block, head);
    // 32 bytes of links and marks, 8 of key and 8 of value make 48. The head is as large as a node
    // although it holds no entry.
    EXPECT_EQ(headTaken.Size, 48u);
    EXPECT_EQ(nodeTaken.Block, node);
    EXPECT_EQ(nodeTaken.Size, 48u);
    EXPECT_EQ(headReturned.Block, head) << "the head goes last";
    EXPECT_EQ(headReturned.Size, 48u);
}

// A failed allocation during emplace: std::bad_alloc, and the map as it was,
// its block of the node given back when the entry cannot be made in it.
template <class M>
void ExpectFailedEmplaceChangesNothing(M& map, const typename M::mapped_type& value, std::size_t failing) {
    // Notes the size, the root and the keys, lets allocation number `failing` of the emplace fail,
    // and compares. With 1 the node's own block is refused; with 2 the node has its block and the
    // copy of the value inside it fails. Key 1000 must not be in the map beforehand, or emplace
    // would have nothing to allocate.
    const auto before = map.size();
    const void* const root = map.Head()->Parent;
    std::vector<std::uint64_t> keys;
    for (const auto& entry : map) {
        keys.push_back(entry.first);
    }

    test_support::FailAllocationAt(failing);
    bool raised = false;
    try {
        map.emplace(1000, value);
    } catch (const std::bad_alloc&) {
        raised = true;
    }
    // Both records are read and failing is switched off before the first assertion, since what
    // follows allocates memory too and would change the records.
    const test_support::BlockRecord taken = test_support::LastAllocation();
    const test_support::BlockRecord returned = test_support::LastDeallocation();
    test_support::FailAllocationAt(0);

    ASSERT_TRUE(raised);
    // When the first allocation fails no block was obtained, so there is none to give back.
    if (failing > 1) {
        EXPECT_EQ(returned.Block, taken.Block) << "the node's block is given back";
        EXPECT_EQ(returned.Size, sizeof(typename M::Node));
    }
    EXPECT_EQ(map.size(), before);
    // An unchanged root, together with the keys and the layout check, shows that the new node was
    // not linked in before the failure.
    EXPECT_EQ(map.Head()->Parent, root);
    std::vector<std::uint64_t> after;
    for (const auto& entry : map) {
        after.push_back(entry.first);
    }
    EXPECT_EQ(after, keys);
    EXPECT_EQ(map.count(1000), 0u);
    EXPECT_STREQ(stand_in::CheckMapTree(&map), nullptr);

    // The same emplace now succeeds, so the failure left the map fit for use.
    map.emplace(1000, value);
    EXPECT_EQ(map.size(), before + 1);
    EXPECT_STREQ(stand_in::CheckMapTree(&map), nullptr);
}

TEST(OrderedMapTest, FailedNodeAllocationLeavesTheMapUnchanged) {
    Map map;
    for (std::uint64_t key = 0; key < 50; ++key) {
        map.emplace(key * 3, key);
    }
    // Copying an integer value allocates nothing, so the node's block is the one allocation that
    // can fail here.
    ExpectFailedEmplaceChangesNothing(map, 1, 1);
}

// The node is there, but its value, a string on the heap, cannot be copied.
TEST(OrderedMapTest, FailedValueCopyLeavesTheMapUnchanged) {
    host_std::OrderedMap<std::uint64_t, host_std::HostString> map;
    for (std::uint64_t key = 0; key < 20; ++key) {
        map.emplace(key, "a value too long to stay in place");
    }
    // Made before the helper sets the failing allocation, so the block for its own 39 characters
    // is not counted. Inside emplace the node's block is then the first allocation and the copied
    // text the second.
    const host_std::HostString value("another value too long to stay in place");
    ExpectFailedEmplaceChangesNothing(map, value, 2);
}

}  // namespace
