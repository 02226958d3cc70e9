/*
 * Checks a growable array from outside: its raw memory layout, growth policy, two ways of removing
 * elements, and what moving, clearing and releasing leave behind. The tests build their own arrays
 * and share no state. Most expected values follow from the calls just before them, so changing one
 * add or removal shifts the checks below it.
 */
#include "KivBase/Containers/Array.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <string>
#include <vector>

using Kiv::Base::Array;

namespace {

// The header that reflected design data reads: count, capacity, elements.
struct ReflectedHeader {
    uint32_t mCount;
    uint32_t mCapacity;
    void* mpElements;
};

} // namespace

TEST(Array, HeaderIsLaidOutAsReflectedArrays)
{
    Array<uint32_t> array;
    ASSERT_NE(array.add(7u), nullptr);
    ASSERT_NE(array.add(9u), nullptr);
    ReflectedHeader header;
    // The byte copy below is only meaningful if both types have the same size, so a member added
    // to the array stops the build here.
    static_assert(sizeof(header) == sizeof(array));
    std::memcpy(&header, static_cast<const void*>(&array), sizeof(header));
    EXPECT_EQ(header.mCount, 2u);
    EXPECT_EQ(header.mCapacity, array.capacity());
    EXPECT_EQ(header.mpElements, array.data());
}

TEST(Array, GrowsToTwiceTheCapacityOrWhatIsNeeded)
{
    struct Case {
        std::vector<uint32_t> reserves;
        uint32_t capacity;
    };
    // Growth takes the larger of twice the old capacity and the request: 2 then 3 gives max(4, 3)
    // = 4, while 4 then 20 gives max(8, 20) = 20. Asking again for 10 changes nothing.
    const Case cases[] = {
        {{1}, 1},
        {{1, 2}, 2},
        {{2, 3}, 4},
        {{4, 5}, 8},
        {{4, 20}, 20},
        {{10, 10}, 10},
    };
    for (const Case& c : cases) {
        Array<int> array;
        for (uint32_t needed : c.reserves)
            ASSERT_TRUE(array.reserve(needed));
        EXPECT_EQ(array.capacity(), c.capacity);
    }
    Array<int> appended;
    std::vector<uint32_t> capacities;
    for (int i = 0; i < 5; ++i) {
        appended.add(i);
        capacities.push_back(appended.capacity());
    }
    // The fourth append fits in the capacity of 4, so only the fifth doubles it to 8.
    EXPECT_EQ(capacities, (std::vector<uint32_t>{1, 2, 4, 4, 8}));
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(appended[i], i);
}

TEST(Array, RemovalMovesTheLastElementIntoTheHole)
{
    Array<std::string> array;
    for (const char* text : {"a", "b", "c", "d"})
        array.add(text);
    EXPECT_TRUE(array.removeAt(1));
    ASSERT_EQ(array.count(), 3u);
    EXPECT_EQ(array[0], "a");
    EXPECT_EQ(array[1], "d");
    EXPECT_EQ(array[2], "c");
    // Index 2 is now the last element, so nothing has to move; afterwards the same index equals
    // the count and is refused.
    EXPECT_TRUE(array.removeAt(2));
    EXPECT_EQ(array.count(), 2u);
    EXPECT_FALSE(array.removeAt(2));
    EXPECT_EQ(array.count(), 2u);
}

TEST(Array, ElementsSurviveGrowthAndMovesAndAreDestroyed)
{
    Array<std::string> array;
    // Strings of 30 characters usually own heap memory, so a bytewise or doubled element copy
    // during growth would show up.
    for (int i = 0; i < 40; ++i)
        array.add(std::string(30, static_cast<char>('a' + i % 26)));
    Array<std::string> moved(std::move(array));
    EXPECT_EQ(array.count(), 0u);
    EXPECT_EQ(array.data(), nullptr);
    ASSERT_EQ(moved.count(), 40u);
    EXPECT_EQ(moved[39], std::string(30, static_cast<char>('a' + 39 % 26)));
    const uint32_t capacity = moved.capacity();
    moved.clear();
    EXPECT_EQ(moved.count(), 0u);
    EXPECT_EQ(moved.capacity(), capacity);
    moved.release();
    EXPECT_EQ(moved.capacity(), 0u);
    EXPECT_TRUE(moved.empty());
}

TEST(Array, InsertAndEraseKeepTheOrderOfTheOthers)
{
    Kiv::Base::Array<std::string> words;
    ASSERT_NE(words.insertAt(0, "b"), nullptr);
    ASSERT_NE(words.insertAt(0, "a"), nullptr);
    // An index equal to the count is valid and appends: "d" goes in at 2 when two words exist. "c"
    // at 2 then shifts "d" to 3.
    ASSERT_NE(words.insertAt(2, "d"), nullptr);
    ASSERT_NE(words.insertAt(2, "c"), nullptr);
    EXPECT_EQ(words.insertAt(9, "x"), nullptr); // past the end: nothing
    ASSERT_EQ(words.count(), 4u);
    EXPECT_EQ(words[0] + words[1] + words[2] + words[3], "abcd");
    EXPECT_TRUE(words.eraseAt(1));
    EXPECT_FALSE(words.eraseAt(3));
    ASSERT_EQ(words.count(), 3u);
    EXPECT_EQ(words[0] + words[1] + words[2], "acd");
}
