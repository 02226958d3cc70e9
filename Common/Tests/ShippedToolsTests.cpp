// The heroes' tools and life as the game ships them: each hero made from its
// packed actor record as the game makes a player's hero carries the empty
// tool in its "tool" slot and the six common tools under their aliases;
// spawned as the run spawns it, it plays its spawn ability by itself, which
// holds it still for a moment and gives it the marker of its default tool,
// so that "tool" plays that tool; a hero that dies plays its death ability.
// The tools read their tuning from the packed data: they last and hurt as
// much as the shipped rows say. The shipped enemies, made as an encounter
// makes them, flinch when a hit leaves them standing (mini-bosses never),
// and play their faction's death once when they die.
#include "Common/Behaviors/AI/DefaultAttributeSchema.h"
#include "Common/Behaviors/Abilities_Common/CommonAbilities.h"
#include "Common/Behaviors/HeroCoreBuffs.h"
#include "Common/Behaviors/Tools/ToolCommon.h"
#include "Common/Helpers/Archetypes.h"
#include "KivBase/Components/ComponentPool.h"
#include "KivBase/Events/EventBus.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivBase/Math/VectorOps.h"
#include "KivGameplay/Common/Actions/ActionActorDie.h"
#include "KivGameplay/Common/Actions/ActionApplyBuff.h"
#include "KivGameplay/Common/Actions/ActionActorRevive.h"
#include "KivGameplay/Common/Actions/ActionActorSpawn.h"
#include "KivGameplay/Common/Components/ActorDefinition.h"
#include "KivGameplay/Common/Components/CAbility.h"
#include "KivGameplay/Common/Components/CAbilitySet.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Buffs/ScriptEventRecords.h"
#include "KivGameplay/Common/Components/ActorFlags.h"
#include "KivGameplay/Common/Components/CAttributeSet.h"
#include "KivGameplay/Common/Components/CBuff.h"
#include "KivGameplay/Common/Components/CBuffSet.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/Components/DamagePipeline.h"
#include "KivGameplay/Common/Components/MovementControllers.h"
#include "KivGameplay/Common/GameplayBehaviors/BuffBehaviors.h"
#include "KivGameplay/Common/GameplayBehaviors/ConditionBehaviors.h"
#include "KivGameplay/Common/Session/ActorHelpers.h"
#include "KivGameplay/Common/Shots/ShotDefinitions.h"
#include "KivGameplay/Common/World/ActorQuery.h"
#include "KivGameplay/Common/World/ArchetypeRegistry.h"
#include "KivGameplay/Common/World/Archetypes.h"
#include "KivGameplay/Common/World/Definitions.h"
#include "KivGameplay/Common/World/WorldSession.h"
#include "Testing/LogCapture.h"
#include "Testing/Scenarios/ActorScene.h"
#include "Testing/Scenarios/HeroStepScene.h"
#include "Testing/Scenarios/PropFixtures.h"
#include "Testing/TimeHooks.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace Kiv::Solvane {
namespace {

using Kiv::Base::hashFnv1a;
using Kiv::Gameplay::CAbility;
using Kiv::Gameplay::CAbilitySet;
using Kiv::Gameplay::CActor;

constexpr float kFrame = 1.0f / 20.0f;

struct HeroTool {
    const char* mpSymbol;
    const char* mpLifetimeBuff;
    const char* mpMarker;
    uint32_t mData;
    const char* mpTool;
};

const HeroTool kHeroTools[] = {
    {"*Zevrakin*", "Buff_Zevrakin_LifetimeBuff", "BuffMarker_Ability_Common_001_Shuriken", 0x61f65240,
     "Ability_Common_001_Shuriken"},
    {"*Praxton*", "Buff_Praxton_LifetimeBuff", "BuffMarker_Ability_Common_002_Hook", 0xb2763be0,
     "Ability_Common_002_Hook"},
    {"*Jexamunde*", "Buff_Jexamunde_LifetimeBuff", "BuffMarker_Ability_Common_003_Invulnerability", 0x739cfc6b,
     "Ability_Common_003_Invulnerability"},
    {"*Yuskavarin*", "Buff_Yuskavarin_LifetimeBuff", "BuffMarker_Ability_Common_004_Taunt", 0xf9cbc9fd,
     "Ability_Common_004_Taunt"},
    {"*UlveyDorsk_Hero*", "Buff_UlveyDorsk_LifetimeBuff", "BuffMarker_Ability_Common_005_Heckle", 0x83abffa6,
     "Ability_Common_005_Heckle"},
    {"*Kettlejaw_Hero*", "Buff_Kettlejaw_LifetimeBuff", "BuffMarker_Ability_Common_006_Landmines", 0x3a53e996,
     "Ability_Common_006_Landmines"},
};

const char* const kAliases[] = {"tool_common_1", "tool_common_2", "tool_common_3",
                                "tool_common_4", "tool_common_5", "tool_common_6"};

const char* definitionOf(const CAbility* ability)
{
    return ability && ability->mpDefinition && ability->mpDefinition->mpName ? ability->mpDefinition->mpName : "";
}

// The enemy the tools are tried on (a 0.5 body, no abilities).
Kiv::Testing::TestActor enemyDefinition()
{
    Kiv::Testing::TestActor enemy;
    enemy.name = "ToolTarget";
    return enemy;
}

class ShippedTools : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(mScene.loaded());
        HeroCore::linkDefinitions();
        Kiv::Gameplay::foldAbilityDefinitions();
        Kiv::Gameplay::foldBuffDefinitions();
        Kiv::Gameplay::foldShotDefinitions();
        Kiv::Base::gGameEventBus.subscribe(&mActivated, CAbility::kEventOnAbilityActivate, &onActivate);
    }
    void TearDown() override
    {
        Kiv::Base::gGameEventBus.unsubscribeAll(&mActivated);
        Kiv::Gameplay::ActorHelpers::clearLocalPlayers();
        for (const Kiv::Testing::LoggedMessage& message : mLog.messages())
            EXPECT_LT(message.level, Kiv::Base::kLogError) << message.text;
    }

    // The hero made by the player's hero archetype from its packed record,
    // as the game makes a player's hero, not yet spawned.
    CActor* make(const char* symbol)
    {
        mActivated.clear(); // a new hero may take a freed one's place
        CActor* hero = Kiv::Testing::HeroStep::spawnHero(symbol, {0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 1.0f});
        if (hero)
            hero->mTeam = 1;
        return hero;
    }
    // Made, then spawned as the run's respawn places a hero: a revive (which
    // gives the hero its spawn buffs) unless another spawn kind is asked for.
    CActor* spawn(const char* symbol, uint8_t kind = Kiv::Gameplay::ActionActorSpawn::kSpawnFlagRevive)
    {
        CActor* hero = make(symbol);
        if (!hero)
            return nullptr;
        place(hero, kind);
        frame();
        return hero;
    }
    static void place(CActor* hero, uint8_t kind)
    {
        Kiv::Gameplay::ActionActorSpawn(Kiv::Gameplay::ActorReference(hero), {0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 1.0f},
                                        kind)
            .execute(false);
    }
    // How many times the hero has started the named ability.
    uint32_t started(CActor* hero, const char* ability) const
    {
        uint32_t count = 0;
        for (const auto& [actor, id] : mActivated)
            count += actor == hero && id == hashFnv1a(ability) ? 1 : 0;
        return count;
    }
    static void onActivate(void* self, CActor* actor, CAbility* ability)
    {
        static_cast<std::vector<std::pair<CActor*, uint32_t>>*>(self)->push_back({actor, ability->getId()});
    }
    static bool movementLocked(CActor* hero)
    {
        const auto* movement = Kiv::Gameplay::findChild<Kiv::Gameplay::CMovementControllerAuthoritative>(hero);
        return movement && movement->isNavigationLocked();
    }
    static bool abilitiesLocked(CActor* hero)
    {
        const CAbilitySet* set = abilitiesOf(hero);
        return set && set->isBlocked();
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
    // A live enemy of the heroes with the health, standing at the point.
    CActor* spawnEnemy(const Kiv::Math::Vector3& at, float health)
    {
        CActor* enemy = mScene.spawnStandard("ToolTarget", at, {0.0f, 0.0f, -1.0f});
        if (!enemy)
            return nullptr;
        enemy->mTeam = 2;
        Kiv::Gameplay::changeWorldFlags(
            enemy, Kiv::Gameplay::ActorQuery::kStateFlag5 | Kiv::Gameplay::ActorQuery::kStateFlag17, true);
        Kiv::Testing::HeroStep::equipTarget(enemy, health);
        return enemy;
    }
    static float healthOf(CActor* actor)
    {
        const auto* attributes = actor ? Kiv::Gameplay::findChild<Kiv::Gameplay::CAttributeSet>(actor) : nullptr;
        return attributes ? attributes->getValue(0) : -1.0f;
    }
    static CAbilitySet* abilitiesOf(CActor* hero)
    {
        return hero ? Kiv::Gameplay::findChild<CAbilitySet>(hero) : nullptr;
    }
    static int32_t stacks(CActor* hero, const char* buff)
    {
        const int32_t count = Kiv::Gameplay::getBuffStacks(hero, hashFnv1a(buff));
        return count < 0 ? 0 : count;
    }
    static Kiv::Gameplay::CBuff* buffOf(CActor* hero, const char* buff)
    {
        Kiv::Gameplay::CBuffSet* set = hero ? Kiv::Gameplay::findBuffSet(hero) : nullptr;
        const uint64_t id = set ? set->getNetId(hashFnv1a(buff)) : 0;
        return id ? set->findByNetId(id) : nullptr;
    }

    std::vector<std::pair<CActor*, uint32_t>> mActivated;
    Kiv::Testing::LogCapture mLog;
    Kiv::Testing::ScopedTimebase mTimebase{1, 1, true};
    Kiv::Testing::ActorScene mScene{{enemyDefinition()}, Kiv::Testing::SceneRole{nullptr, GameRole::kHost, true}};
};

