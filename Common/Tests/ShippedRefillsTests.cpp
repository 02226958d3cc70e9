// The heroes' refills as the game ships them: one refill of a hero's special
// and of every tool slot is a twentieth of a charge, so a primary hit, which
// grants both one refill, brings an empty special back in twenty hits, and
// the refunds that powers, upgrades and boosts add on each hit are shares of
// that. Each hero is made from its packed record and spawned as the run
// spawns it (with its lifetime buff and partner powers); its hits go
// through the damage pipeline to the hero's own cooldown-on-attack grant.
#include "Common/Behaviors/Abilities_Common/CommonAbilities.h"
#include "Common/Behaviors/HeroCoreBuffs.h"
#include "Common/Behaviors/Upgrades/HeroPowerFrame.h"
#include "Common/DesignData/DesignRecord.h"
#include "Common/Helpers/DesignHelpers.h"
#include "Common/Helpers/UpgradeValues.h"
#include "KivBase/Components/ComponentPool.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivGameplay/Common/Actions/ActionActorSpawn.h"
#include "KivGameplay/Common/Actions/ActionApplyBuff.h"
#include "KivGameplay/Common/Buffs/ScriptEventRecords.h"
#include "KivGameplay/Common/Components/CAbility.h"
#include "KivGameplay/Common/Components/CAbilityCharge.h"
#include "KivGameplay/Common/Components/CAbilitySet.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/CBuffSet.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/Components/DamagePipeline.h"
#include "KivGameplay/Common/GameplayBehaviors/ConditionBehaviors.h"
#include "KivGameplay/Common/Session/ActorHelpers.h"
#include "KivGameplay/Common/Shots/ShotDefinitions.h"
#include "KivGameplay/Common/World/ActorQuery.h"
#include "KivGameplay/Common/World/Definitions.h"
#include "KivGameplay/Common/World/WorldSession.h"
#include "Testing/LogCapture.h"
#include "Testing/Scenarios/ActorScene.h"
#include "Testing/Scenarios/HeroStepScene.h"
#include "Testing/TimeHooks.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace Kiv::Solvane {
namespace {

using Kiv::Base::hashFnv1a;
using Kiv::Gameplay::CAbility;
using Kiv::Gameplay::CAbilitySet;
using Kiv::Gameplay::CActor;

constexpr float kFrame = 1.0f / 20.0f;
constexpr float kRefill = 0.05f; // charges per refill, the shipped hero entries

const char* const kHeroes[] = {"*Zevrakin*",  "*Praxton*",          "*Jexamunde*",
                               "*Yuskavarin*", "*UlveyDorsk_Hero*", "*Kettlejaw_Hero*"};

// The slots the refill grants reach: the special, the tool and its aliases.
const char* const kRefilledSlots[] = {
    "special",       "tool",          "tool_common_1", "tool_common_2", "tool_common_3", "tool_common_4",
    "tool_common_5", "tool_common_6", "tool_flame_1",  "tool_flame_2",  "tool_ninja_1",  "tool_ninja_2",
    "tool_water_1",  "tool_water_2",  "tool_ooze_1",   "tool_ooze_2",   "tool_zhelk_1",  "tool_zhelk_2",
    "tool_metal_1",  "tool_metal_2",
};

Kiv::Testing::TestActor targetDefinition()
{
    Kiv::Testing::TestActor enemy;
    enemy.name = "RefillTarget";
    return enemy;
}

float slot(const char* record, uint32_t index) { return HeroPowerFrame::slotOf(record, index); }

float upgradeBonus(const char* record)
{
    return DesignRows::permaUpgrade(0, hashFnv1a(record)).readF32(PermaUpgradeLayout::kBonus);
}

class ShippedRefills : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(mScene.loaded());
        HeroCore::linkDefinitions();
        Kiv::Gameplay::foldAbilityDefinitions();
        Kiv::Gameplay::foldBuffDefinitions();
        Kiv::Gameplay::foldShotDefinitions();
    }
    void TearDown() override
    {
        if (mpHero)
            Kiv::Gameplay::freeComponentNow(mpHero);
        if (mpEnemy)
            Kiv::Gameplay::freeComponentNow(mpEnemy);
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
    // The hero as the run spawns it, past its spawn ability, and a foe that
    // outlasts every hit.
    bool spawnHero(const char* symbol)
    {
        mpHero = Kiv::Testing::HeroStep::spawnHero(symbol, {0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 1.0f});
        if (!mpHero)
            return false;
        mpHero->mTeam = 1;
        Kiv::Gameplay::ActionActorSpawn(Kiv::Gameplay::ActorReference(mpHero), {0.0f, 0.0f, 0.0f},
                                        {0.0f, 0.0f, 1.0f}, Kiv::Gameplay::ActionActorSpawn::kSpawnFlagRevive)
            .execute(false);
        mpEnemy = mScene.spawnStandard("RefillTarget", {0.0f, 0.0f, 2.0f}, {0.0f, 0.0f, -1.0f});
        if (!mpEnemy)
            return false;
        mpEnemy->mTeam = 2;
        Kiv::Gameplay::changeWorldFlags(
            mpEnemy, Kiv::Gameplay::ActorQuery::kStateFlag5 | Kiv::Gameplay::ActorQuery::kStateFlag17, true);
        Kiv::Testing::HeroStep::equipTarget(mpEnemy, 1.0e7f);
        run(1.0f);
        return true;
    }
    void give(const char* buff, int32_t stacks)
    {
        Kiv::Gameplay::ActionApplyBuff(Kiv::Gameplay::ActorReference(mpHero), Kiv::Gameplay::ActorReference(mpHero),
                                       hashFnv1a(buff), 0, 0, 0, 0, -1.0f, stacks, 0.0f, 0.0f, 0.0f, 0, 0)
            .execute(false);
        frame();
    }
    CAbility* ability(const char* slotName) const
    {
        CAbilitySet* set = mpHero ? Kiv::Gameplay::findChild<CAbilitySet>(mpHero) : nullptr;
        return set ? set->findOwnAbility(hashFnv1a(slotName)) : nullptr;
    }
    float charges(const char* slotName) const
    {
        const CAbility* found = ability(slotName);
        return found && found->getCharge() ? found->getCharge()->getCharges() : -1.0f;
    }
    // A hit of the hero of the damage flags through the damage pipeline; the
    // frame that runs its grant follows.
    void hit(uint64_t flags)
    {
        Kiv::Gameplay::DamageRecord record;
        record.mSource.set(mpHero);
        record.mTarget.set(mpEnemy);
        record.mFlags = flags;
        record.mBaseAmount[0] = record.mBaseAmount[1] = 1.0f;
        Kiv::Gameplay::dispatchDamage(record);
        frame();
    }
    // The charges one hit of the flags gives the emptied slot.
    float gainOfOneHit(const char* slotName, uint64_t flags = 0x1)
    {
        CAbility* found = ability(slotName);
        if (!found)
            return -1.0f;
        found->modifyCharges(false, true, 0.0f);
        run(0.5f); // past the grant of an earlier hit
        found->modifyCharges(false, true, 0.0f);
        hit(flags);
        return charges(slotName);
    }

    Kiv::Testing::LogCapture mLog;
    Kiv::Testing::ScopedTimebase mTimebase{1, 1, true};
    Kiv::Testing::ActorScene mScene{{targetDefinition()}, Kiv::Testing::SceneRole{nullptr, GameRole::kHost, true}};
    CActor* mpHero = nullptr;
    CActor* mpEnemy = nullptr;
};

