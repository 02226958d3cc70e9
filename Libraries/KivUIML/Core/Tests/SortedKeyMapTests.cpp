/*
 * Applies one series of inserts and erases to SortedKeyMap and to std::map as the reference, then
 * compares size, order and lookups, and checks how at() creates entries. The generator's fixed
 * seed makes each run take the same path.
 */
#include "KivUIML/Core/SortedKeyMap.h"

#include <gtest/gtest.h>

#include <map>
#include <random>

using Kiv::UI::SortedKeyMap;

// Random inserts, overwrites and erases (with clustered and extreme keys)
// agree with an ordered map at every step.
TEST(SortedKeyMap, AgreesWithAnOrderedMap)
{
    std::mt19937 random(5);
    SortedKeyMap<int> map;
    std::map<uint32_t, int> expected;
    for (int step = 0; step < 2000; ++step) {
        uint32_t key = uint32_t(random());
        if (step % 4 == 0)
            key >>= 24; // many small keys
        if (step % 97 == 0)
            key = step % 2 ? 0u : 0xFFFFFFFFu;
        if (random() % 5 == 0 && !expected.empty()) {
            // Taking the smallest stored key makes the first erase a certain hit, so the second
            // one must report a miss.
            key = expected.begin()->first;
            EXPECT_TRUE(map.erase(key));
            expected.erase(key);
            EXPECT_FALSE(map.erase(key));
        } else {
            map.at(key) = step;
            expected[key] = step;
        }
    }
    ASSERT_EQ(map.size(), expected.size());
    uint32_t index = 0;
    for (const auto& [key, value] : expected) {
        EXPECT_EQ(map.keyAt(index), key);
        EXPECT_EQ(map.valueAt(index), value);
        ASSERT_NE(map.find(key), nullptr);
        EXPECT_EQ(*map.find(key), value);
        ++index;
    }
    EXPECT_EQ(map.find(expected.empty() ? 1u : expected.rbegin()->first + 1), nullptr);
}

TEST(SortedKeyMap, AtInsertsAValueInitialisedEntryOnce)
{
    SortedKeyMap<int*> map;
    EXPECT_EQ(map.find(7), nullptr);
    // This first at() adds the entry and the later calls reuse it, which is why size() is 1 below.
    EXPECT_EQ(map.at(7), nullptr);
    int value = 1;
    map.at(7) = &value;
    EXPECT_EQ(map.at(7), &value);
    EXPECT_EQ(map.size(), 1u);
    map.clear();
    EXPECT_TRUE(map.empty());
}