TEST_F(ShippedTools, EachHeroCarriesTheEmptyToolAndAllSixTools)
{
    for (const HeroTool& row : kHeroTools) {
        SCOPED_TRACE(row.mpSymbol);
        CActor* hero = make(row.mpSymbol);
        ASSERT_NE(hero, nullptr);
        CAbilitySet* set = abilitiesOf(hero);
        ASSERT_NE(set, nullptr);
        EXPECT_STREQ(definitionOf(set->findOwnAbility(CommonAbilities::kToolSlot)), "Ability_Common_000_Empty");
        for (uint32_t i = 0; i < 6; ++i)
            EXPECT_STREQ(definitionOf(set->findOwnAbility(hashFnv1a(kAliases[i]))), kHeroTools[i].mpTool)
                << kAliases[i];
        Kiv::Gameplay::freeComponentNow(hero);
    }
}

// The family tools the tool powers' markers exchange "tool" with: every
// shipped hero binds the family aliases.
TEST_F(ShippedTools, EachHeroBindsTheFamilyToolAliases)
{
    const struct {
        const char* alias;
        const char* ability;
    } families[] = {
        {"tool_flame_1", "Ability_Flame_001_Fireball"},      {"tool_flame_2", "Ability_Flame_002_MeteorStorm"},
        {"tool_ninja_1", "Ability_Ninja_001_SmokeBomb"},     {"tool_ninja_2", "Ability_Ninja_002_ShurikenStorm"},
        {"tool_ooze_1", "Ability_Ooze_001_OozeShurikens"}, {"tool_ooze_2", "Ability_Ooze_002_UnstableCanister"},
        {"tool_zhelk_1", "Ability_Zhelk_001_ElectricShurikens"},
        {"tool_zhelk_2", "Ability_Zhelk_002_LightningRod"},
        {"tool_water_1", "Ability_Water_001_WaterSweep"},
        {"tool_water_2", "Ability_Water_002_RideTheWave"},
        {"tool_metal_1", "Ability_Metal_001_AttackDrone"},
        {"tool_metal_2", "Ability_Metal_002_ZhelkDrone"},
    };
    for (const HeroTool& row : kHeroTools) {
        SCOPED_TRACE(row.mpSymbol);
        CActor* hero = make(row.mpSymbol);
        ASSERT_NE(hero, nullptr);
        CAbilitySet* set = abilitiesOf(hero);
        ASSERT_NE(set, nullptr);
        for (const auto& family : families)
            EXPECT_STREQ(definitionOf(set->findOwnAbility(hashFnv1a(family.alias))), family.ability) << family.alias;
        Kiv::Gameplay::freeComponentNow(hero);
    }
}