// Every hero's special and tool slots refill a twentieth of a charge; the
// dash and the primary take no refills (their refunds are whole charges).
TEST_F(ShippedRefills, EveryHerosSpecialAndToolSlotsRefillATwentiethOfACharge)
{
    for (const char* symbol : kHeroes) {
        SCOPED_TRACE(symbol);
        mpHero = Kiv::Testing::HeroStep::spawnHero(symbol, {0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 1.0f});
        ASSERT_NE(mpHero, nullptr);
        for (const char* slotName : kRefilledSlots) {
            const CAbility* found = ability(slotName);
            ASSERT_NE(found, nullptr) << slotName;
            ASSERT_NE(found->getCharge(), nullptr) << slotName;
            EXPECT_FLOAT_EQ(found->getCharge()->getRefillAmount(), kRefill) << slotName;
        }
        for (const char* slotName : {"dash", "primary"}) {
            const CAbility* found = ability(slotName);
            ASSERT_NE(found, nullptr) << slotName;
            ASSERT_NE(found->getCharge(), nullptr) << slotName;
            EXPECT_EQ(found->getCharge()->getRefillAmount(), 0.0f) << slotName;
        }
        Kiv::Gameplay::freeComponentNow(mpHero);
        mpHero = nullptr;
    }
}

// A primary hit grants the special and the tool one refill each; any other
// hit grants nothing. Twenty primary hits bring an empty special back,
// nineteen do not.
TEST_F(ShippedRefills, APrimaryHitRefillsTheSpecialAndTheToolByOneRefill)
{
    ASSERT_TRUE(spawnHero("*Zevrakin*"));
    EXPECT_NEAR(gainOfOneHit("special"), kRefill, 1e-6f);
    EXPECT_NEAR(gainOfOneHit("tool"), kRefill, 1e-6f);
    EXPECT_EQ(gainOfOneHit("special", 0x4), 0.0f) << "a special hit is no primary hit";
    EXPECT_EQ(gainOfOneHit("special", 0x8), 0.0f) << "nor a tool hit";

    CAbility* special = ability("special");
    ASSERT_NE(special, nullptr);
    special->modifyCharges(false, true, 0.0f);
    for (int32_t i = 0; i < 19; ++i)
        hit(0x1);
    EXPECT_LT(charges("special"), 1.0f) << "nineteen hits";
    hit(0x1);
    EXPECT_GE(charges("special"), 1.0f) << "the twentieth brings a charge back";
}

