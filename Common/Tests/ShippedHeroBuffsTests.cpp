// The game's packed descriptors of the buffs the hero core, the powers, the
// encounters and the portals apply hold what that content relies on: what a
// downed hero keeps or may still receive, and how many stacks the counters
// and the wave members carry.
#include "Common/Behaviors/Powers/Powers_AstralDark.h"
#include "Common/Behaviors/Powers/Powers_AstralLight.h"
#include "Common/Behaviors/Powers/Powers_Flame.h"
#include "Common/Behaviors/Powers/Powers_Metal.h"
#include "Common/Behaviors/Powers/Powers_Mixed.h"
#include "Common/Behaviors/Powers/Powers_Ninja.h"
#include "Common/Behaviors/Powers/Powers_Ooze.h"
#include "Common/Behaviors/Powers/Powers_Water.h"
#include "Common/Behaviors/Powers/Powers_Zhelk.h"
#include "Common/Helpers/RewardHelpers.h"
#include "Common/Helpers/UpgradeValues.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivGameplay/Common/Components/CBuff.h"
#include "KivGameplay/Common/World/Definitions.h"
#include "Testing/LogCapture.h"
#include "Testing/Scenarios/RoleWorld.h"

#include <gtest/gtest.h>

#include <regex>
#include <set>
#include <span>
#include <string>

namespace Kiv::Solvane {
namespace {

using Kiv::Gameplay::BuffDescriptor;

class ShippedHeroBuffs : public ::testing::Test {
protected:
    static Kiv::Testing::RoleWorldOptions options()
    {
        Kiv::Testing::RoleWorldOptions options;
        options.mbShippedData = true;
        return options;
    }
    void SetUp() override { ASSERT_TRUE(mWorld.ready()); }
    static const BuffDescriptor* descriptor(const char* buff)
    {
        return static_cast<const BuffDescriptor*>(
            Kiv::Gameplay::findNamedDefinition(Kiv::Base::hashFnv1a(buff), "*AllBuffs*"));
    }

