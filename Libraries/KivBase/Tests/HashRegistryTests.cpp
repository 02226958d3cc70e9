/*
 * Exercises a hash registry that keeps two arrays: key pairs found by probing, and values that the
 * pairs refer to by index. A caller inserts a key, appends a value and stores the returned index
 * in the pair; the helper put follows this order, and tests read back through find and value.
 * Exact slots, capacities and indexes are pinned, so a change to the probe direction, the growth
 * rule or the reuse order fails here even if lookups still work.
 */
#include "KivBase/Hash/HashRegistry.h"
#include "Testing/LogCapture.h"

#include <gtest/gtest.h>

#include <vector>

using Kiv::Base::HashPair;
using Kiv::Base::HashRegistry;

namespace {

constexpr uint32_t kNone = HashRegistry::kNone;

// Inserts `key` and stores `value` under it, as a registry does.
uint32_t put(HashRegistry& registry, uint32_t key, uint32_t value)
{
    HashPair* pair = registry.insert(key);
    if (!pair)
        return kNone;
    // A new pair comes back with index kNone, which tells it from an existing one. An existing
    // pair has its value overwritten in place, so no second value slot is taken.
    if (pair->index == kNone)
        pair->index = registry.append(&value);
    else
        *static_cast<uint32_t*>(registry.value(pair->index)) = value;
    return pair->index;
}

uint32_t valueOf(const HashRegistry& registry, uint32_t key)
{
    uint32_t index = registry.find(key);
    // An absent key also reads as kNone, so a test cannot tell it from a stored value of kNone.
    return index == kNone ? kNone : *static_cast<const uint32_t*>(registry.value(index));
}

// Slot that holds `key`, or -1.
int slotOf(const HashRegistry& registry, uint32_t key)
{
    // The index is tested as well as the key because a free pair also holds key 0.
    for (uint32_t i = 0; i < registry.capacity(); ++i)
        if (registry.pairs()[i].index != kNone && registry.pairs()[i].key == key)
            return int(i);
    return -1;
}

} // namespace

TEST(HashRegistry, EmptyFindsNothing)
{
    HashRegistry registry(4);
    EXPECT_EQ(registry.capacity(), 0u);
    // The capacity is still 0 before the first insert, so there is no home slot to probe.
    EXPECT_EQ(registry.find(0), kNone);
    EXPECT_EQ(registry.find(12345), kNone);
    EXPECT_EQ(registry.value(0), nullptr);
}

TEST(HashRegistry, GrowthFollowsTheCapacitySeries)
{
    struct Case {
        uint32_t keys;
        uint32_t capacity;
    };
    // Growth happens when the used count would pass half the capacity, to
    // ((3 * capacity + 3) / 2 + 7) rounded down to a multiple of 8.
    const Case cases[] = {
        {1, 8}, {4, 8}, {5, 16}, {8, 16}, {9, 32}, {16, 32}, {17, 56},
        {28, 56}, {29, 88}, {44, 88}, {45, 136}, {69, 208}, {105, 320}, {161, 488},
    };
    // From 8 slots the fifth key passes half: (24 + 3) / 2 is 13 in integer division, plus 7 is
    // 20, rounded down to 16. From 32 slots the seventeenth key gives 49 + 7 = 56, already a
    // multiple of 8.
    for (const Case& c : cases) {
        HashRegistry registry(4);
        for (uint32_t k = 0; k < c.keys; ++k)
            ASSERT_NE(registry.insert(k * 7919u + 3u), nullptr);
        EXPECT_EQ(registry.capacity(), c.capacity) << c.keys << " keys";
        EXPECT_EQ(registry.usedCount(), c.keys);
    }
}

TEST(HashRegistry, KeysSurviveGrowthWithTheirIndexes)
{
    HashRegistry registry(4);
    std::vector<uint32_t> indexes;
    for (uint32_t k = 0; k < 300; ++k)
        indexes.push_back(put(registry, k * 2654435761u, k + 1000));
    // Half of 488 is 244, too few for 300 keys, so the next size in the series, 736, is reached.
    EXPECT_EQ(registry.capacity(), 736u);
    for (uint32_t k = 0; k < 300; ++k) {
        EXPECT_EQ(registry.find(k * 2654435761u), indexes[k]);
        EXPECT_EQ(valueOf(registry, k * 2654435761u), k + 1000);
    }
    EXPECT_EQ(registry.find(1u), kNone);
}

