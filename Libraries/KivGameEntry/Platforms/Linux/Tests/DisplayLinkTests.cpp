/*
 * Checks how a display link turns a preferred rate or a frame interval into refreshes per firing,
 * and how links join, fire in and leave a run loop. The tests call RunLoop::refresh() themselves,
 * so the number of refreshes is exact. Firings are observed through a plain callback and a target
 * pointer: record() notes an id, and removeOther() invalidates another link from inside a firing.
 */
#include "KivGameEntry/Platforms/Linux/DisplayLink.h"

#include <gtest/gtest.h>

#include <vector>

using namespace Kiv::GameEntry;

namespace {

struct Recorder {
    std::vector<int> mFired;
    int mId = 0;
};

void record(void* target)
{
    auto* recorder = static_cast<Recorder*>(target);
    recorder->mFired.push_back(recorder->mId);
}

TEST(DisplayLink, RefreshesBetweenFirings)
{
    struct Case {
        // Passed as the constructor's last argument. When false, the rate is ignored and the
        // interval decides, as in {false, 0, 2, 60, 2}.
        bool mbAnswersRate;
        int32_t mRate;
        int32_t mInterval;
        uint32_t mDisplayRate;
        uint32_t mExpected;
    };
    // With a rate, the result is display rate over preferred rate: 60 / 20 gives 3. It is at least
    // 1 (120 on 60), 45 on 60 also gives 1, and a display rate of 0 gives 1. An interval of 0
    // counts as 1.
    const Case cases[] = {
        {true, 60, 1, 60, 1},  {true, 30, 1, 60, 2},  {true, 0, 1, 60, 1},   {true, 20, 1, 60, 3},
        {true, 120, 1, 60, 1}, {true, 30, 1, 0, 1},   {true, 45, 1, 60, 1},  {false, 0, 2, 60, 2},
        {false, 0, 1, 60, 1},  {false, 0, 0, 60, 1},  {false, 0, 3, 0, 3},
    };
    for (const Case& entry : cases) {
        DisplayLink link(nullptr, nullptr, entry.mbAnswersRate);
        link.setPreferredFramesPerSecond(entry.mRate);
        link.setFrameInterval(entry.mInterval);
        EXPECT_EQ(link.refreshesPerFiring(entry.mDisplayRate), entry.mExpected)
            << entry.mbAnswersRate << " " << entry.mRate << " " << entry.mInterval << " " << entry.mDisplayRate;
    }
}

TEST(DisplayLink, LinkWithoutPreferredRateIgnoresIt)
{
    DisplayLink link(nullptr, nullptr, false);
    link.setPreferredFramesPerSecond(30);
    EXPECT_EQ(link.preferredFramesPerSecond(), 0);
}

TEST(DisplayLink, FiresOnItsRefreshesInOrderAdded)
{
    RunLoop loop;
    loop.setDisplayRate(60);
    Recorder first{{}, 1};
    Recorder second{{}, 2};
    DisplayLink everyRefresh(&record, &first, true);
    DisplayLink everyOther(&record, &second, true);
    everyOther.setPreferredFramesPerSecond(30);
    everyRefresh.addToRunLoop(loop);
    everyOther.addToRunLoop(loop);
    for (int i = 0; i < 4; ++i)
        loop.refresh();
    EXPECT_EQ(first.mFired.size(), 4u);
    EXPECT_EQ(second.mFired.size(), 2u);
    EXPECT_EQ(everyRefresh.fireCount(), 4u);

    everyRefresh.invalidate();
    EXPECT_EQ(loop.linkCount(), 1u);
    loop.refresh();
    EXPECT_EQ(first.mFired.size(), 4u);
    // Invalid for good: adding again does nothing.
    everyRefresh.addToRunLoop(loop);
    EXPECT_EQ(loop.linkCount(), 1u);
}

struct Remover {
    DisplayLink* mpOther = nullptr;
    int mFired = 0;
};

void removeOther(void* target)
{
    auto* remover = static_cast<Remover*>(target);
    ++remover->mFired;
    if (remover->mpOther)
        remover->mpOther->invalidate();
}

TEST(DisplayLink, LinkInvalidatedDuringARefreshDoesNotFire)
{
    RunLoop loop;
    Recorder victim{{}, 9};
    Remover remover;
    DisplayLink first(&removeOther, &remover, true);
    DisplayLink second(&record, &victim, true);
    // The order of adding matters: first fires before second, so second is still due in the same
    // refresh when it is invalidated. That refresh therefore counts one firing.
    remover.mpOther = &second;
    first.addToRunLoop(loop);
    second.addToRunLoop(loop);
    EXPECT_EQ(loop.refresh(), 1u);
    EXPECT_TRUE(victim.mFired.empty());
    EXPECT_EQ(loop.linkCount(), 1u);
}

TEST(DisplayLink, DestroyedLinkLeavesItsLoop)
{
    RunLoop loop;
    {
        DisplayLink link(nullptr, nullptr, true);
        link.addToRunLoop(loop);
        EXPECT_EQ(loop.linkCount(), 1u);
    }
    EXPECT_EQ(loop.linkCount(), 0u);
}

} // namespace