// The spawn ability, played by the spawn itself, binds the slot to the
// empty tool and applies the default tool's marker with its data record;
// the marker's exchange makes "tool" play that tool.
TEST_F(ShippedTools, AfterTheSpawnTheToolSlotPlaysTheHerosDefaultTool)
{
    for (const HeroTool& row : kHeroTools) {
        SCOPED_TRACE(row.mpSymbol);
        CActor* hero = spawn(row.mpSymbol);
        ASSERT_NE(hero, nullptr);
        ASSERT_EQ(stacks(hero, row.mpLifetimeBuff), 1) << "the spawn gives the hero its lifetime buff";
        CAbilitySet* set = abilitiesOf(hero);
        ASSERT_NE(set, nullptr);
        EXPECT_EQ(started(hero, "Hero_Spawn"), 1u);
        EXPECT_EQ(stacks(hero, row.mpMarker), 1);
        const Kiv::Gameplay::CBuff* marker = buffOf(hero, row.mpMarker);
        ASSERT_NE(marker, nullptr);
        EXPECT_EQ(marker->getId(), row.mData);
        EXPECT_NE(marker->mpDataRecord, nullptr) << "the marker's data record ships";
        EXPECT_STREQ(definitionOf(set->findOwnAbility(CommonAbilities::kToolSlot)), row.mpTool);
        for (const HeroTool& other : kHeroTools) {
            if (&other != &row) {
                EXPECT_EQ(stacks(hero, other.mpMarker), 0) << other.mpMarker;
            }
        }
        run(1.0f);
        EXPECT_STREQ(definitionOf(set->findOwnAbility(CommonAbilities::kToolSlot)), row.mpTool)
            << "the marker stays after the spawn";
        Kiv::Gameplay::freeComponentNow(hero);
        frame();
    }
}

