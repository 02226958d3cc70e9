// The power slots as the game ships them: every power that changes one of
// the hero's attacks, and every tool power, grants its slot's tag and
// replaces the power that holds it; the slot tags are shipped records of the
// indices the run's screens read. A shipped hero, spawned as the run spawns
// it, that takes a second power of a slot holds only the second (its buff,
// and for a tool the ability its "tool" slot plays), one level above the
// first; a power of another slot joins the first.
#include "Common/Behaviors/Abilities_Common/CommonAbilities.h"
#include "Common/Behaviors/HeroCoreBuffs.h"
#include "Common/Components/CSolvaneRoomRewardsManager.h"
#include "Common/Components/CSolvaneTagManager.h"
#include "Common/DesignData/DesignTypeRegistration.h"
#include "Common/Helpers/RewardHelpers.h"
#include "Common/Helpers/UpgradeValues.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivBase/World/DefinitionPools.h"
#include "KivGameplay/Common/Actions/ActionActorSpawn.h"
#include "KivGameplay/Common/Components/ActorDefinition.h"
#include "KivGameplay/Common/Components/CAbility.h"
#include "KivGameplay/Common/Components/CAbilitySet.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/CBuff.h"
#include "KivGameplay/Common/Components/CBuffSet.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/GameplayBehaviors/ConditionBehaviors.h"
#include "KivGameplay/Common/Session/ActorHelpers.h"
#include "KivGameplay/Common/Shots/ShotDefinitions.h"
#include "KivGameplay/Common/World/Definitions.h"
#include "KivGameplay/Common/World/WorldSession.h"
#include "Testing/LogCapture.h"
#include "Testing/Scenarios/ActorScene.h"
#include "Testing/Scenarios/HeroStepScene.h"
#include "Testing/Scenarios/RoleWorld.h"
#include "Testing/TimeHooks.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace Kiv::Solvane {
namespace {

using Kiv::Base::hashFnv1a;
using Kiv::Gameplay::CActor;

struct Slot {
    const char* mpTagRecord;
    int32_t mTag;
    std::vector<const char*> mRewards; // "*Reward_<stem>*" for each stem
};

// Which shipped power takes which slot: the attack its Part has it change
// (the slot effect it applies while held), and the tool powers.
const Slot kSlots[] = {
    {"*Tag_PowerSlot_Primary*",
     63,
     {"Astral_001_LightAttacks", "Astral_002_LightStrike", "Astral_013_DarkAttacks", "Flame_001_FuriousAttacks",
      "Metal_011_ChargeAttacks", "Ninja_001_ShurikenAttacks", "Ooze_001_OozeAttack", "Water_001_WaterAttacks",
      "Zhelk_001_LightningAttack"}},
    {"*Tag_PowerSlot_Special*",
     64,
     {"Astral_004_LightAbilities", "Astral_016_DarkAbilities", "Flame_004_FlameAbilities", "Metal_013_PowerSurge",
      "Ooze_004_OozeAbilities", "Water_004_WaterAbilities", "Zhelk_004_LightningAbilities"}},
    {"*Tag_PowerSlot_Tool*",
     62,
     {"Ability_Flame_001_Fireball", "Ability_Flame_002_MeteorStorm", "Ability_Metal_001_AttackDrone",
      "Ability_Metal_002_ZhelkDrone", "Ability_Ninja_001_SmokeBomb", "Ability_Ninja_002_ShurikenStorm",
      "Ability_Ooze_001_OozeShurikens", "Ability_Ooze_002_UnstableCanister", "Ability_Water_001_WaterSweep",
      "Ability_Water_002_RideTheWave", "Ability_Zhelk_001_ElectricShurikens", "Ability_Zhelk_002_LightningRod"}},
    {"*Tag_PowerSlot_Dash*",
     67,
     {"Astral_003_LightDash", "Astral_015_DarkDash", "Flame_003_FlameDash", "Metal_004_WirelessCharging",
      "Ninja_003_ShurikenDash", "Ooze_003_OozeDash", "Water_003_WaterDash", "Zhelk_003_LightningDash"}},
    {"*Tag_PowerSlot_Strike*",
     65,
     {"Astral_014_DarkStrike", "Flame_002_FlameStrike", "Ooze_002_OozeStrike", "Water_002_TorrentialStrike",
      "Zhelk_002_LightningStrike"}},
};

std::vector<int32_t> tagsOf(const RewardDefinitionView& reward, RewardDefinitionView::TagList list)
{
    std::vector<int32_t> tags;
    for (uint32_t i = 0; i < reward.tagCount(list); ++i)
        tags.push_back(reward.tagAt(list, i));
    return tags;
}

class ShippedPowerSlotData : public ::testing::Test {
protected:
    static Kiv::Testing::RoleWorldOptions options()
    {
        Kiv::Testing::RoleWorldOptions options;
        options.mbShippedData = true;
        return options;
    }
    void SetUp() override { ASSERT_TRUE(mWorld.ready()); }

