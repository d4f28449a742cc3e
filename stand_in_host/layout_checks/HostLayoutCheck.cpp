/*
 * Tests the raw memory of a map, an array and a string against fixed offsets, copying each field
 * out before comparing it. The three public checks share no state; the array and string checks
 * both finish with the same test of big storage, while the map check tests each node during an
 * in-order walk. The order of the tests matters, since earlier ones establish that a later read or
 * subtraction makes sense.
 */
#include "stand_in_host/layout_checks/HostLayoutCheck.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace stand_in {

namespace {

static_assert(sizeof(void*) == 8 && sizeof(std::size_t) == 8, "the layout is that of a 64-bit host");

// The layout's offsets.
constexpr std::size_t MapHead = 0;
constexpr std::size_t MapCount = 8;
constexpr std::size_t NodeLeft = 0;
constexpr std::size_t NodeParent = 8;
constexpr std::size_t NodeRight = 16;
constexpr std::size_t NodeColour = 24;
constexpr std::size_t NodeIsNil = 25;
constexpr std::size_t NodeKey = 32;
constexpr char Red = 0;
constexpr char Black = 1;

constexpr std::size_t ArrayFirst = 0;
constexpr std::size_t ArrayLast = 8;
constexpr std::size_t ArrayEnd = 16;

constexpr std::size_t StringSize = 16;
constexpr std::size_t StringCapacity = 24;
// The 16 bytes in place hold 15 characters and the NUL.
constexpr std::size_t InPlaceCapacity = 15;

constexpr std::uintptr_t BigStorageBytes = 4096;
constexpr std::uintptr_t BigStorageAlignment = 32;
// The furthest that alignment can move storage from the start of its block: 8 bytes for the kept
// address and up to 31 to reach a multiple of 32, 39 together.
constexpr std::uintptr_t BigStorageExtra = sizeof(void*) + BigStorageAlignment - 1;

// A red-black tree of n nodes is at most 2 log2(n + 1) nodes high, so no tree
// of 64-bit counts is higher than this.
constexpr std::size_t MaxHeight = 128;

// The T at `offset` bytes from `base`, wherever it stands.
template <class T>
T ReadAt(const void* base, std::size_t offset) {
    T value{};
    // Copying the bytes asks nothing of the address's alignment or of the type of the object
    // there, which reading through a cast pointer would.
    std::memcpy(&value, static_cast<const unsigned char*>(base) + offset, sizeof value);
    return value;
}

// Addresses are compared and subtracted as integers, because the language defines neither for
// pointers into unrelated objects.
std::uintptr_t Address(const void* pointer) { return reinterpret_cast<std::uintptr_t>(pointer); }

// Storage of `bytes` bytes at `storage`: a big one must be aligned by hand,
// with its block's address just before it.
const char* CheckStorageBlock(const void* storage, std::uintptr_t bytes) {
    if (bytes < BigStorageBytes) {
        return nullptr;
    }
    if (Address(storage) % BigStorageAlignment != 0) {
        return "storage of 4096 bytes or more is not aligned to 32";
    }
    const std::uintptr_t start = Address(storage);
    const void* const kept = static_cast<const unsigned char*>(storage) - sizeof(void*);
    const std::uintptr_t block = Address(ReadAt<const void*>(kept, 0));
    // The test for a block after the storage comes first, as the unsigned difference would wrap
    // otherwise. A block at 0x1008 has its storage at 0x1020, the first multiple of 32 that leaves
    // 8 bytes before it: 24 bytes on, within 8 to 39.
    if (block > start || start - block < sizeof(void*) || start - block > BigStorageExtra) {
        return "the block address before big storage is not 8 to 39 bytes before it";
    }
    return nullptr;
}

// One node on the way down the tree: the node and the black nodes on the path
// from the root to it, itself included.
struct Step {
    const void* Node;
    std::size_t Blacks;
};

// The checks of a node that the walk reaches, before it goes below it: its
// marks, its children's links and colours, then the paths that end at it.
// `pathBlacks` is the black count of every path to the head so far, 0 before
// the first.
const char* CheckNode(const void* node, const void* head, std::size_t blacks, std::size_t& pathBlacks) {
    if (ReadAt<char>(node, NodeIsNil) != 0) {
        return "a node other than the head is marked nil";
    }
    const char colour = ReadAt<char>(node, NodeColour);
    if (colour != Red && colour != Black) {
        return "a node's colour is neither red (0) nor black (1)";
    }
    const void* const children[] = {ReadAt<const void*>(node, NodeLeft), ReadAt<const void*>(node, NodeRight)};
    for (const void* const child : children) {
        if (child == nullptr) {
            return "a node's child link is null";
        }
        // A link to the head means that there is no child, so there is no parent link or colour to
        // compare.
        if (child == head) {
            continue;
        }
        // A node linked from two different parents fails this for one of them, so a link back up
        // the tree is found before the walk follows it.
        if (ReadAt<const void*>(child, NodeParent) != node) {
            return "a child's parent link does not point back at its parent";
        }
        if (colour == Red && ReadAt<char>(child, NodeColour) == Red) {
            return "a red node has a red child";
        }
    }
    for (const void* const child : children) {
        if (child != head) {
            continue;
        }
        // Each missing child ends a path. Zero can mean that none has ended yet because the root
        // is black, which makes every real count at least 1. A black root with one red leaf gives
        // 1 on all paths; were the leaf black, its paths would give 2 against the root's 1.
        if (pathBlacks == 0) {
            pathBlacks = blacks;
        } else if (pathBlacks != blacks) {
            return "paths from the root pass different numbers of black nodes";
        }
    }
    return nullptr;
}

}  // namespace

