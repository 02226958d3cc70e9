// What the player device takes of a room's offer on the shipped rewards:
// only the heal rewards heal (the boosts and the other instant rewards are
// granted the same way but heal nothing), a slot the offer shows locked is
// not to be had, and a room's own reward is neither a second choice (of
// powers or upgrades) nor one the player took before.
#include "Common/Helpers/RewardHelpers.h"
#include "KivBase/Hash/Fnv1a.h"
#include "Testing/Scenarios/PlayerDevice.h"
#include "Testing/Scenarios/RoleWorld.h"

#include <gtest/gtest.h>

#include <set>

namespace {

using Kiv::Base::hashFnv1a;
using Kiv::Testing::PlayerDevice;

constexpr uint32_t kPowerChoice = hashFnv1a("*Reward_PowerChoice_UOQAIi*");
constexpr uint32_t kUpgradePack = hashFnv1a("*Reward_UpgradePack_AOEAZj*");
constexpr uint32_t kHealSmall = hashFnv1a("*Reward_Heal_Small*");
constexpr uint32_t kHealLarge = hashFnv1a("*Reward_Heal_Large*");
constexpr uint32_t kScrap = hashFnv1a("*Reward_Scrap_Small*");
constexpr uint32_t kBoost = hashFnv1a("*Reward_Boost_001*");
constexpr uint32_t kDice = hashFnv1a("*Reward_LuckyDice_Large*");
constexpr uint32_t kMaxHealth = hashFnv1a("*Reward_BonusMaxHealth*");

class PlayerDeviceOfferTest : public ::testing::Test {
protected:
    static Kiv::Testing::RoleWorldOptions shipped()
    {
        Kiv::Testing::RoleWorldOptions options;
        options.mbShippedData = true;
        return options;
    }
    Kiv::Testing::RoleWorld mWorld{Kiv::Solvane::GameRole::kHost, shipped()};
};

TEST_F(PlayerDeviceOfferTest, TheRewardsOfItsKindThatHealNothingAreNoHeal)
{
    ASSERT_TRUE(mWorld.ready());
    // The boosts, dice and bonus health are of the heals' reward kind.
    for (uint32_t reward : {kBoost, kDice, kMaxHealth})
        ASSERT_EQ(Kiv::Solvane::RewardDefinitionView::find(reward).kind(),
                  Kiv::Solvane::RewardDefinitionView::find(kHealSmall).kind());
    struct Case {
        const char* mpWhat;
        uint32_t mRewards[4];
        bool mbLastLocked;
        uint32_t mHeal;
    } const cases[] = {
        {"a boost before the heal", {kPowerChoice, kBoost, kHealSmall, 0}, false, kHealSmall},
        {"the large heal", {kPowerChoice, kScrap, kHealLarge, 0}, false, kHealLarge},
        {"boost, dice and bonus health only", {kPowerChoice, kBoost, kDice, kMaxHealth}, false, 0},
        {"the heal in the locked slot", {kPowerChoice, kScrap, kBoost, kHealSmall}, true, 0},
        {"the heal in a fourth slot that is open", {kPowerChoice, kScrap, kBoost, kHealSmall}, false, kHealSmall},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PlayerDevice::healOf(c.mRewards, PlayerDevice::takableSlots(c.mRewards, c.mbLastLocked)), c.mHeal)
            << c.mpWhat;
}

TEST_F(PlayerDeviceOfferTest, ARoomsOwnRewardIsTheLastOpenOneNotTakenThatOpensNoSecondChoice)
{
    ASSERT_TRUE(mWorld.ready());
    struct Case {
        const char* mpWhat;
        uint32_t mRewards[4];
        bool mbLastLocked;
        std::set<uint32_t> mTaken;
        uint32_t mWanted;
    } const cases[] = {
        {"the last of the offer", {kPowerChoice, kScrap, kBoost, 0}, false, {}, kBoost},
        {"the locked fourth left", {kPowerChoice, kScrap, kBoost, kDice}, true, {}, kBoost},
        {"an open fourth", {kPowerChoice, kScrap, kBoost, kDice}, false, {}, kDice},
        // A lock shown on an offer of fewer than four rewards locks none.
        {"a lock without a fourth", {kPowerChoice, kScrap, kBoost, 0}, true, {}, kBoost},
        {"one taken before", {kPowerChoice, kScrap, kBoost, 0}, false, {kBoost}, kScrap},
        {"all taken before", {kPowerChoice, kScrap, kBoost, 0}, false, {kBoost, kScrap}, 0},
        {"the upgrade pack", {kPowerChoice, kScrap, kUpgradePack, 0}, false, {}, kScrap},
        {"the power choice alone", {kPowerChoice, 0, 0, 0}, false, {}, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PlayerDevice::roomRewardOf(c.mRewards, PlayerDevice::takableSlots(c.mRewards, c.mbLastLocked),
                                             c.mTaken),
                  c.mWanted)
            << c.mpWhat;
}

} // namespace
