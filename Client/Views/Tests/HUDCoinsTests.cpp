// The coin counters' amounts and count times: the five kinds read the
// player's base and current attribute sets, a kind outside them reads 0 with
// one Error line, and a count runs at the count speed up to the longest
// count.
#include "Client/Views/HUD/HUDCoins.h"
#include "Common/Components/CPlayerInfo.h"
#include "Common/Tests/ContentWorld.h"
#include "Testing/LogCapture.h"

#include <gtest/gtest.h>

#include <string>

namespace Kiv::Solvane {
namespace {

TEST(HUDCoinsAmounts, TheFiveKindsReadTheirAttributesAndOthersReadZeroOnceReported)
{
    Testing::ContentWorld world;
    CPlayerInfo* info = nullptr;
    ASSERT_NE(world.addPlayer(&info), nullptr);
    ASSERT_NE(info, nullptr);
    // Kinds 15, 16 and 17 read the run's set (the base set of the counters'
    // table), kinds 0 and 1 the lifetime set (the current one).
    info->mRunStats.setValue(0, 0, 50.0f);
    info->mRunStats.setValue(1, 0, 8.0f);
    info->mLifetimeStats.setValue(2, 0, 9.0f);
    info->mLifetimeStats.setValue(3, 0, 4.0f);
    info->mLifetimeStats.setValue(4, 0, 7.0f);
    info->mLifetimeStats.setValue(5, 0, 2.0f);
    info->mRunStats.setValue(229, 0, 3.0f);
    info->mRunStats.setValue(29, 0, 6.0f);
    info->mRunStats.setValue(30, 0, 1.0f);
    struct Case {
        uint32_t mKind;
        int32_t mAmount;
    };
    for (const Case& c : {Case{15, 42}, Case{0, 5}, Case{1, 5}, Case{16, 3}, Case{17, 5}})
        EXPECT_EQ(HUDCoins::currencyAmount(*info, c.mKind), c.mAmount) << c.mKind;

    Kiv::Testing::LogCapture log(Kiv::Testing::LogCapture::kAllLevels);
    EXPECT_EQ(HUDCoins::currencyAmount(*info, 2), 0);
    EXPECT_EQ(HUDCoins::currencyAmount(*info, 2), 0);
    EXPECT_EQ(HUDCoins::currencyAmount(*info, 99), 0);
    EXPECT_EQ(log.countExact(Kiv::Base::kLogError, "HUDCoins: currency kind 2 has no amount; it reads 0"), 1u);
    EXPECT_EQ(log.countExact(Kiv::Base::kLogError, "HUDCoins: currency kind 99 has no amount; it reads 0"), 1u);
}

TEST(HUDCoinsAmounts, ACountRunsAtTheCountSpeedUpToTheLongestCount)
{
    struct Case {
        int32_t mShown;
        int32_t mTarget;
        float mSeconds;
    };
    const Case cases[] = {{0, 30, 3.0f}, {12, 42, 3.0f}, {0, 100, 5.0f}, {500, 0, 5.0f}, {7, 7, 0.0f}, {5, 4, 0.1f}};
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(HUDCoins::countDuration(c.mShown, c.mTarget, HUDCoins::kDefaultCountDuration,
                                                HUDCoins::kDefaultCurrencyPerSecond),
                        c.mSeconds)
            << c.mShown << " -> " << c.mTarget;
    EXPECT_FLOAT_EQ(HUDCoins::countDuration(-2147483647 - 1, 2147483647, 5.0f, 10.0f), 5.0f) << "no overflow";
    EXPECT_FLOAT_EQ(HUDCoins::countDuration(0, 10, 5.0f, 0.0f), 5.0f) << "no speed: the longest count";
}

} // namespace
} // namespace Kiv::Solvane