const char* CheckMapTree(const void* map) {
    const void* const head = ReadAt<const void*>(map, MapHead);
    const std::uint64_t count = ReadAt<std::uint64_t>(map, MapCount);
    if (head == nullptr) {
        return "the map has no head node";
    }
    if (ReadAt<char>(head, NodeIsNil) != 1) {
        return "the head is not marked nil";
    }
    if (ReadAt<char>(head, NodeColour) != Black) {
        return "the head is not black";
    }
    // The head keeps the root in its parent field and the two ends of the order in its left and
    // right fields.
    const void* const root = ReadAt<const void*>(head, NodeParent);
    const void* const smallest = ReadAt<const void*>(head, NodeLeft);
    const void* const largest = ReadAt<const void*>(head, NodeRight);
    if (root == nullptr || smallest == nullptr || largest == nullptr) {
        return "a link of the head is null";
    }
    // An empty map is settled here, so the walk below starts from a real node.
    if (root == head) {
        if (count != 0) {
            return "the map counts elements but has no root";
        }
        if (smallest != head || largest != head) {
            return "the empty map's head does not link to itself";
        }
        return nullptr;
    }
    if (count == 0) {
        return "the map counts no elements but has a root";
    }
    // The node test compares parent links of children only, so the root's own link is tested here.
    if (ReadAt<const void*>(root, NodeParent) != head) {
        return "the root's parent is not the head";
    }
    if (ReadAt<char>(root, NodeColour) != Black) {
        return "the root is not black";
    }

    // In order, with the path down kept in `path`: every node is checked when
    // the walk first reaches it and visited once its left subtree is done.
    Step path[MaxHeight];
    // The number of nodes in the path that wait for their visit while their left subtree is
    // walked.
    std::size_t depth = 0;
    std::size_t pathBlacks = 0;
    std::uint64_t visited = 0;
    std::uint64_t previousKey = 0;
    const void* first = nullptr;
    const void* last = nullptr;
    const void* node = root;
    std::size_t blacksAbove = 0;
    // With a root 20 and children 10 and 30, the walk stores 20 and 10, visits 10, then 20, goes
    // right to store and visit 30, and stops when no node is left to go down to and none is
    // waiting.
    for (;;) {
        while (node != head) {
            // Tested before the node is stored, so that the path array cannot overrun.
            if (depth == MaxHeight) {
                return "the tree is higher than a red-black tree can be";
            }
            const std::size_t blacks = blacksAbove + (ReadAt<char>(node, NodeColour) == Black ? 1 : 0);
            if (const char* broken = CheckNode(node, head, blacks, pathBlacks)) {
                return broken;
            }
            path[depth++] = Step{node, blacks};
            blacksAbove = blacks;
            node = ReadAt<const void*>(node, NodeLeft);
        }
        if (depth == 0) {
            break;
        }
        const Step step = path[--depth];
        // Counting before going on ends the walk at the first node beyond the map's count, even
        // where links repeat nodes.
        if (++visited > count) {
            return "the tree holds more nodes than the map counts";
        }
        const std::uint64_t key = ReadAt<std::uint64_t>(step.Node, NodeKey);
        if (first == nullptr) {
            first = step.Node;
        } else if (!(previousKey < key)) {
            return "keys are not strictly ascending in order";
        }
        previousKey = key;
        last = step.Node;
        node = ReadAt<const void*>(step.Node, NodeRight);
        // The right subtree hangs from this node, so its count is restored in place of that of the
        // node reached last.
        blacksAbove = step.Blacks;
    }
    if (visited != count) {
        return "the tree holds fewer nodes than the map counts";
    }
    if (smallest != first) {
        return "the head's left is not the smallest node";
    }
    if (largest != last) {
        return "the head's right is not the largest node";
    }
    return nullptr;
}