// A hero without a lifetime buff of the table (here a shipped hero spawned
// by a kind that gives no spawn buffs, so it never got its own) still
// plays its spawn but keeps the empty tool and gets no marker.
TEST_F(ShippedTools, AHeroWithoutALifetimeBuffKeepsTheEmptyTool)
{
    CActor* hero = spawn("*Zevrakin*", 2);
    ASSERT_NE(hero, nullptr);
    ASSERT_EQ(stacks(hero, "Buff_Zevrakin_LifetimeBuff"), 0);
    EXPECT_EQ(started(hero, "Hero_Spawn"), 1u);
    CAbilitySet* set = abilitiesOf(hero);
    ASSERT_NE(set, nullptr);
    run(1.0f);
    for (const HeroTool& row : kHeroTools)
        EXPECT_EQ(stacks(hero, row.mpMarker), 0) << row.mpMarker;
    EXPECT_STREQ(definitionOf(set->findOwnAbility(CommonAbilities::kToolSlot)), "Ability_Common_000_Empty");
}

// The hero's life abilities that the spawn and the death play by
// themselves; the others are started by name by their callers.
const char* const kLifeAbilities[] = {"Hero_Spawn", "Hero_Death", "Hero_DeathAnimLoop", "Hero_DeathIntercept",
                                      "Hero_SpawnPointWarp"};

// Spawned, every hero plays its spawn ability once and by itself: it stands
// still and uses nothing until the ability ends at 0.9 s, then is free.
TEST_F(ShippedTools, TheSpawnPlaysTheSpawnAbilityOnceAndHoldsTheHeroForItsTime)
{
    for (const HeroTool& row : kHeroTools) {
        SCOPED_TRACE(row.mpSymbol);
        CActor* hero = spawn(row.mpSymbol);
        ASSERT_NE(hero, nullptr);
        CAbility* ability = abilitiesOf(hero)->findChildAbility(hashFnv1a("Hero_Spawn"));
        ASSERT_NE(ability, nullptr);
        EXPECT_TRUE(ability->isRunning());
        for (const char* life : kLifeAbilities)
            EXPECT_EQ(started(hero, life), std::string(life) == "Hero_Spawn" ? 1u : 0u) << life;
        EXPECT_TRUE(movementLocked(hero));
        EXPECT_TRUE(abilitiesLocked(hero));
        EXPECT_FALSE(abilitiesOf(hero)->canActivate(CommonAbilities::kToolSlot, 0)) << "no tool while spawning";
        run(0.8f);
        EXPECT_TRUE(movementLocked(hero)) << "still held before 0.9 s";
        EXPECT_TRUE(abilitiesLocked(hero));
        run(0.15f);
        EXPECT_FALSE(ability->isRunning());
        EXPECT_FALSE(movementLocked(hero));
        EXPECT_FALSE(abilitiesLocked(hero));
        run(1.0f);
        EXPECT_EQ(started(hero, "Hero_Spawn"), 1u) << "once per spawn";
        Kiv::Gameplay::freeComponentNow(hero);
        frame();
    }
}

// A hero that dies plays its death ability, once however often it is told
// it died, and is released when the ability ends; revived and spawned again
// as the run's respawn does, it plays its spawn ability again.
TEST_F(ShippedTools, ADeadHeroPlaysItsDeathOncePerLife)
{
    for (const HeroTool& row : kHeroTools) {
        SCOPED_TRACE(row.mpSymbol);
        CActor* hero = spawn(row.mpSymbol);
        ASSERT_NE(hero, nullptr);
        run(1.0f);
        CAbility* death = abilitiesOf(hero)->findChildAbility(hashFnv1a("Hero_Death"));
        ASSERT_NE(death, nullptr);
        const auto die = [&] {
            Kiv::Gameplay::ActionActorDie(Kiv::Gameplay::ActorReference(hero), Kiv::Gameplay::ActorReference(), 0,
                                          Kiv::Math::Vector3{}, 0.0f)
                .execute(false);
            frame();
        };
        die();
        EXPECT_EQ(started(hero, "Hero_Death"), 1u);
        EXPECT_TRUE(death->isRunning());
        EXPECT_TRUE(movementLocked(hero));
        EXPECT_FALSE(abilitiesLocked(hero)) << "the death locks movement only";
        die();
        EXPECT_EQ(started(hero, "Hero_Death"), 1u) << "one death, one death ability";
        for (float t = 0.0f; death->isRunning() && t < 10.0f; t += kFrame)
            frame();
        EXPECT_FALSE(death->isRunning()) << "the death ability ends";
        EXPECT_FALSE(movementLocked(hero));
        EXPECT_EQ(started(hero, "Hero_Spawn"), 1u);

        Kiv::Gameplay::ActionActorRevive(Kiv::Gameplay::ActorReference(hero), 1).execute(false);
        place(hero, Kiv::Gameplay::ActionActorSpawn::kSpawnFlagRevive);
        frame();
        EXPECT_EQ(started(hero, "Hero_Spawn"), 2u);
        EXPECT_TRUE(movementLocked(hero));
        run(1.0f);
        EXPECT_FALSE(movementLocked(hero));
        EXPECT_FALSE(abilitiesLocked(hero));
        EXPECT_STREQ(definitionOf(abilitiesOf(hero)->findOwnAbility(CommonAbilities::kToolSlot)), row.mpTool)
            << "the revived hero keeps its tool";
        // A kind that plays no spawn abilities.
        place(hero, 4);
        frame();
        EXPECT_EQ(started(hero, "Hero_Spawn"), 2u);
        EXPECT_EQ(started(hero, "Hero_Death"), 1u);
        // The revived hero's next death is a new one.
        die();
        EXPECT_EQ(started(hero, "Hero_Death"), 2u) << "a later life dies again";
        Kiv::Gameplay::freeComponentNow(hero);
        frame();
    }
}

