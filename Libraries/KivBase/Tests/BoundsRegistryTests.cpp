/*
 * Tests a fixed-capacity registry of boxes, each stored with flags and a caller's id. Adding
 * returns an index, which update and remove take; queries return ids instead, in insertion order.
 * Freed indexes go to the back of a queue, so the expected index of an add depends on every add
 * and remove before it. Queries filter by two flag masks and, for the frustum variant, by six
 * planes. Bad indexes must leave the contents alone and log an error.
 */
#include "KivBase/Components/BoundsRegistry.h"
#include "Testing/LogCapture.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using namespace Kiv::Gameplay;

namespace {

BoundsBox cube(float x, float y, float z, float half = 0.5f)
{
    // The box reaches half to either side of the centre, so the default gives a unit cube: x = 1.2
    // spans 0.7 to 1.7.
    return {{x - half, y - half, z - half}, {x + half, y + half, z + half}};
}

// The box [-1, 1]^3 as six outward planes.
FrustumPlanes unitView()
{
    FrustumPlanes view{};
    // Each plane is a normal and an offset, and a point is outside when normal · point + offset is
    // positive. For this one, z = -5 gives 5 - 1 = 4, outside, and z = 0 gives -1, inside.
    view.mPlanes[0] = {0.0f, 0.0f, -1.0f, -1.0f};
    view.mPlanes[1] = {0.0f, 0.0f, 1.0f, -1.0f};
    view.mPlanes[2] = {-1.0f, 0.0f, 0.0f, -1.0f};
    view.mPlanes[3] = {1.0f, 0.0f, 0.0f, -1.0f};
    view.mPlanes[4] = {0.0f, -1.0f, 0.0f, -1.0f};
    view.mPlanes[5] = {0.0f, 1.0f, 0.0f, -1.0f};
    return view;
}

std::vector<uint16_t> flagsQuery(const BoundsRegistry& registry, uint16_t any, uint16_t all, uint32_t maximum = 64)
{
    // The query writes into a caller's buffer and returns how many ids it wrote, so the vector is
    // sized to the maximum first and then cut to that number.
    std::vector<uint16_t> out(maximum);
    out.resize(registry.queryFlags(out.data(), maximum, any, all));
    return out;
}

class BoundsRegistryTest : public ::testing::Test {
protected:
    // gtest builds a new fixture for each test, so indexes start again at 0, which the literal
    // indexes below rely on.
    std::unique_ptr<BoundsRegistry> mpRegistry = std::make_unique<BoundsRegistry>();
};

} // namespace

TEST_F(BoundsRegistryTest, FreedEntriesWaitAtTheTailOfTheFreeQueue)
{
    EXPECT_EQ(mpRegistry->add(cube(0, 0, 0), 1, 100), 0);
    EXPECT_EQ(mpRegistry->add(cube(0, 0, 0), 1, 101), 1);
    mpRegistry->remove(0);
    EXPECT_EQ(mpRegistry->count(), 1u);
    // Index 0 is free again but queued behind the unused ones, so 2 comes next. A stale index is
    // thus not reused at once.
    EXPECT_EQ(mpRegistry->add(cube(0, 0, 0), 1, 102), 2);
    EXPECT_EQ(flagsQuery(*mpRegistry, 0, 0), (std::vector<uint16_t>{101, 102}));
}

TEST_F(BoundsRegistryTest, QueriesKeepInsertionOrderAndTheMaximum)
{
    for (uint16_t id = 10; id < 15; ++id)
        mpRegistry->add(cube(0, 0, 0), 0, id);
    mpRegistry->remove(2); // id 12, from the middle
    EXPECT_EQ(flagsQuery(*mpRegistry, 0, 0), (std::vector<uint16_t>{10, 11, 13, 14}));
    EXPECT_EQ(flagsQuery(*mpRegistry, 0, 0, 2), (std::vector<uint16_t>{10, 11}));
    uint16_t out[4];
    EXPECT_EQ(mpRegistry->queryFlags(out, 0, 0, 0), 0u);
    EXPECT_EQ(mpRegistry->queryFrustum(out, 0, 0, unitView(), 0), 0u);
    // Indexes stay put when others are removed: 4 still names id 14 here. These two removals take
    // the first and last of the list, after the middle one above.
    mpRegistry->remove(0);
    mpRegistry->remove(4);
    EXPECT_EQ(flagsQuery(*mpRegistry, 0, 0), (std::vector<uint16_t>{11, 13}));
}