    Kiv::Testing::LogCapture mLog;
    Kiv::Testing::RoleWorld mWorld{GameRole::kHost, options()};
};

// The hero base buff stays on a downed hero and starts its companions only
// once, so a companion lost at the hero's death would be gone after the
// revive; powers stay until the run ends, and so must the counters their
// holders start once. The spectator camera, its delay and the run-end
// portals are given to heroes who are already down.
TEST_F(ShippedHeroBuffs, WhatADownedHeroKeepsOrStillReceivesIsPersistent)
{
    const struct {
        const char* name;
        bool persistent;
    } cases[] = {
        {"Buff_Vonnel_Hit_Reaction", true},
        {"Buff_Vonnel_CriticalHitter", true},
        {"Buff_FailsafeTransition_Controller", true},
        {"Buff_Flame_OnHit_Effect_Control", true},
        {"Buff_Zhelk_OnHit_Effect_Control", true},
        {"Buff_Ooze_OnHit_Effect_Control", true},
        {"Buff_PowerCountTracker_Flame", true},
        {"Buff_PowerCountTracker_Robotics", true},
        {"Buff_Shimmering_Activated_TotalCount", true},
        {"Buff_Shimmering_Activated_Dashes", true},
        {"Buff_SpectatorCamera", true},
        {"Buff_ApplySpectatorCameraAfterDelay", true},
        {"Buff_VonnelPortalOnRunEnd", true},
        {"Buff_VonnelPortalOnRunComplete", true},
        {"Buff_BroPower_Zevrakin_001", true},
        // Gone with the death: re-applied within a tenth of a second of the
        // revive, or only ever offered to the living.
        {"Buff_Vonnel_InterceptDeath", false},
        {"Buff_Rogue_Portal_Logic_Marker", false},
        {"Buff_Rogue_Shop_ShowButton", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const BuffDescriptor* buff = descriptor(c.name);
        ASSERT_NE(buff, nullptr);
        EXPECT_EQ(buff->mbPersistent != 0, c.persistent);
    }
}

// Stacks as the content counts them: one stack of the total count per
// active modifier (nineteen), one counter stack per power, a power's level,
// a wave member's wave id; everything re-applied by its holder reaches the
// one instance already there.
TEST_F(ShippedHeroBuffs, StacksHoldWhatTheContentCounts)
{
    const struct {
        const char* name;
        uint32_t leastStacks;
        bool removeAtZero;
    } cases[] = {
        {"Buff_Shimmering_Activated_TotalCount", 19, true},
        {"Buff_PowerCountTracker_Astral", 13, true},
        {"Buff_PowerCountTracker_Ninja", 13, true},
        {"Buff_Astral_026_Flashbang", 3, true},
        {"Buff_BroPower_UlveyDorsk_002", 3, true},
        {"Buff_WaveMember", 32, false},
        {"Buff_Vonnel_InterceptDeath", 1, false},
        {"Buff_PortalType_Gauntlet", 1, false},
        {"Buff_Director_AbilityControl_Dash_Token", 1, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const BuffDescriptor* buff = descriptor(c.name);
        ASSERT_NE(buff, nullptr);
        EXPECT_EQ(buff->mStackingMode, 0) << "a re-application reaches the instance already there";
        EXPECT_GE(buff->mMaxStacks, c.leastStacks);
        if (c.removeAtZero) {
            EXPECT_TRUE(buff->mbRemoveAtZero) << "the last stack taken back ends it";
        }
    }
}

// The power choices draw from the list of every reward: each astral power
// is there once, as a power reward of the astral element whose buff is a
// three-level power the run keeps.
TEST_F(ShippedHeroBuffs, TheListOfEveryRewardOffersEachAstralPowerOnce)
{
    std::set<std::string> listed;
    for (const char* symbol : DesignRows::listedNames(0, RewardHelpers::kAllRewardsList)) {
        const RewardDefinitionView reward = RewardDefinitionView::find(Kiv::Base::hashFnv1a(symbol));
        ASSERT_TRUE(reward.isValid()) << symbol;
        ASSERT_NE(reward.name(), nullptr) << symbol;
        EXPECT_TRUE(listed.insert(reward.name()).second) << reward.name() << " listed twice";
    }
    std::set<std::string> powers;
    for (const auto& link : {AstralDark::links().mBuffs, AstralLight::links().mBuffs})
        for (const auto& record : link)
            if (std::string(record.mpName).rfind("Buff_Astral_", 0) == 0 && !std::string(record.mpName).ends_with("_Marker"))
                powers.insert(record.mpName);
    ASSERT_EQ(powers.size(), 26u);
    for (const std::string& power : powers) {
        SCOPED_TRACE(power);
        EXPECT_EQ(listed.count(power), 1u);
        const RewardDefinitionView reward =
            RewardDefinitionView::find(Kiv::Base::hashFnv1a(("*Reward_Astral_" + power.substr(12) + "*").c_str()));
        ASSERT_TRUE(reward.isValid());
        EXPECT_EQ(reward.element(), 1);
        const BuffDescriptor* buff = descriptor(power.c_str());
        ASSERT_NE(buff, nullptr);
        EXPECT_EQ(buff->mMaxStacks, 3u);
        EXPECT_TRUE(buff->mbPersistent);
    }
}

// Each power of the units (the three-digit names of their buff lists,
// companions left out) and each tool marker is listed once, as a reward of
// three levels whose buff the run keeps.
void expectEachOfferedOnce(std::initializer_list<std::span<const Kiv::Gameplay::BuffDefinitionRecord>> units,
                           const char* pattern, size_t powers, std::initializer_list<const char*> tools)
{
    std::set<std::string> listed;
    for (const char* symbol : DesignRows::listedNames(0, RewardHelpers::kAllRewardsList)) {
        const RewardDefinitionView reward = RewardDefinitionView::find(Kiv::Base::hashFnv1a(symbol));
        ASSERT_TRUE(reward.isValid()) << symbol;
        ASSERT_NE(reward.name(), nullptr) << symbol;
        listed.insert(reward.name());
    }
    const std::regex power(pattern);
    std::set<std::string> offered;
    for (const auto& link : units)
        for (const auto& record : link)
            if (std::regex_match(record.mpName, power))
                offered.insert(record.mpName);
    ASSERT_EQ(offered.size(), powers);
    for (const char* tool : tools)
        offered.insert(tool);
    for (const std::string& name : offered) {
        SCOPED_TRACE(name);
        EXPECT_EQ(listed.count(name), 1u);
        const std::string stem = name.rfind("BuffMarker_", 0) == 0 ? name.substr(11) : name.substr(5);
        const RewardDefinitionView reward =
            RewardDefinitionView::find(Kiv::Base::hashFnv1a(("*Reward_" + stem + "*").c_str()));
        ASSERT_TRUE(reward.isValid());
        const auto* buff = static_cast<const BuffDescriptor*>(
            Kiv::Gameplay::findNamedDefinition(Kiv::Base::hashFnv1a(name.c_str()), "*AllBuffs*"));
        ASSERT_NE(buff, nullptr);
        EXPECT_EQ(buff->mMaxStacks, 3u);
        EXPECT_TRUE(buff->mbPersistent);
    }
}

TEST_F(ShippedHeroBuffs, TheListOfEveryRewardOffersEachFlameNinjaAndOozePowerAndToolOnce)
{
    expectEachOfferedOnce({FlamePowers::links().mBuffs, NinjaPowers::links().mBuffs, OozePowers::links().mBuffs},
                          "Buff_(Flame|Ninja|Ooze)_0[0-9][0-9]_[A-Za-z]+", 41u,
                          {"BuffMarker_Ability_Flame_001_Fireball", "BuffMarker_Ability_Flame_002_MeteorStorm",
                           "BuffMarker_Ability_Ninja_001_SmokeBomb", "BuffMarker_Ability_Ninja_002_ShurikenStorm",
                           "BuffMarker_Ability_Ooze_001_OozeShurikens", "BuffMarker_Ability_Ooze_002_UnstableCanister"});
}

TEST_F(ShippedHeroBuffs, TheListOfEveryRewardOffersEachElectricAndWaterPowerAndToolOnce)
{
    expectEachOfferedOnce({ZhelkPowers::links().mBuffs, WaterPowers::links().mBuffs},
                          "Buff_(Zhelk|Water)_0[0-9][0-9]_[A-Za-z]+", 30u,
                          {"BuffMarker_Ability_Zhelk_001_ElectricShurikens", "BuffMarker_Ability_Zhelk_002_LightningRod",
                           "BuffMarker_Ability_Water_001_WaterSweep", "BuffMarker_Ability_Water_002_RideTheWave"});
}

// A mixed power's name has three words behind its number; its payloads and
// stack buffs a fourth.
TEST_F(ShippedHeroBuffs, TheListOfEveryRewardOffersEachMetalAndMixedPowerAndToolOnce)
{
    expectEachOfferedOnce({MetalPowers::links().mBuffs, MixedPowers::links().mBuffs},
                          "Buff_(Metal_0[0-9][0-9]_[A-Za-z]+|Mixed_0[0-9][0-9]_[A-Za-z]+_[A-Za-z]+_[A-Za-z]+)", 34u,
                          {"BuffMarker_Ability_Metal_001_AttackDrone", "BuffMarker_Ability_Metal_002_ZhelkDrone"});
}

TEST_F(ShippedHeroBuffs, TheDataLoadsWithoutAnError)
{
    for (const Kiv::Testing::LoggedMessage& message : mLog.messages())
        EXPECT_LT(message.level, Kiv::Base::kLogError) << message.text;
}

} // namespace
} // namespace Kiv::Solvane