// Every word a tool reads is in its packed tuning row, and the heckle's and
// the landmines' data records name their markers.
TEST_F(ShippedTools, TheToolsTuningShipsWithEveryWordTheyRead)
{
    namespace Key = Tools::TuningKey;
    const struct {
        uint32_t mKey;
        std::vector<uint32_t> mWords;
    } rows[] = {
        {Key::kShuriken, {4, 17}},
        {Key::kHook, {5, 6, 7, 9, 10, 11, 16}},
        {Key::kBarrier, {4, 9, 10, 11, 13, 14, 15}},
        {Key::kTaunt, {4, 9, 10, 11, 12, 13}},
        {Key::kHeckle, {13, 14, 15, 17, 18, 19}},
        {0x4176be5a, {18}},
        {0xd57496d1, {16}},
        {Key::kLandmines, {5, 6, 7, 9, 10, 11, 13, 14, 15, 17, 18, 19}},
    };
    for (const auto& row : rows)
        for (uint32_t word : row.mWords)
            EXPECT_GT(Tools::tuningWord(row.mKey, word), 0.0f) << std::hex << row.mKey << std::dec << " word " << word;
    EXPECT_EQ(Tools::markerOfEntry(0x83abffa6), Tools::Marker::kHeckle);
    EXPECT_EQ(Tools::markerOfEntry(0x3a53e996), Tools::Marker::kLandmines);
    // The heckle's factor is above 1 at every level: a heckled hit is
    // stronger, not weaker.
    for (uint32_t word : {17u, 18u, 19u})
        EXPECT_GT(Tools::tuningWord(Key::kHeckle, word), 1.0f) << word;
}

// The tools read the shipped numbers at the hero's level: the barrier and
// the heckle last their level-1 times on the hero that used them.
TEST_F(ShippedTools, ADefaultToolUsedThroughTheSlotReadsItsShippedTuning)
{
    const struct {
        const char* mpSymbol;
        const char* mpPayload;
        uint32_t mKey;
        uint32_t mDurationWord;
    } cases[] = {
        {"*Jexamunde*", "Buff_Ability_Common_003_Invulnerability_Payload", Tools::TuningKey::kBarrier, 13},
        {"*UlveyDorsk_Hero*", "Buff_Ability_Common_005_Heckle_Payload", Tools::TuningKey::kHeckle, 13},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mpSymbol);
        CActor* hero = spawn(c.mpSymbol);
        ASSERT_NE(hero, nullptr);
        CAbilitySet* set = abilitiesOf(hero);
        run(1.0f); // the spawn's locks are gone
        ASSERT_TRUE(set->play(CommonAbilities::kToolSlot, 0));
        frame();
        const Kiv::Gameplay::CBuff* payload = buffOf(hero, c.mpPayload);
        ASSERT_NE(payload, nullptr);
        const float duration = Tools::tuningWord(c.mKey, c.mDurationWord);
        EXPECT_GT(duration, 0.0f);
        EXPECT_FLOAT_EQ(payload->getDuration(), duration);
        Kiv::Gameplay::freeComponentNow(hero);
        frame();
    }
}

// The hook and the barrier, used through the slot at the default tool's
// level, hurt an enemy in their reach by the shipped level-1 damage.
TEST_F(ShippedTools, TheHookAndTheBarrierDealTheirShippedDamage)
{
    const struct {
        const char* mpSymbol;
        uint32_t mKey;
        Kiv::Math::Vector3 mEnemyAt;
    } cases[] = {
        {"*Praxton*", Tools::TuningKey::kHook, {0.0f, 0.0f, 3.0f}},
        {"*Jexamunde*", Tools::TuningKey::kBarrier, {0.0f, 0.0f, 2.0f}},
    };
    constexpr float kHealth = 1000.0f;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mpSymbol);
        CActor* enemy = spawnEnemy(c.mEnemyAt, kHealth);
        ASSERT_NE(enemy, nullptr);
        CActor* hero = spawn(c.mpSymbol);
        ASSERT_NE(hero, nullptr);
        CAbilitySet* set = abilitiesOf(hero);
        run(1.0f); // the spawn's locks are gone
        ASSERT_FLOAT_EQ(healthOf(enemy), kHealth);
        ASSERT_TRUE(set->play(CommonAbilities::kToolSlot, 0));
        run(1.5f);
        const float damage = Tools::tuningWord(c.mKey, 9);
        EXPECT_GT(damage, 0.0f);
        EXPECT_FLOAT_EQ(healthOf(enemy), kHealth - damage);
        Kiv::Gameplay::freeComponentNow(hero);
        Kiv::Gameplay::freeComponentNow(enemy);
        frame();
    }
}