const char* CheckArrayStorage(const void* array, std::size_t elementSize) {
    // Also keeps the remainders below from dividing by zero.
    if (elementSize == 0) {
        return "elements of no bytes";
    }
    const void* const first = ReadAt<const void*>(array, ArrayFirst);
    const std::uintptr_t begin = Address(first);
    const std::uintptr_t last = Address(ReadAt<const void*>(array, ArrayLast));
    const std::uintptr_t end = Address(ReadAt<const void*>(array, ArrayEnd));
    if (first == nullptr) {
        return last == 0 && end == 0 ? nullptr : "an array without storage has a last or end pointer";
    }
    // The order must hold before the subtractions below, which would wrap on unsigned addresses.
    if (last < begin || end < last) {
        return "the array's first, last and end are out of order";
    }
    // With elements of 8 bytes, a span of 20 leaves a remainder of 4 and is refused.
    if ((last - begin) % elementSize != 0) {
        return "the array's size is not a whole number of elements";
    }
    if ((end - begin) % elementSize != 0) {
        return "the array's capacity is not a whole number of elements";
    }
    if (end == begin) {
        return "the array holds storage of no bytes";
    }
    // The capacity decides, not the size: room for 512 elements of 8 bytes is 4096 bytes and must
    // be aligned, even if one element is in use.
    return CheckStorageBlock(first, end - begin);
}

const char* CheckStringLayout(const void* string) {
    const std::uint64_t size = ReadAt<std::uint64_t>(string, StringSize);
    const std::uint64_t capacity = ReadAt<std::uint64_t>(string, StringCapacity);
    if (capacity < InPlaceCapacity) {
        return "the string's capacity is below 15";
    }
    // Comes before the reads at the size, which stay within the characters' storage only if this
    // holds.
    if (size > capacity) {
        return "the string's size exceeds its capacity";
    }
    // The capacity alone tells the two forms apart. At 15 the characters start at the string's
    // first byte, where the other form has its pointer.
    if (capacity == InPlaceCapacity) {
        return ReadAt<char>(string, static_cast<std::size_t>(size)) == '\0' ? nullptr
                                                                      : "the string in place lacks its NUL at the size";
    }
    const void* const text = ReadAt<const void*>(string, 0);
    if (text == nullptr) {
        return "the string on the heap has a null pointer";
    }
    if (ReadAt<char>(text, static_cast<std::size_t>(size)) != '\0') {
        return "the string on the heap lacks its NUL at the size";
    }
    // The NUL takes one byte more than the capacity, so a capacity of 4095 already falls under the
    // rule for big storage and 4094 does not.
    return CheckStorageBlock(text, static_cast<std::uintptr_t>(capacity) + 1);
}

}  // namespace stand_in