TEST(HashRegistry, ProbeRunsDownwardAndWrapsAround)
{
    struct Case {
        const char* what;
        std::vector<uint32_t> keys;
        std::vector<int> slots; // where each key ends up, capacity 8
    };
    // The home slot is the key modulo 8 here. In the fourth case key 8 starts at slot 0, finds key
    // 0, wraps to slot 7, finds key 7 and settles in slot 6.
    const Case cases[] = {
        {"home slots", {3, 5, 0}, {3, 5, 0}},
        {"collision steps down", {5, 13, 21}, {5, 4, 3}},
        {"from slot 0 to the last slot", {0, 8, 16}, {0, 7, 6}},
        {"past taken slots after the wrap", {7, 0, 8}, {7, 0, 6}},
        {"key 0 is an ordinary key", {8, 0}, {0, 7}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        HashRegistry registry(4);
        for (uint32_t key : c.keys)
            put(registry, key, key);
        ASSERT_EQ(registry.capacity(), 8u);
        for (size_t i = 0; i < c.keys.size(); ++i) {
            EXPECT_EQ(slotOf(registry, c.keys[i]), c.slots[i]) << "key " << c.keys[i];
            EXPECT_EQ(valueOf(registry, c.keys[i]), c.keys[i]);
        }
    }
}

TEST(HashRegistry, AbsentKeyStopsAtTheFirstFreePair)
{
    HashRegistry registry(4);
    put(registry, 0, 1);
    put(registry, 8, 2); // slot 7
    // Key 16 probes 0, 7 and stops at the free slot 6.
    EXPECT_EQ(registry.find(16), kNone);
    // Key 0's home is taken by key 0 itself; key 7's home holds key 8.
    EXPECT_EQ(registry.find(7), kNone);
    // A free pair reads {0, -1}: key 0 in an empty home slot is absent.
    HashRegistry other(4);
    // Slot 0 stays free, so its stored key equals the one looked for and only the index tells them
    // apart.
    put(other, 1, 1);
    EXPECT_EQ(other.find(0), kNone);
}

TEST(HashRegistry, InsertFindsTheExistingPair)
{
    HashRegistry registry(4);
    HashPair* first = registry.insert(42);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->key, 42u);
    EXPECT_EQ(first->index, kNone);
    // The caller has to fill in the index; until then find would return kNone for key 42.
    first->index = registry.append(nullptr);
    HashPair* again = registry.insert(42);
    EXPECT_EQ(again, first);
    EXPECT_EQ(again->index, 0u);
    EXPECT_EQ(registry.usedCount(), 1u);
}

TEST(HashRegistry, ReplacingAValueKeepsOnePair)
{
    HashRegistry registry(4);
    put(registry, 99, 1);
    put(registry, 99, 2);
    EXPECT_EQ(registry.usedCount(), 1u);
    EXPECT_EQ(registry.valueCount(), 1u);
    EXPECT_EQ(valueOf(registry, 99), 2u);
}

TEST(HashRegistry, InsertNewMakesASecondPairForTheSameKey)
{
    HashRegistry registry(4);
    uint32_t one = 1, two = 2;
    HashPair* pair = registry.insertNew(4);
    pair->index = registry.append(&one);
    // insertNew does not look for key 4 first, so the second pair steps past slot 4 into slot 3.
    pair = registry.insertNew(4);
    pair->index = registry.append(&two);
    EXPECT_EQ(registry.usedCount(), 2u);
    EXPECT_EQ(registry.pairs()[4].index, 0u);
    EXPECT_EQ(registry.pairs()[3].key, 4u);
    EXPECT_EQ(registry.pairs()[3].index, 1u);
    // The probe meets the first one from the home slot.
    EXPECT_EQ(valueOf(registry, 4), 1u);
}

TEST(HashRegistry, EqualKeysAfterGrowthFollowTheRehashOrder)
{
    // Two pairs of key 0: the first at slot 0, the second wrapped to slot 7.
    // Growth reinserts from the last slot down, so the wrapped one is met first.
    HashRegistry registry(4);
    uint32_t one = 1, two = 2, filler = 0;
    HashPair* pair = registry.insertNew(0);
    pair->index = registry.append(&one);
    pair = registry.insertNew(0);
    pair->index = registry.append(&two);
    EXPECT_EQ(valueOf(registry, 0), 1u);
    // Keys 1 and 2 bring the count to four, exactly half of 8, so nothing has moved yet.
    for (uint32_t key = 1; key <= 2; ++key)
        registry.insert(key)->index = registry.append(&filler);
    ASSERT_EQ(registry.capacity(), 8u);
    registry.insert(3)->index = registry.append(&filler); // fifth pair: 16 slots
    ASSERT_EQ(registry.capacity(), 16u);
    // The pair from old slot 7 went in first and took slot 0; the pair from old slot 0 then had to
    // wrap to slot 15. The lookup therefore meets value 2 first.
    EXPECT_EQ(valueOf(registry, 0), 2u);
}