// ---- the shipped enemies' flinch and death

struct ShippedEnemy {
    const char* mpSymbol;
    const char* mpDeath;
    bool mbFlinches; // an ordinary enemy; a mini-boss is never interrupted
    uint32_t mProfile; // the scaling profile a room spawns it with
};

// When a death removes its actor, earliest and latest: the family waits 2.3
// to 2.7 s and sinks for 3 s; the soldiers' death shows its arm effects for
// 1.9 s first; a Nibbot flashes for 1.1 to 1.7 s, blows up and goes 0.3 s
// later.
struct DeathTimes {
    float mEarliest;
    float mLatest;
};
DeathTimes deathTimes(const char* death)
{
    if (std::string(death) == "Quellsyn_Death_Standard")
        return {7.2f, 7.6f};
    if (std::string(death) == "Nibbots_Death")
        return {1.4f, 2.0f};
    return {5.3f, 5.7f};
}

const ShippedEnemy kShippedEnemies[] = {
    {"*ThornSoldier_Sword*", "ThornKeep_Death_Standard", true, hashFnv1a("*Profile_Thornkeep_Sword*")},
    {"*ThornSoldier_Daggers*", "ThornKeep_Death_Standard", true, hashFnv1a("*Profile_Thornkeep_Daggers*")},
    {"*Miniboss_ThornSoldier_Spear*", "ThornKeep_Death_Standard", false, 0x335b5d02u}, // Nightwatch
    {"*GrimVelk_Axe*", "GrimVelks_Death_Standard", true, hashFnv1a("*Profile_GrimVelks_Axe*")},
    {"*Miniboss_Hruvald*", "GrimVelks_Death_Standard", false, 0x4f33ba97u},
    {"*SuperSoldier_Vanguard*", "Quellsyn_Death_Standard", true, hashFnv1a("*Profile_SuperSoldier_Vanguard*")},
    {"*Miniboss_SuperSoldier_Mark2*", "Quellsyn_Death_Standard", false, 0xcba5cf3cu}, // Bombardiers
    {"*AstralWraith*", "AstralWraith_Death_Standard", true, 0x3e97c4feu}, // an arena stage's
    {"*Miniboss_AstralWraith*", "AstralWraith_Death_Standard", false, 0xcdd2a067u}, // LurkingMenace
    {"*FeralRat*", "Rat_Death", true, hashFnv1a("*Profile_Rats_Feral*")},
    {"*Miniboss_RabidRat*", "Rat_Death", false, 0x89388e65u}, // RabidRats
    {"*Nibbots*", "Nibbots_Death", true, hashFnv1a("*Profile_Nibbots_Scout*")},
    {"*Miniboss_Nibbots*", "Generic_Death_Standard", false, 0xb0fee6d5u}, // NibbotMayhem
};

class ShippedEnemyLives : public ShippedTools {
protected:
    // The enemy of the packed record, made by the archetype the encounters
    // spawn their enemies with and spawned as they spawn it (spawn buffs and
    // spawn abilities), on the enemies' team; with a profile, scaled by it as
    // a room scales what it spawns (the record's health is only a base).
    CActor* spawnShippedEnemy(const char* symbol, uint32_t profile = 0)
    {
        mActivated.clear();
        Kiv::Gameplay::ArchetypeRegistry* registry = Kiv::Gameplay::getArchetypeRegistry();
        if (!registry)
            return nullptr;
        const Kiv::Gameplay::ActorSpawnParams params{{0.0f, 0.0f, 4.0f}, {0.0f, 0.0f, -1.0f}, hashFnv1a(symbol)};
        auto* enemy = Kiv::Gameplay::componentAs<CActor>(registry->spawn(Archetype::kAIActor, &params, nullptr));
        if (!enemy)
            return nullptr;
        enemy->mTeam = 2;
        place(enemy, Kiv::Gameplay::ActionActorSpawn::kSpawnFlagRevive);
        if (profile != 0)
            Kiv::Gameplay::ActionApplyBuff(Kiv::Gameplay::ActorReference(), Kiv::Gameplay::ActorReference(enemy),
                                           hashFnv1a("Buff_ActorScaling_Base"), 0, static_cast<int32_t>(profile), 0,
                                           0, -1.0f, 1, 0.0f, 1.0f, 1.0f, 1, 0)
                .execute(false);
        run(3.1f); // past the spawn abilities (the super soldier's arrival takes 3.0 s)
        return enemy;
    }
    // A melee hit of the amount from an attacker of the heroes' team,
    // through the damage pipeline; the frame that writes it follows.
    void hit(CActor* enemy, float amount)
    {
        if (!mpHitter) {
            mpHitter = mScene.spawnStandard("ToolTarget", {0.0f, 0.0f, 0.0f});
            if (mpHitter)
                mpHitter->mTeam = 1;
        }
        Kiv::Gameplay::DamageRecord record;
        record.mSource.set(mpHitter);
        record.mTarget.set(enemy);
        record.mFlags = 0x1;
        record.mBaseAmount[0] = record.mBaseAmount[1] = amount;
        Kiv::Gameplay::dispatchDamage(record);
        frame();
    }
    static float barrierOf(CActor* actor)
    {
        const auto* attributes = actor ? Kiv::Gameplay::findChild<Kiv::Gameplay::CAttributeSet>(actor) : nullptr;
        return attributes ? attributes->getValue(kAttributeBarrier) : 0.0f;
    }
    static bool intangible(CActor* actor)
    {
        return (Kiv::Gameplay::getWorldFlags(actor) & Kiv::Gameplay::ActorStateFlags::Intangible) != 0;
    }
    void TearDown() override
    {
        if (mpHitter)
            Kiv::Gameplay::freeComponentNow(mpHitter);
        ShippedTools::TearDown();
    }

