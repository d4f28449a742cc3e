// The layout checks catch what they are there for: each fault is planted in
// the raw memory of a real container, checked, and undone before the
// container goes.
#include "stand_in_host/layout_checks/HostLayoutCheck.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <vector>

#include "host/GrowableArray.h"
#include "host/HostString.h"
#include "host/OrderedMap.h"
#include "tests/host/RawMemory.h"

namespace {

using Map = host_std::OrderedMap<std::uint64_t, std::uint64_t>;
using Node = Map::Node;

// The node's fields by the layout's offsets.
constexpr std::ptrdiff_t Left = 0;
constexpr std::ptrdiff_t Parent = 8;
constexpr std::ptrdiff_t Right = 16;
// The colour and the nil mark are neighbouring single bytes, so both are read and written as char.
// A wider value poked at 24 would also overwrite the mark at 25.
constexpr std::ptrdiff_t Colour = 24;
constexpr std::ptrdiff_t IsNil = 25;
constexpr std::ptrdiff_t Key = 32;
constexpr char Red = 0;
constexpr char Black = 1;

// Passes when `words` occurs anywhere in the text the check returned, so a case gives a telling
// part of the message and not the whole. Null means that the check found no fault; it is tested
// first because strstr must not be given a null pointer.
testing::AssertionResult Names(const char* broken, const char* words) {
    if (broken == nullptr) {
        return testing::AssertionFailure() << "nothing found broken";
    }
    if (std::strstr(broken, words) == nullptr) {
        return testing::AssertionFailure() << "\"" << broken << "\" does not name \"" << words << "\"";
    }
    return testing::AssertionSuccess();
}

// A map of 40 keys and its nodes in key order, every byte of the map, the
// head and the nodes saved, and put back when the fault has been checked.
struct MapUnderTest {
    Map map;
    Node* head;
    std::vector<Node*> nodes;

