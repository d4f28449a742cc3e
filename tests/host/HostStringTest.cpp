// The string in the host library's layout: up to 15 characters in place, from
// 16 on a heap block of capacity + 1 bytes under the storage rule, copies
// that own their text, and the raw layout as the layout check reads it.
#include "host/HostString.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <new>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "stand_in_host/layout_checks/HostLayoutCheck.h"
#include "test_support/FailingAllocator.h"
#include "tests/host/RawMemory.h"

namespace {

using host_std::HostString;

// n characters, none of them NUL, that differ from place to place.
std::string TextOf(std::size_t n) {
    std::string text;
    for (std::size_t i = 0; i < n; ++i) {
        text.push_back(static_cast<char>('a' + i % 26));
    }
    return text;
}

struct LengthCase {
    std::size_t Length;
    std::size_t Capacity;
};

void PrintTo(const LengthCase& c, std::ostream* out) { *out << c.Length; }

class StringLength : public testing::TestWithParam<LengthCase> {};

// The characters, the capacity, the block taken and given back, and the
// layout of the string and of a copy of it.
TEST_P(StringLength, HoldsItsTextInPlaceOrOnTheHeap) {
    const LengthCase& c = GetParam();
    const std::string text = TextOf(c.Length);
    const bool inPlace = c.Capacity == 15;
    const std::size_t block = c.Capacity + 1;

    test_support::BlockRecord taken{};
    std::size_t allocations = 0;
    std::uintptr_t storage = 0;  // an address only: in place, the string is gone below
    const void* kept = nullptr;
    {
        test_support::FailAllocationAt(0);
        const HostString string(text.c_str());
        allocations = test_support::AllocationCount();
        taken = test_support::LastAllocation();
        storage = AddressOf(string.data());

        EXPECT_TRUE(string == text.c_str());
        EXPECT_EQ(string.size(), c.Length);
        EXPECT_EQ(string.capacity(), c.Capacity);
        EXPECT_EQ(string.c_str()[c.Length], '\0');
        EXPECT_STREQ(stand_in::CheckStringLayout(&string), nullptr);
        if (inPlace) {
            EXPECT_EQ(storage, AddressOf(&string)) << "the characters lie in the string itself";
        } else {
            EXPECT_EQ(AddressOf(Peek<const void*>(&string, 0)), storage);
            if (block >= 4096) {
                kept = Peek<const void*>(string.data(), -8);
            }
        }

        const HostString copy(string);
        EXPECT_TRUE(copy == text.c_str());
        EXPECT_EQ(copy.capacity(), c.Capacity);
        EXPECT_STREQ(stand_in::CheckStringLayout(&copy), nullptr);
        EXPECT_NE(copy.data(), string.data());
    }
    const test_support::BlockRecord returned = test_support::LastDeallocation();

    if (inPlace) {
        EXPECT_EQ(allocations, 0u);
        return;
    }
    EXPECT_EQ(allocations, 1u);
    EXPECT_EQ(taken.Size, BlockSize(block));
    EXPECT_EQ(returned.Block, taken.Block);
    EXPECT_EQ(returned.Size, taken.Size);
    if (block < 4096) {
        EXPECT_EQ(storage, AddressOf(taken.Block));
    } else {
        EXPECT_EQ(storage % 32, 0u);
        EXPECT_EQ(kept, taken.Block) << "the block's address just before the text";
    }
}

INSTANTIATE_TEST_SUITE_P(Lengths, StringLength,
                         testing::Values(LengthCase{0, 15}, LengthCase{1, 15}, LengthCase{15, 15},
                                         LengthCase{16, 31}, LengthCase{31, 31}, LengthCase{32, 47},
                                         LengthCase{4079, 4079}, LengthCase{4080, 4095}, LengthCase{5000, 5007}),
                         [](const testing::TestParamInfo<LengthCase>& entry) {
                             return "Length" + std::to_string(entry.param.Length);
                         });

// Every pairing of in place, on the heap and on big storage: the target takes
// the other's text and gives its own block back.
TEST(HostStringTest, AssignmentTakesTheTextAndGivesItsOwnBlockBack) {
    const std::vector<std::size_t> lengths{3, 15, 16, 40, 5000};
    for (const std::size_t from : lengths) {
        for (const std::size_t to : lengths) {
            SCOPED_TRACE(testing::Message() << from << " characters onto " << to);
            const std::string text = TextOf(from);
            const HostString source(text.c_str());
            HostString target(TextOf(to).c_str());
            // The block of the target's own text, found before it goes.
            const void* own = nullptr;
            if (target.capacity() > 15) {
                const void* const storage = Peek<const void*>(&target, 0);
                own = target.capacity() + 1 < 4096 ? storage : Peek<const void*>(storage, -8);
            }

            target = source;
            const test_support::BlockRecord returned = test_support::LastDeallocation();

            EXPECT_TRUE(target == text.c_str());
            EXPECT_TRUE(source == text.c_str());
            EXPECT_STREQ(stand_in::CheckStringLayout(&target), nullptr);
            EXPECT_STREQ(stand_in::CheckStringLayout(&source), nullptr);
            if (own != nullptr) {
                EXPECT_EQ(returned.Block, own);
            }
        }
    }
}

TEST(HostStringTest, SelfAssignmentKeepsTheText) {
    const std::size_t lengths[] = {4, 20, 5000};
    for (const std::size_t length : lengths) {
        const std::string text = TextOf(length);
        HostString string(text.c_str());
        const void* const storage = string.data();
        HostString& same = string;
        string = same;
        EXPECT_TRUE(string == text.c_str()) << length;
        EXPECT_EQ(string.data(), storage) << length;
        EXPECT_STREQ(stand_in::CheckStringLayout(&string), nullptr);
    }
}

TEST(HostStringTest, TooLongOrNoMemoryRaises) {
    const char text[] = "x";
    EXPECT_THROW(HostString(text, HostString::max_size() + 1), std::length_error);

    const std::string longer = TextOf(16);
    test_support::FailAllocationAt(1);
    EXPECT_THROW(HostString{longer.c_str()}, std::bad_alloc);
    test_support::FailAllocationAt(0);
}

}  // namespace