    CActor* mpHitter = nullptr;
};

// A hit that leaves an ordinary enemy standing cuts it short and plays its
// flinch, which holds it still for the shipped 0.3 s and then frees it; a
// second hit during the flinch starts it again. While barrier is left (the
// profiles of the barrier rows give it some) a hit is taken without a
// flinch; the hit that empties the barrier flinches. A mini-boss takes the
// same hits and is never interrupted.
TEST_F(ShippedEnemyLives, AnOrdinaryEnemyFlinchesWhenAHitLeavesItStandingAMinibossNever)
{
    for (const ShippedEnemy& row : kShippedEnemies) {
        SCOPED_TRACE(row.mpSymbol);
        CActor* enemy = spawnShippedEnemy(row.mpSymbol, row.mProfile);
        ASSERT_NE(enemy, nullptr);
        CAbilitySet* set = abilitiesOf(enemy);
        ASSERT_NE(set, nullptr);
        CAbility* flinch = set->findChildAbility(hashFnv1a("Standard_HitReaction"));
        EXPECT_EQ(flinch != nullptr, row.mbFlinches) << "only an ordinary enemy holds the flinch";
        const float health = healthOf(enemy) + barrierOf(enemy);
        ASSERT_GT(health, 20.0f);
        hit(enemy, 10.0f);
        EXPECT_FLOAT_EQ(healthOf(enemy) + barrierOf(enemy), health - 10.0f) << "the hit was taken";
        if (row.mbFlinches && barrierOf(enemy) > 0.0f) {
            frame();
            EXPECT_EQ(started(enemy, "Standard_HitReaction"), 0u) << "barrier left: not interrupted";
            EXPECT_FALSE(abilitiesLocked(enemy));
            hit(enemy, barrierOf(enemy));
            EXPECT_FLOAT_EQ(barrierOf(enemy), 0.0f) << "the barrier is gone";
            ASSERT_GT(healthOf(enemy), 10.0f);
        }
        if (!row.mbFlinches) {
            EXPECT_EQ(started(enemy, "Standard_HitReaction"), 0u);
            EXPECT_FALSE(abilitiesLocked(enemy));
            Kiv::Gameplay::freeComponentNow(enemy);
            frame();
            continue;
        }
        ASSERT_NE(flinch, nullptr);
        frame(); // the queue starts it
        EXPECT_EQ(started(enemy, "Standard_HitReaction"), 1u);
        EXPECT_TRUE(flinch->isRunning());
        EXPECT_TRUE(abilitiesLocked(enemy));
        EXPECT_TRUE(movementLocked(enemy));
        run(0.15f);
        hit(enemy, 10.0f);
        frame();
        EXPECT_EQ(started(enemy, "Standard_HitReaction"), 2u) << "a hit during the flinch starts it again";
        run(0.2f);
        EXPECT_TRUE(abilitiesLocked(enemy)) << "held for 0.3 s from the second start";
        run(0.2f);
        EXPECT_FALSE(flinch->isRunning());
        EXPECT_FALSE(abilitiesLocked(enemy));
        EXPECT_FALSE(movementLocked(enemy));
        Kiv::Gameplay::freeComponentNow(enemy);
        frame();
    }
}