    MapUnderTest() {
        // Keys start at 1, so nodes[i] holds key i + 1: nodes[0] has key 1, nodes[10] has 11 and
        // nodes[39] has 40. The planted faults rely on this.
        for (std::uint64_t key = 1; key <= 40; ++key) {
            map.emplace(key, key);
        }
        head = const_cast<Node*>(map.Head());
        for (auto entry = map.begin(); entry != map.end(); ++entry) {
            nodes.push_back(entry.NodeOf());
        }
    }
    Node* Root() const { return head->Parent; }
    // The first node in key order that satisfies `wanted`.
    Node* Find(const std::function<bool(const Node*)>& wanted) const {
        for (Node* node : nodes) {
            if (wanted(node)) {
                return node;
            }
        }
        return nullptr;
    }
};

// One way to break a sound tree. Name also ends the test's name, so it must be unique and made of
// letters and digits. Words is the part of the check's message that tells this fault from the
// others.
struct MapFault {
    const char* Name;
    // Plants the fault, or gives false when the tree has no place for it.
    std::function<bool(MapUnderTest&)> Plant;
    const char* Words;
};

void PrintTo(const MapFault& fault, std::ostream* out) { *out << fault.Name; }

class MapFaults : public testing::TestWithParam<MapFault> {};

// The tree is checked intact, then with the fault in place, then again once the inner block has
// put the bytes back. `saved` is declared after `tree`, so even when an assertion leaves early the
// bytes are restored before the map's destructor has to follow the links.
TEST_P(MapFaults, AreNamed) {
    MapUnderTest tree;
    ASSERT_STREQ(stand_in::CheckMapTree(&tree.map), nullptr);
    {
        std::vector<std::unique_ptr<SavedBytes>> saved;
        saved.push_back(std::make_unique<SavedBytes>(&tree.map, sizeof(Map)));
        // The head's three links, its colour and its nil mark lie in these first 32 bytes, and no
        // case here writes to the head beyond them.
        saved.push_back(std::make_unique<SavedBytes>(tree.head, 32));
        for (Node* node : tree.nodes) {
            saved.push_back(std::make_unique<SavedBytes>(node, sizeof(Node)));
        }
        ASSERT_TRUE(GetParam().Plant(tree)) << "the tree has no place for the fault";
        EXPECT_TRUE(Names(stand_in::CheckMapTree(&tree.map), GetParam().Words));
    }
    EXPECT_STREQ(stand_in::CheckMapTree(&tree.map), nullptr) << "undone";
}

bool IsRed(const Node* node) { return Peek<char>(node, Colour) == Red; }

INSTANTIATE_TEST_SUITE_P(
    Planted, MapFaults,
    testing::Values(
        MapFault{"RootRecolouredRed",
                 [](MapUnderTest& tree) {
                     Poke(tree.Root(), Colour, Red);
                     return true;
                 },
                 "root is not black"},
        MapFault{"ColourNeitherRedNorBlack",
                 [](MapUnderTest& tree) {
                     // The root is passed over because a bad colour there could be reported as a
                     // root that is not black.
                     Poke(tree.Find([&](const Node* n) { return n != tree.Root(); }), Colour, char{2});
                     return true;
                 },
                 "colour"},
        // A red node's black parent turned red: a red node under a red one.
        MapFault{"RedUnderRed",
                 [](MapUnderTest& tree) {
                     // In a sound tree a red node's parent is black, so repainting that parent
                     // makes the red pair. Children of the root are passed over because a red root
                     // is a fault with words of its own.
                     Node* const red = tree.Find([&](const Node* n) { return IsRed(n) && n->Parent != tree.Root(); });
                     if (red == nullptr) {
                         return false;
                     }
                     Poke(red->Parent, Colour, Red);
                     return true;
                 },
                 "red node has a red child"},
        // A red node turned black: one more black node on the paths through it.
        MapFault{"RedRecolouredBlack",
                 [](MapUnderTest& tree) {
                     Node* const red = tree.Find(IsRed);
                     if (red == nullptr) {
                         return false;
                     }
                     // The red node is not the root, which is black. So there are paths that miss
                     // this node and keep their count of black nodes, while those through it gain
                     // one.
                     Poke(red, Colour, Black);
                     return true;
                 },
                 "different numbers of black"},
        MapFault{"ParentLinkBroken",
                 [](MapUnderTest& tree) {
                     // The node need not be a leaf, whatever the variable is called. The root's
                     // children are ruled out because their parent link already leads to the root,
                     // and the write would change nothing.
                     Node* const leaf = tree.Find([&](const Node* n) { return n->Parent != tree.Root() && n != tree.Root(); });
                     Poke(leaf, Parent, tree.Root());
                     return true;
                 },
                 "parent link"},
        MapFault{"MissingChildNull",
                 [](MapUnderTest& tree) {
                     // Nothing is larger than key 40, so this right link stands for a missing
                     // child. The layout marks that with a link to the head, not with null.
                     Poke(tree.nodes.back(), Right, static_cast<Node*>(nullptr));
                     return true;
                 },
                 "null"},
        MapFault{"NodeMarkedNil",
                 [](MapUnderTest& tree) {
                     Poke(tree.nodes[10], IsNil, char{1});
                     return true;
                 },
                 "marked nil"},
        MapFault{"HeadRecolouredRed",
                 [](MapUnderTest& tree) {
                     Poke(tree.head, Colour, Red);
                     return true;
                 },
                 "head is not black"},
        MapFault{"HeadNotNil",
                 [](MapUnderTest& tree) {
                     Poke(tree.head, IsNil, char{0});
                     return true;
                 },
                 "head is not marked nil"},
        MapFault{"HeadLeftNotTheSmallest",
                 [](MapUnderTest& tree) {
                     Poke(tree.head, Left, tree.nodes[1]);
                     return true;
                 },
                 "smallest"},
        MapFault{"HeadRightNotTheLargest",
                 [](MapUnderTest& tree) {
                     Poke(tree.head, Right, tree.Root());
                     return true;
                 },
                 "largest"},
        MapFault{"RootsParentNotTheHead",
                 [](MapUnderTest& tree) {
                     Poke(tree.Root(), Parent, tree.nodes[0]);
                     return true;
                 },
                 "root's parent"},
        MapFault{"CountOneMore",
                 [](MapUnderTest& tree) {
                     // The element count lies at offset 8 of the map object. The tree keeps its 40
                     // nodes, so a count of 41 finds too few of them and the 39 of the next case
                     // too many.
                     Poke(&tree.map, 8, std::uint64_t{41});
                     return true;
                 },
                 "fewer nodes"},
        MapFault{"CountOneLess",
                 [](MapUnderTest& tree) {
                     Poke(&tree.map, 8, std::uint64_t{39});
                     return true;
                 },
                 "more nodes"},
        MapFault{"CountZero",
                 [](MapUnderTest& tree) {
                     Poke(&tree.map, 8, std::uint64_t{0});
                     return true;
                 },
                 "no elements but has a root"},
        MapFault{"KeysSwapped",
                 [](MapUnderTest& tree) {
                     // The two end keys change places while links, colours and count stay sound,
                     // so the order of the keys is all that is wrong.
                     Poke(tree.nodes.front(), Key, std::uint64_t{40});
                     Poke(tree.nodes.back(), Key, std::uint64_t{1});
                     return true;
                 },
                 "ascending"},
        MapFault{"KeyRepeated",
                 [](MapUnderTest& tree) {
                     // nodes[20] holds key 21. With 20 it equals the key of nodes[19], so the
                     // order has to be strict: equal neighbours fail too.
                     Poke(tree.nodes[20], Key, std::uint64_t{20});
                     return true;
                 },
                 "ascending"},
        // The largest node's missing child leading back to the root: a walk
        // that followed it would never end.
        MapFault{"Cycle",
                 [](MapUnderTest& tree) {
                     // The root's parent link leads to the head and not to this node, so comparing
                     // a child's parent link with the node it was reached from exposes the loop at
                     // its first step.
                     Poke(tree.nodes.back(), Right, tree.Root());
                     return true;
                 },
                 "parent link"},
        // The smallest node as its own left child: a walk down the left
        // would never end.
        MapFault{"OwnLeftChild",
                 [](MapUnderTest& tree) {
                     Node* const smallest = tree.nodes.front();
                     Poke(smallest, Left, smallest);
                     return true;
                 },
                 "parent link"}),
    [](const testing::TestParamInfo<MapFault>& entry) { return entry.param.Name; });

TEST(HostLayoutCheckTest, EmptyMapFaultsAreNamed) {
    Map map;
    Node* const head = const_cast<Node*>(map.Head());
    ASSERT_STREQ(stand_in::CheckMapTree(&map), nullptr);
    {
        // Each fault has a block of its own, so it is undone before the next one is planted and
        // before the map is destroyed.
        const SavedBytes saved(&map, sizeof(Map));
        Poke(&map, 8, std::uint64_t{1});
        EXPECT_TRUE(Names(stand_in::CheckMapTree(&map), "no root"));
    }
    {
        const SavedBytes saved(head, 32);
        Poke(head, Left, static_cast<const void*>(&map));
        EXPECT_TRUE(Names(stand_in::CheckMapTree(&map), "link to itself"));
    }
    {
        const SavedBytes saved(&map, sizeof(Map));
        Poke(&map, 0, static_cast<const void*>(nullptr));
        EXPECT_TRUE(Names(stand_in::CheckMapTree(&map), "no head"));
    }
    EXPECT_STREQ(stand_in::CheckMapTree(&map), nullptr);
}

// The array's three pointers, and the address kept before big storage.
struct ArrayFault {
    const char* Name;
    std::size_t Reserve;  // doubles; 100 are in the array
    std::function<void(host_std::GrowableArray<double>&)> Plant;
    const char* Words;
};

void PrintTo(const ArrayFault& fault, std::ostream* out) { *out << fault.Name; }

class ArrayFaults : public testing::TestWithParam<ArrayFault> {};

unsigned char* BytesAt(const void* array, std::ptrdiff_t offset) { return Peek<unsigned char*>(array, offset); }

TEST_P(ArrayFaults, AreNamed) {
    host_std::GrowableArray<double> array(100, 1.0);
    array.reserve(GetParam().Reserve);
    ASSERT_STREQ(stand_in::CheckArrayStorage(&array, sizeof(double)), nullptr);
    {
        const SavedBytes pointers(&array, sizeof array);
        std::optional<SavedBytes> kept;
        if (array.capacity() * sizeof(double) >= 4096) {
            // The 8 bytes before the storage hold the kept address just for big storage, from 512
            // doubles on. They are located before Plant runs, because a fault may move the pointer
            // that data() returns.
            kept.emplace(array.data() - 1, 8);
        }
        GetParam().Plant(array);
        EXPECT_TRUE(Names(stand_in::CheckArrayStorage(&array, sizeof(double)), GetParam().Words));
    }
    EXPECT_STREQ(stand_in::CheckArrayStorage(&array, sizeof(double)), nullptr) << "undone";
}

// The first, last and end pointers lie at offsets 0, 8 and 16. The 100 doubles fill 800 bytes, so
// a last pointer 4 further on gives 804, no multiple of 8. Reserving 200 doubles takes 1600 bytes
// and stays below 4096; 600 take 4800 and bring in the kept address, for which 40 bytes is one too
// far and 4 too near.
INSTANTIATE_TEST_SUITE_P(
    Planted, ArrayFaults,
    testing::Values(
        ArrayFault{"LastBeforeFirst", 200,
                   [](auto& a) { Poke(&a, 8, BytesAt(&a, 0) - 8); }, "out of order"},
        ArrayFault{"EndBeforeLast", 200,
                   [](auto& a) { Poke(&a, 16, BytesAt(&a, 8) - 8); }, "out of order"},
        ArrayFault{"SizeNotWholeElements", 200,
                   [](auto& a) { Poke(&a, 8, BytesAt(&a, 8) + 4); }, "size is not a whole"},
        ArrayFault{"CapacityNotWholeElements", 200,
                   [](auto& a) { Poke(&a, 16, BytesAt(&a, 16) - 4); }, "capacity is not a whole"},
        ArrayFault{"KeptAddressTooFar", 600,
                   [](auto& a) { Poke(a.data(), -8, reinterpret_cast<unsigned char*>(a.data()) - 40); },
                   "8 to 39 bytes"},
        ArrayFault{"KeptAddressTooNear", 600,
                   [](auto& a) { Poke(a.data(), -8, reinterpret_cast<unsigned char*>(a.data()) - 4); },
                   "8 to 39 bytes"},
        ArrayFault{"KeptAddressAfterTheStorage", 600,
                   [](auto& a) { Poke(a.data(), -8, reinterpret_cast<unsigned char*>(a.data()) + 8); },
                   "8 to 39 bytes"},
        ArrayFault{"BigStorageMisaligned", 600,
                   [](auto& a) {
                       // Moving all three pointers by 8 keeps their order, the size and the
                       // capacity, and breaks the alignment to 32. The word before the moved
                       // storage is now the first element, 1.0, and no address, so the expected
                       // words also require the alignment to be reported ahead of the kept
                       // address.
                       for (const std::ptrdiff_t at : {0, 8, 16}) {
                           Poke(&a, at, BytesAt(&a, at) + 8);
                       }
                   },
                   "aligned to 32"},
        ArrayFault{"NoStorageButALast", 200,
                   [](auto& a) {
                       Poke(&a, 0, static_cast<double*>(nullptr));
                       Poke(&a, 16, static_cast<double*>(nullptr));
                   },
                   "without storage"}),
    [](const testing::TestParamInfo<ArrayFault>& entry) { return entry.param.Name; });

TEST(HostLayoutCheckTest, ArrayOfOddElementSizes) {
    const host_std::GrowableArray<double> array(3, 1.0);
    // Three doubles fill 24 bytes: one and a half elements of 16, but exactly one of 24. An
    // element size of zero has to be reported as such, since no size can be divided by it.
    EXPECT_TRUE(Names(stand_in::CheckArrayStorage(&array, 16), "size is not a whole"));
    EXPECT_TRUE(Names(stand_in::CheckArrayStorage(&array, 0), "no bytes"));
    EXPECT_STREQ(stand_in::CheckArrayStorage(&array, 24), nullptr);
}

struct StringFault {
    const char* Name;
    std::size_t Length;
    std::function<void(host_std::HostString&)> Plant;
    const char* Words;
};

void PrintTo(const StringFault& fault, std::ostream* out) { *out << fault.Name; }

class StringFaults : public testing::TestWithParam<StringFault> {};

TEST_P(StringFaults, AreNamed) {
    const std::vector<char> text(GetParam().Length, 'q');
    host_std::HostString string(text.data(), text.size());
    ASSERT_STREQ(stand_in::CheckStringLayout(&string), nullptr);
    {
        const SavedBytes object(&string, sizeof string);
        // For a heap string the terminator lies outside the object and needs saving by itself. Its
        // address is taken before Plant, which may change the pointer or the size it is computed
        // from.
        const SavedBytes terminator(const_cast<char*>(string.c_str()) + string.size(), 1);
        std::optional<SavedBytes> kept;
        if (string.capacity() + 1 >= 4096) {
            kept.emplace(const_cast<char*>(string.c_str()) - 8, 8);
        }
        GetParam().Plant(string);
        EXPECT_TRUE(Names(stand_in::CheckStringLayout(&string), GetParam().Words));
    }
    EXPECT_STREQ(stand_in::CheckStringLayout(&string), nullptr) << "undone";
}

// The text or its pointer lies at offset 0, the size at 16 and the capacity at 24. With 5
// characters in place, byte 5 is the terminator. A text of 20 has a capacity of 31, so a size of
// 32 is just over it; 5000 characters need big storage, where an address 48 bytes back is beyond
// the 39 allowed.
INSTANTIATE_TEST_SUITE_P(
    Planted, StringFaults,
    testing::Values(
        StringFault{"InPlaceWithoutNul", 5, [](auto& s) { Poke(&s, 5, 'x'); }, "in place lacks its NUL"},
        StringFault{"CapacityBelowFifteen", 5, [](auto& s) { Poke(&s, 24, std::size_t{14}); }, "below 15"},
        StringFault{"InPlaceSizeOverFifteen", 5, [](auto& s) { Poke(&s, 16, std::size_t{16}); }, "exceeds"},
        StringFault{"HeapSizeOverCapacity", 20, [](auto& s) { Poke(&s, 16, std::size_t{32}); }, "exceeds"},
        StringFault{"HeapPointerNull", 20, [](auto& s) { Poke(&s, 0, static_cast<char*>(nullptr)); }, "null"},
        StringFault{"HeapWithoutNul", 20, [](auto& s) { Poke(BytesAt(&s, 0), 20, 'x'); }, "heap lacks its NUL"},
        StringFault{"BigBlockAddressWrong", 5000,
                    [](auto& s) { Poke(BytesAt(&s, 0), -8, BytesAt(&s, 0) - 48); }, "8 to 39 bytes"}),
    [](const testing::TestParamInfo<StringFault>& entry) { return entry.param.Name; });

}  // namespace
