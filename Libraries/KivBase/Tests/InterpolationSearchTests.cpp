/*
 * Checks that interpolationSearch returns the same position as std::lower_bound. Most cases go
 * through expectLowerBound, which computes the expected index, copies the ids and compares; direct
 * calls with a null array cover a count of zero. The inputs move from tiny tables at the ends of
 * the 32-bit range to random ids and then tight clusters.
 */
#include "KivBase/Containers/InterpolationSearch.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <random>
#include <vector>

namespace {

using Kiv::Base::interpolationSearch;

// Positions equal std::lower_bound's over sorted distinct ids. The search
// reads a heap copy of exactly their count, so ASan sees any read past it.
void expectLowerBound(const std::vector<uint32_t>& ids, uint32_t id)
{
    const uint32_t expected = uint32_t(std::lower_bound(ids.begin(), ids.end(), id) - ids.begin());
    // An empty table becomes a null pointer, so the count of 0 alone must stop the search.
    std::unique_ptr<uint32_t[]> exact(ids.empty() ? nullptr : new uint32_t[ids.size()]);
    std::copy(ids.begin(), ids.end(), exact.get());
    EXPECT_EQ(interpolationSearch(exact.get(), uint32_t(ids.size()), id), expected)
        << "id " << id << " among " << ids.size();
}

TEST(InterpolationSearch, EmptyArrayGivesZeroWithoutReading)
{
    EXPECT_EQ(interpolationSearch(nullptr, 0, 0), 0u);
    EXPECT_EQ(interpolationSearch(nullptr, 0, 0xffffffffu), 0u);
    const std::vector<uint32_t> none;
    expectLowerBound(none, 5);
}

TEST(InterpolationSearch, SmallArraysAndExtremeIds)
{
    const std::vector<std::vector<uint32_t>> tables = {
        {7}, {0}, {0xffffffffu}, {0, 0xffffffffu}, {1, 2, 3}, {0x10, 0x80000000u, 0xfffffff0u}};
    for (const auto& ids : tables)
        for (uint32_t id : {0u, 1u, 6u, 7u, 8u, 0x80000000u, 0xfffffff0u, 0xfffffffeu, 0xffffffffu})
            expectLowerBound(ids, id);
}

TEST(InterpolationSearch, ThousandRandomIds)
{
    std::mt19937 random(12345);
    std::vector<uint32_t> ids(1000);
    for (uint32_t& id : ids)
        id = uint32_t(random());
    std::sort(ids.begin(), ids.end());
    // Random draws can repeat, and the helper expects distinct ids.
    ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
    for (uint32_t id : ids) {
        expectLowerBound(ids, id);
        // Both neighbours wrap at the ends of the range: 0xffffffff + 1 searches for 0, and 0 - 1
        // for 0xffffffff.
        expectLowerBound(ids, id + 1);
        expectLowerBound(ids, id - 1);
    }
    for (int i = 0; i < 1000; ++i)
        expectLowerBound(ids, uint32_t(random()));
    // Clustered ids, far from the spread the first guess assumes.
    std::vector<uint32_t> clustered;
    // The last id is 0xfffff000 + 299 * 7 = 0xfffff82d, so nothing wraps. 0xfffff7ff lies 2047
    // above the first id, between steps 292 and 293, and gives 293.
    for (uint32_t i = 0; i < 300; ++i)
        clustered.push_back(0xfffff000u + i * 7);
    for (uint32_t id : {0u, 0xfffff000u, 0xfffff001u, 0xfffff7ffu, 0xffffffffu})
        expectLowerBound(clustered, id);
}

} // namespace