// A killing blow plays no flinch; the enemy plays its faction's death once:
// intangible and without its plaque at once, still there while it sinks,
// gone when its sink ends (5.3 to 5.7 s after it died; 7.2 to 7.6 s for a
// super soldier; 1.4 to 2.0 s for a Nibbot, which blows up).
TEST_F(ShippedEnemyLives, AKilledEnemyPlaysItsFactionsDeathOnceAndGoes)
{
    for (const ShippedEnemy& row : kShippedEnemies) {
        SCOPED_TRACE(row.mpSymbol);
        CActor* enemy = spawnShippedEnemy(row.mpSymbol, row.mProfile);
        ASSERT_NE(enemy, nullptr);
        const uint64_t id = Kiv::Gameplay::getWorldId(enemy);
        hit(enemy, healthOf(enemy) + barrierOf(enemy) + 50.0f);
        frame();
        EXPECT_EQ(started(enemy, "Standard_HitReaction"), 0u) << "no flinch on the killing blow";
        EXPECT_EQ(started(enemy, row.mpDeath), 1u);
        CAbility* death = abilitiesOf(enemy)->findChildAbility(hashFnv1a(row.mpDeath));
        ASSERT_NE(death, nullptr);
        EXPECT_TRUE(death->isRunning());
        EXPECT_TRUE(intangible(enemy));
        EXPECT_EQ(stacks(enemy, "Buff_Intangibility"), 1);
        EXPECT_EQ(stacks(enemy, "Buff_HidePlaque"), 1);
        EXPECT_TRUE(movementLocked(enemy));
        hit(enemy, 10.0f); // struck again while dying
        const DeathTimes gone = deathTimes(row.mpDeath);
        run(gone.mEarliest - 0.1f);
        ASSERT_NE(Kiv::Gameplay::findActorByGuid(id), nullptr) << "still sinking";
        EXPECT_EQ(started(enemy, row.mpDeath), 1u) << "one death";
        EXPECT_EQ(started(enemy, "Standard_HitReaction"), 0u);
        run(gone.mLatest - gone.mEarliest + 0.2f);
        EXPECT_EQ(Kiv::Gameplay::findActorByGuid(id), nullptr) << "gone by the latest";
    }
}

// The crates and breakables answer to "DeathAbility" with their own break
// and play it by themselves when a blow empties their health: a crate goes
// 1.4 s later, a breakable 1 s later, leaving its lower tier where it stood.
TEST_F(ShippedEnemyLives, AShippedPropBreaksWithItsOwnDeathAbility)
{
    const struct {
        const char* mpSymbol;
        const char* mpDeath;
        float mGone;
        const char* mpLeaves; // the lower tier left in its place, or null
    } props[] = {
        {"*DestructibleActor_WoodenCrate*", "DestructibleActor_Collision_WoodenCrate_Death", 1.4f, nullptr},
        {"*DestructibleActor_WoodenCrate_Large*", "DestructibleActor_Collision_WoodenCrate_Large_Death", 1.4f,
         nullptr},
        {"*GenericDestructibleActor_Breakable_Tier2*", "GenericDestructibleActor_Breakable_Tier2_Death", 1.0f,
         "*GenericDestructibleActor_Breakable_Tier1*"},
        {"*GenericDestructibleActor_Breakable_Tier1*", "GenericDestructibleActor_Breakable_Tier1_Death", 1.0f,
         nullptr},
    };
    // The room the props stand in: a broken tier's lower tier joins its level.
    ASSERT_NE(Kiv::Testing::addSessionLevel(), nullptr);
    for (const auto& prop : props) {
        SCOPED_TRACE(prop.mpSymbol);
        CActor* actor = spawnShippedEnemy(prop.mpSymbol);
        ASSERT_NE(actor, nullptr);
        EXPECT_STREQ(definitionOf(abilitiesOf(actor)->findOwnAbility(hashFnv1a("DeathAbility"))), prop.mpDeath);
        const uint64_t id = Kiv::Gameplay::getWorldId(actor);
        const Kiv::Math::Vector3 at = actor->getPosition();
        hit(actor, healthOf(actor) + 10.0f);
        frame();
        EXPECT_EQ(started(actor, prop.mpDeath), 1u);
        uint32_t lowerTiers = 0;
        if (prop.mpLeaves) {
            Kiv::Gameplay::ActorQuery query;
            CActor* found[8] = {};
            const uint32_t count = Kiv::Gameplay::collectActorsMatching(query, found, 8, nullptr);
            for (uint32_t i = 0; i < count; ++i)
                if (found[i] != actor && found[i]->mDefinitionId == hashFnv1a(prop.mpLeaves)) {
                    ++lowerTiers;
                    EXPECT_NEAR(Kiv::Math::VectorOps::length(Kiv::Math::VectorOps::sub(found[i]->getPosition(), at)), 0.0f, 0.01f) << "where the prop stood";
                }
            EXPECT_EQ(lowerTiers, 1u);
        }
        run(prop.mGone - 0.2f);
        ASSERT_NE(Kiv::Gameplay::findActorByGuid(id), nullptr) << "still there before it goes";
        run(0.4f);
        EXPECT_EQ(Kiv::Gameplay::findActorByGuid(id), nullptr);
        EXPECT_EQ(started(actor, prop.mpDeath), 1u);
    }
}

} // namespace
} // namespace Kiv::Solvane