// The refunds on each primary hit, through the real buffs on the shipped
// heroes: each adds its stated amount of refills to the one refill of the
// hit, so the slot gains (1 + refund) twentieths of a charge; the shimmering
// halves both the hit's refill and the refund.
TEST_F(ShippedRefills, TheRefundsOnHitsAddTheirStatedShareOfARefill)
{
    const float fastAbilities = upgradeBonus("*PermaUpgrade_Vonnel_004_FastAbilities*");
    ASSERT_GT(fastAbilities, 0.0f) << "the shipped upgrade records";
    struct Case {
        const char* hero;
        std::vector<std::pair<const char*, int32_t>> buffs;
        const char* slot;
        float hitRefills; // the hit's own grant: 1, or 0.5 under the shimmering
        std::function<float(CActor*)> refund; // the refills the buffs add per hit
    };
    const auto partner = [](CActor* hero) { return UpgradeValues::jexamunde2Group4(hero, 0); };
    const auto toolMastery = [] { return slot("Buff_Mastery_Jexamunde_008", 16); };
    const Case cases[] = {
        {"*Zevrakin*", {{"Buff_PermaUpgrade_Vonnel_004_FastAbilities", 3}}, "special", 1.0f,
         [&](CActor*) { return fastAbilities * 3.0f; }},
        {"*Zevrakin*",
         {{"Buff_PermaUpgrade_Vonnel_004_FastAbilities", 2}, {"Buff_Shimmering_Activated_Specials", 1}},
         "special", 0.5f, [&](CActor*) { return fastAbilities * 2.0f * 0.5f; }},
        {"*Zevrakin*", {{"Buff_Mastery_Zevrakin_009", 1}}, "special", 1.0f,
         [](CActor*) { return slot("Buff_Mastery_Zevrakin_009", 16); }},
        {"*UlveyDorsk_Hero*", {{"Buff_Mastery_UlveyDorsk_009", 1}}, "special", 1.0f,
         [](CActor*) { return slot("Buff_Mastery_UlveyDorsk_009", 16); }},
        {"*Yuskavarin*", {{"Buff_Mastery_Yuskavarin_003", 1}}, "special", 1.0f,
         [](CActor*) { return slot("Buff_Mastery_Yuskavarin_003", 17); }},
        {"*Praxton*", {{"Buff_Reward_Boost_012_BonusSpecialCharge", 1}}, "special", 1.0f,
         [](CActor*) { return slot("Buff_Reward_Boost_012_BonusSpecialCharge", 16); }},
        {"*Praxton*", {{"Buff_Reward_Boost_013_BonusToolCharge", 1}}, "tool", 1.0f,
         [](CActor*) { return slot("Buff_Reward_Boost_013_BonusToolCharge", 16); }},
        // Jexamunde carries her partner power 002, which refunds the tool.
        {"*Jexamunde*", {}, "tool", 1.0f, partner},
        {"*Jexamunde*", {{"Buff_Mastery_Jexamunde_008", 1}}, "tool", 1.0f,
         [&](CActor* hero) { return partner(hero) + toolMastery(); }},
        // The partner power's value reads the halving itself.
        {"*Jexamunde*", {{"Buff_Mastery_Jexamunde_008", 1}, {"Buff_Shimmering_Activated_Utility", 1}}, "tool",
         0.5f, [&](CActor* hero) { return partner(hero) + toolMastery() * 0.5f; }},
        // A tool in a family slot gets the refunds through that slot's block.
        {"*Jexamunde*", {{"Buff_Mastery_Jexamunde_008", 1}}, "tool_ninja_1", 1.0f,
         [&](CActor* hero) { return partner(hero) + toolMastery(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.hero << " " << c.slot << " "
                                        << (c.buffs.empty() ? "" : c.buffs[0].first));
        ASSERT_TRUE(spawnHero(c.hero));
        for (const auto& [buff, stacks] : c.buffs) {
            give(buff, stacks);
            ASSERT_EQ(Kiv::Gameplay::getBuffStacks(mpHero, hashFnv1a(buff)), stacks) << buff;
        }
        const float refund = c.refund(mpHero);
        EXPECT_GT(refund, 0.0f) << "the shipped records give a refund";
        EXPECT_NEAR(gainOfOneHit(c.slot), (c.hitRefills + refund) * kRefill, 1e-5f);
        Kiv::Gameplay::freeComponentNow(mpHero);
        Kiv::Gameplay::freeComponentNow(mpEnemy);
        mpHero = mpEnemy = nullptr;
        frame();
    }
}

} // namespace
} // namespace Kiv::Solvane