TEST_F(BoundsRegistryTest, FlagTestNeedsAllOfOneMaskAndAnyOfTheOther)
{
    mpRegistry->add(cube(0, 0, 0), 0x1, 1);
    mpRegistry->add(cube(0, 0, 0), 0x3, 2);
    mpRegistry->add(cube(0, 0, 0), 0x4, 3);
    mpRegistry->add(cube(0, 0, 0), 0x0, 4);
    struct Case {
        uint16_t any;
        uint16_t all;
        std::vector<uint16_t> ids;
    };
    // A zero mask sets no condition, so entry 4, which has no flags, passes only when both are
    // zero. For any 0x6, entry 2 matches through 0x2 and entry 3 through 0x4. For any 0x4 with all
    // 0x1, no entry holds both bits.
    const Case cases[] = {
        {0x0, 0x0, {1, 2, 3, 4}}, {0x1, 0x0, {1, 2}}, {0x6, 0x0, {2, 3}},
        {0x0, 0x3, {2}},          {0x4, 0x1, {}},     {0x3, 0x2, {2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "any " << c.any << " all " << c.all);
        EXPECT_EQ(flagsQuery(*mpRegistry, c.any, c.all), c.ids);
    }
}

TEST_F(BoundsRegistryTest, FrustumKeepsInsideAndStraddlingBoxes)
{
    mpRegistry->add(cube(0, 0, 0), 1, 1);        // inside
    mpRegistry->add(cube(1.2f, 0, 0), 1, 2);     // straddles x = 1
    mpRegistry->add(cube(3, 0, 0), 1, 3);        // beyond x = 1
    mpRegistry->add(cube(0, -3, 0), 1, 4);       // below y = -1
    // The box spans z from 1 to 2, so its nearest face gives 1 - 1 = 0 on that plane. Zero counts
    // as not outside, hence id 5 is expected.
    mpRegistry->add(cube(0, 0, 1.5f, 0.5f), 2, 5); // touches z = 1
    uint16_t out[8];
    const uint32_t count = mpRegistry->queryFrustum(out, 8, 0, unitView(), 0);
    EXPECT_EQ(std::vector<uint16_t>(out, out + count), (std::vector<uint16_t>{1, 2, 5}));
    EXPECT_EQ(mpRegistry->queryFrustum(out, 8, 0x2, unitView(), 0), 1u);
    EXPECT_EQ(out[0], 5);

    EXPECT_TRUE(isBoxOutside(cube(0, 0, -5), unitView()));
    // This box spans 0.4 to 1.4 on each axis. Its far corner is beyond three planes, but a box is
    // rejected only when it lies wholly beyond one.
    EXPECT_FALSE(isBoxOutside(cube(0.9f, 0.9f, 0.9f), unitView()));
}

TEST_F(BoundsRegistryTest, UpdateReplacesBoundsAndFlags)
{
    const uint16_t index = mpRegistry->add(cube(5, 0, 0), 0x1, 7);
    uint16_t out[4];
    EXPECT_EQ(mpRegistry->queryFrustum(out, 4, 0, unitView(), 0), 0u);
    const BoundsBox moved = cube(0, 0, 0);
    // A null argument leaves that part as it was: the old flag 0x1 must still match after the
    // move, and the box must still be in view after the flags change.
    mpRegistry->update(index, &moved, nullptr);
    EXPECT_EQ(mpRegistry->queryFrustum(out, 4, 0x1, unitView(), 0), 1u);
    const uint16_t flags = 0x8;
    mpRegistry->update(index, nullptr, &flags);
    EXPECT_EQ(mpRegistry->queryFrustum(out, 4, 0x1, unitView(), 0), 0u);
    EXPECT_EQ(mpRegistry->queryFrustum(out, 4, 0x8, unitView(), 0), 1u);
}

TEST_F(BoundsRegistryTest, FullRegistryRefusesFurtherEntries)
{
    for (uint32_t i = 0; i < BoundsRegistry::kCapacity; ++i)
        ASSERT_EQ(mpRegistry->add(cube(0, 0, 0), 1, uint16_t(i)), i);
    EXPECT_TRUE(mpRegistry->isFull());
    EXPECT_EQ(mpRegistry->count(), BoundsRegistry::kCapacity);
    EXPECT_EQ(mpRegistry->add(cube(0, 0, 0), 1, 1), BoundsRegistry::kNone);
    EXPECT_EQ(mpRegistry->count(), BoundsRegistry::kCapacity);

    mpRegistry->remove(9);
    EXPECT_FALSE(mpRegistry->isFull());
    // With every other index taken, the queue holds just the freed 9, so it is handed out
    // immediately.
    EXPECT_EQ(mpRegistry->add(cube(0, 0, 0), 1, 1), 9);
    EXPECT_TRUE(mpRegistry->isFull());
}

TEST_F(BoundsRegistryTest, EntriesThatAreNotListedAreRefused)
{
    Kiv::Testing::LogCapture log;
    mpRegistry->add(cube(0, 0, 0), 1, 1);
    mpRegistry->remove(0);
    // Queuing 0 a second time would let two later entries share one index, so the repeat has to be
    // refused.
    mpRegistry->remove(0); // twice
    mpRegistry->remove(BoundsRegistry::kNone);
    const BoundsBox box = cube(0, 0, 0);
    mpRegistry->update(3, &box, nullptr);
    EXPECT_EQ(log.count(), 3u);
    EXPECT_EQ(mpRegistry->count(), 0u);
    // The free queue is intact: 1, 2, ... and then 0.
    EXPECT_EQ(mpRegistry->add(cube(0, 0, 0), 1, 1), 1);
}

TEST_F(BoundsRegistryTest, StaleIndexesChangeNothingAndLogOneErrorEach)
{
    const uint16_t kept = mpRegistry->add(cube(0, 0, 0), 0x1, 1);
    const uint16_t gone = mpRegistry->add(cube(0, 0, 0), 0x1, 2);
    mpRegistry->remove(gone);
    Kiv::Testing::LogCapture log;
    const BoundsBox far = cube(50, 0, 0);
    const uint16_t flags = 0x8;
    // Both parts are passed, yet one error is expected per call, not one per part.
    mpRegistry->update(gone, &far, &flags);
    mpRegistry->remove(gone);
    // The capacity is the first index past the valid range.
    mpRegistry->update(uint16_t(BoundsRegistry::kCapacity), &far, nullptr);
    ASSERT_EQ(log.count(), 3u);
    for (const Kiv::Testing::LoggedMessage& message : log.messages())
        EXPECT_EQ(message.level, Kiv::Base::kLogError);
    EXPECT_EQ(mpRegistry->count(), 1u);
    EXPECT_EQ(mpRegistry->takenCount(), 1u);
    uint16_t out[4];
    // The surviving entry must still have its flag and its place in view; the far box or flag 0x8
    // landing on it would give 0 here.
    ASSERT_EQ(mpRegistry->queryFrustum(out, 4, 0x1, unitView(), 0), 1u);
    EXPECT_EQ(out[0], 1);
    EXPECT_EQ(kept, 0);
}

TEST_F(BoundsRegistryTest, AnEmptyRegistryAnswersNothing)
{
    // The sevens are markers: finding one unchanged shows that an empty query did not write to the
    // first slot.
    uint16_t out[4] = {7, 7, 7, 7};
    EXPECT_EQ(mpRegistry->queryFlags(out, 4, 0, 0), 0u);
    EXPECT_EQ(mpRegistry->queryFrustum(out, 4, 0, unitView(), 0), 0u);
    EXPECT_EQ(out[0], 7);
    EXPECT_FALSE(mpRegistry->isFull());
    EXPECT_EQ(mpRegistry->count(), 0u);
    mpRegistry->add(cube(0, 0, 0), 0, 3);
    // Going back to empty is checked as well, since the freed slot once held an entry that a query
    // must no longer find.
    mpRegistry->remove(0);
    EXPECT_EQ(mpRegistry->queryFlags(out, 4, 0, 0), 0u);
}