TEST(HashRegistry, AppendReusesReleasedSlotsLastReleasedFirst)
{
    HashRegistry registry(8);
    for (uint64_t v = 0; v < 16; ++v)
        EXPECT_EQ(registry.append(&v), uint32_t(v));
    EXPECT_EQ(registry.valueCapacity(), 16u);
    uint64_t v17 = 16;
    EXPECT_EQ(registry.append(&v17), 16u);
    EXPECT_EQ(registry.valueCapacity(), 32u);
    for (uint32_t i = 0; i < 17; ++i)
        EXPECT_EQ(*static_cast<uint64_t*>(registry.value(i)), i);

    registry.release(3);
    registry.release(7);
    uint64_t a = 100, b = 200, c = 300;
    EXPECT_EQ(registry.append(&a), 7u);
    EXPECT_EQ(registry.append(&b), 3u);
    // Both released slots are in use again, so the next value goes after the 17 existing ones.
    EXPECT_EQ(registry.append(&c), 17u);
    EXPECT_EQ(*static_cast<uint64_t*>(registry.value(7)), 100u);
    EXPECT_EQ(*static_cast<uint64_t*>(registry.value(3)), 200u);
}

TEST(HashRegistry, SmallValuesStillThreadTheFreeList)
{
    HashRegistry registry(1);
    uint8_t bytes[3] = {10, 20, 30};
    for (uint8_t& byte : bytes)
        registry.append(&byte);
    registry.release(0);
    registry.release(2);
    uint8_t x = 77;
    EXPECT_EQ(registry.append(&x), 2u);
    EXPECT_EQ(registry.append(&x), 0u);
    // Index 1 lies between the two released slots, so its value would change if the bookkeeping
    // for a released one-byte slot ran over into its neighbours.
    EXPECT_EQ(*static_cast<uint8_t*>(registry.value(1)), 20u);
}

TEST(HashRegistry, ReleaseOutsideTheValuesIsRefused)
{
    Kiv::Testing::LogCapture capture;
    HashRegistry registry(4);
    uint32_t v = 5;
    registry.append(&v);
    // Index 1 is one past the only value, the nearest index that must be refused.
    registry.release(1);
    registry.release(kNone);
    EXPECT_EQ(capture.count(), 2u);
    // A refused index must not reach the free list, or this append could hand it out instead of
    // the next index in order.
    EXPECT_EQ(registry.append(&v), 1u);
}

TEST(HashRegistry, ClearEmptiesEverything)
{
    HashRegistry registry(4);
    for (uint32_t k = 0; k < 20; ++k)
        put(registry, k, k);
    registry.release(2);
    registry.clear();
    EXPECT_EQ(registry.capacity(), 0u);
    EXPECT_EQ(registry.usedCount(), 0u);
    EXPECT_EQ(registry.valueCount(), 0u);
    EXPECT_EQ(registry.find(3), kNone);
    // Index 0 rather than 2 shows that clear also forgets the slot released above.
    EXPECT_EQ(put(registry, 3, 3), 0u);
    EXPECT_EQ(registry.capacity(), 8u);
}

TEST(HashRegistry, EmptyingKeepsThePairArrayAndDropsEveryKeyAndValue)
{
    HashRegistry registry(sizeof(uint32_t));
    for (uint32_t key = 1; key <= 9; ++key)
        put(registry, key * 977, key);
    // Nine keys pass half of 16, so the capacity kept here is 32.
    const uint32_t capacity = registry.capacity();
    registry.empty();
    EXPECT_EQ(registry.capacity(), capacity);
    EXPECT_EQ(registry.usedCount(), 0u);
    EXPECT_EQ(registry.valueCount(), 0u);
    for (uint32_t key = 1; key <= 9; ++key)
        EXPECT_EQ(registry.find(key * 977), kNone);
    // Value indexes start again from 0, although the pair array kept its size.
    EXPECT_EQ(put(registry, 5, 50), 0u);
    EXPECT_EQ(registry.find(5), 0u);
    EXPECT_EQ(registry.capacity(), capacity);
}