    Kiv::Testing::LogCapture mLog;
    Kiv::Testing::RoleWorld mWorld{GameRole::kHost, options()};
};

// Each slot's tag is a shipped tag record of its index, inside the
// counters of the tag manager.
TEST_F(ShippedPowerSlotData, EachSlotTagIsAShippedTagRecord)
{
    const Kiv::Gameplay::DefinitionPools* pools = Kiv::Gameplay::getDefinitionPools();
    ASSERT_NE(pools, nullptr);
    for (const Slot& slot : kSlots) {
        SCOPED_TRACE(slot.mpTagRecord);
        const Kiv::RTTI::TypeInfo* type = nullptr;
        const void* record = pools->find(0, hashFnv1a(slot.mpTagRecord), &type);
        ASSERT_NE(record, nullptr);
        EXPECT_EQ(type, &DesignTypes::gSolvaneTagEntry.value);
        EXPECT_EQ(*static_cast<const int32_t*>(record), slot.mTag);
        EXPECT_LT(slot.mTag, int32_t(CSolvaneTagManager::kTagCount));
    }
}

// Every power of a slot grants the slot's tag and replaces its holder, and
// names no other slot; every other power reward of the shipped list of
// every reward takes no slot. The slot powers are all offered.
TEST_F(ShippedPowerSlotData, EveryShippedPowerNamesItsSlot)
{
    std::map<std::string, int32_t> slotOf; // reward symbol -> slot tag
    for (const Slot& slot : kSlots)
        for (const char* stem : slot.mRewards)
            slotOf["*Reward_" + std::string(stem) + "*"] = slot.mTag;
    size_t slotted = 0;
    for (const char* symbol : DesignRows::listedNames(0, RewardHelpers::kAllRewardsList)) {
        SCOPED_TRACE(symbol);
        const RewardDefinitionView reward = RewardDefinitionView::find(hashFnv1a(symbol));
        ASSERT_TRUE(reward.isValid());
        const auto found = slotOf.find(symbol);
        const std::vector<int32_t> expected =
            found == slotOf.end() ? std::vector<int32_t>{} : std::vector<int32_t>{found->second};
        slotted += found == slotOf.end() ? 0 : 1;
        EXPECT_EQ(tagsOf(reward, RewardDefinitionView::kGrantedTags), expected);
        EXPECT_EQ(tagsOf(reward, RewardDefinitionView::kReplacedTags), expected);
        EXPECT_EQ(reward.tagCount(RewardDefinitionView::kRequiredTags), 0u);
        EXPECT_EQ(reward.tagCount(RewardDefinitionView::kExcludedTags), 0u);
    }
    EXPECT_EQ(slotted, slotOf.size()) << "every slot power is in the list of every reward";
}

TEST_F(ShippedPowerSlotData, TheDataLoadsWithoutAnError)
{
    for (const Kiv::Testing::LoggedMessage& message : mLog.messages())
        EXPECT_LT(message.level, Kiv::Base::kLogError) << message.text;
}

constexpr float kFrame = 1.0f / 20.0f;

// A shipped hero spawned as the run spawns it, taking powers as a claim
// grants them: at one level above the power its pick replaces.
class ShippedPowerSlots : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(mScene.loaded());
        HeroCore::linkDefinitions();
        Kiv::Gameplay::foldAbilityDefinitions();
        Kiv::Gameplay::foldBuffDefinitions();
        Kiv::Gameplay::foldShotDefinitions();
        mpHero = Kiv::Testing::HeroStep::spawnHero("*Zevrakin*", {0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 1.0f});
        ASSERT_NE(mpHero, nullptr);
        mpHero->mTeam = 1;
        Kiv::Gameplay::ActionActorSpawn(Kiv::Gameplay::ActorReference(mpHero), {0.0f, 0.0f, 0.0f},
                                        {0.0f, 0.0f, 1.0f}, Kiv::Gameplay::ActionActorSpawn::kSpawnFlagRevive)
            .execute(false);
        run(1.0f);
    }
    void TearDown() override
    {
        Kiv::Gameplay::ActorHelpers::clearLocalPlayers();
        for (const Kiv::Testing::LoggedMessage& message : mLog.messages())
            EXPECT_LT(message.level, Kiv::Base::kLogError) << message.text;
    }

    void frame()
    {
        mScene.advance(kFrame);
        Kiv::Gameplay::runWorldFrame();
    }
    void run(float seconds)
    {
        for (float t = 0.0f; t < seconds - 0.0005f; t += kFrame)
            frame();
    }
    // The pick of the power of "*Reward_<stem>*", then a few frames.
    void pick(const char* stem)
    {
        const std::string symbol = "*Reward_" + std::string(stem) + "*";
        const RewardDefinitionView reward = RewardDefinitionView::find(hashFnv1a(symbol.c_str()));
        ASSERT_TRUE(reward.isValid()) << symbol;
        const int32_t level = CSolvaneRoomRewardsManager::currentLevelOf(reward, mpHero) + 1;
        ASSERT_NE(CSolvaneRoomRewardsManager::grantEnhancement(nullptr, mpHero, reward.nameHash(), reward,
                                                               hashFnv1a(symbol.c_str()), level, 1),
                  nullptr)
            << symbol;
        run(0.25f);
    }
    int32_t stacks(const char* buff)
    {
        const int32_t count = Kiv::Gameplay::getBuffStacks(mpHero, hashFnv1a(buff));
        return count < 0 ? 0 : count;
    }
    std::string toolSlot()
    {
        auto* set = Kiv::Gameplay::findChild<Kiv::Gameplay::CAbilitySet>(mpHero);
        const Kiv::Gameplay::CAbility* ability = set ? set->findOwnAbility(CommonAbilities::kToolSlot) : nullptr;
        return ability && ability->mpDefinition && ability->mpDefinition->mpName ? ability->mpDefinition->mpName
                                                                                : "";
    }

    Kiv::Testing::LogCapture mLog;
    Kiv::Testing::ScopedTimebase mTimebase{1, 1, true};
    Kiv::Testing::ActorScene mScene{{}, Kiv::Testing::SceneRole{nullptr, GameRole::kHost, true}};
    CActor* mpHero = nullptr;
};

// A second tool power takes the tool slot from the first: the first marker
// is gone and "tool" plays the second's ability, one level above; a dash
// power joins it and the tool stays.
TEST_F(ShippedPowerSlots, ASecondToolReplacesTheFirstADashPowerJoinsIt)
{
    ASSERT_EQ(toolSlot(), "Ability_Common_001_Shuriken") << "the hero's default tool after the spawn";
    pick("Ability_Flame_001_Fireball");
    EXPECT_EQ(stacks("BuffMarker_Ability_Flame_001_Fireball"), 1);
    EXPECT_EQ(toolSlot(), "Ability_Flame_001_Fireball");

    pick("Ability_Zhelk_002_LightningRod");
    EXPECT_EQ(stacks("BuffMarker_Ability_Flame_001_Fireball"), 0) << "replaced";
    EXPECT_EQ(stacks("BuffMarker_Ability_Zhelk_002_LightningRod"), 2) << "one level above the replaced tool";
    EXPECT_EQ(toolSlot(), "Ability_Zhelk_002_LightningRod");

    pick("Flame_003_FlameDash");
    EXPECT_EQ(stacks("Buff_Flame_003_FlameDash"), 1);
    EXPECT_EQ(stacks("BuffMarker_Ability_Zhelk_002_LightningRod"), 2) << "another slot keeps its power";
    EXPECT_EQ(toolSlot(), "Ability_Zhelk_002_LightningRod");
}

// For each attack slot: a second power of the slot leaves only the second
// (the first's buff gone, the second one level above); a power of another
// slot, and a power of no slot, join them.
TEST_F(ShippedPowerSlots, ASecondPowerOfASlotReplacesTheFirstOthersJoin)
{
    const struct {
        const char* name;
        const char* first;
        const char* second;
    } cases[] = {
        {"primary", "Flame_001_FuriousAttacks", "Ooze_001_OozeAttack"},
        {"special", "Water_004_WaterAbilities", "Astral_016_DarkAbilities"},
        {"dash", "Ninja_003_ShurikenDash", "Zhelk_003_LightningDash"},
        {"strike", "Zhelk_002_LightningStrike", "Flame_002_FlameStrike"},
    };
    std::vector<std::string> held;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        pick(c.first);
        EXPECT_EQ(stacks(("Buff_" + std::string(c.first)).c_str()), 1);
        pick(c.second);
        EXPECT_EQ(stacks(("Buff_" + std::string(c.first)).c_str()), 0) << "replaced";
        EXPECT_EQ(stacks(("Buff_" + std::string(c.second)).c_str()), 2);
        held.push_back("Buff_" + std::string(c.second));
        for (const std::string& other : held)
            EXPECT_GT(stacks(other.c_str()), 0) << other << " of another slot stays";
    }
    pick("Ninja_005_QuickFeet");
    EXPECT_EQ(stacks("Buff_Ninja_005_QuickFeet"), 1);
    for (const std::string& other : held)
        EXPECT_GT(stacks(other.c_str()), 0) << other << " stays beside a power of no slot";
}

} // namespace
} // namespace Kiv::Solvane
