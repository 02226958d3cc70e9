// The enemies', mini-bosses' and bosses' actor records of the shipped data:
// each name the content spawns or looks up finds its record, and an actor
// spawned from it as the game spawns it stands up with its body, its base
// health and its tree, and every ability its tree plays is one the actor
// holds (by name or by key).
#include "Common/Behaviors/AI/BotPersonality.h"
#include "Common/Behaviors/AI/DefaultAttributeSchema.h"
#include "Common/Behaviors/ActorScaling/ScalingBlocks.h"
#include "Common/Behaviors/LevelLogic/LevelLogic_RogueChapterRooms.h"
#include "Common/Behaviors/DefinitionThunks.h"
#include "Common/Behaviors/LevelLogic/MinibossSets.h"
#include "Common/Behaviors/MonsterBehaviors/Abilities_Boss_TandW_Bossfight.h"
#include "Common/Behaviors/MonsterBehaviors/Abilities_Boss_Tazlo.h"
#include "Common/Behaviors/MonsterBehaviors/Abilities_Boss_Wendolvast.h"
#include "Common/Behaviors/MonsterBehaviors/Abilities_Boss_Zorva.h"
#include "Common/Behaviors/MonsterBehaviors/BehaviorMarkers.h"
#include "Common/Behaviors/MonsterBehaviors/PatrolMarkers.h"
#include "Common/Components/CActorDelegate.h"
#include "Common/Components/DidoBotStrategy.h"
#include "Common/DesignData/ArenaRecords.h"
#include "Common/DesignData/DesignRecord.h"
#include "Common/DesignData/DesignTypeRegistration.h"
#include "Common/Helpers/ArchetypeParts.h"
#include "Common/Helpers/Archetypes.h"
#include "Common/Helpers/EnemyScaling.h"
#include "Common/Helpers/RogueHelpers.h"
#include "Common/Models/ActorDefinition.h"
#include "Common/Statics/BossActors.h"
#include "Common/Tests/SolvaneWorld.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivBase/Log/Log.h"
#include "KivBase/World/WorldFrame.h"
#include "KivBase/World/DefinitionPools.h"
#include "KivGameplay/Common/Actions/ActionActorSpawn.h"
#include "KivGameplay/Common/Actions/ActionApplyBuff.h"
#include "KivGameplay/Common/Actions/ActionModifyAbilityCharge.h"
#include "KivGameplay/Common/Actions/ActionPlayAbility.h"
#include "KivGameplay/Common/Actions/ActionQueue.h"
#include "KivGameplay/Common/Behavior/AbilityNodes.h"
#include "KivGameplay/Common/Components/ActorDefinition.h"
#include "KivGameplay/Common/Components/CAbility.h"
#include "KivGameplay/Common/Components/CAbilitySet.h"
#include "KivGameplay/Common/Components/CBuff.h"
#include "KivGameplay/Common/Components/CBuffSet.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/CAttributeSet.h"
#include "KivGameplay/Common/Components/CBehaviorTreeController.h"
#include "KivGameplay/Common/Components/CLocatorSet.h"
#include "KivGameplay/Common/Components/CShot.h"
#include "KivGameplay/Common/Components/LiveInstances.h"
#include "KivGameplay/Common/Components/MovementControllers.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/GameplayBehaviors/BehaviorLists.h"
#include "KivGameplay/Common/GameplayBehaviors/BuffBehaviors.h"
#include "KivGameplay/Common/GameplayBehaviors/ConditionBehaviors.h"
#include "KivGameplay/Common/Session/ActorHelpers.h"
#include "KivGameplay/Common/World/ArchetypeRegistry.h"
#include "KivGameplay/Common/World/Archetypes.h"
#include "KivGameplay/Common/World/Definitions.h"
#include "KivGameplay/Common/World/EvalContext.h"
#include "KivGameplay/Common/World/NavigationManager.h"
#include "Testing/LogCapture.h"
#include "Testing/NavMeshBuilder.h"
#include "Testing/Scenarios/RoleWorld.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace Kiv::Solvane {
namespace {

using namespace Kiv::Gameplay;

// The boss tag of an actor record's tag list: its defeat counts as a boss kill.
constexpr uint32_t kBossTag = 2;

// The enemies and mini-bosses the encounter profiles and spawners name.
const char* const kEnemies[] = {
    "*FeralRat*", "*RabidRat*", "*Miniboss_RabidRat*",
    "*ThornSoldier_Sword*", "*ThornSoldier_Spear*", "*ThornSoldier_Shuriken*", "*ThornSoldier_Daggers*",
    "*Miniboss_ThornSoldier_Sword*", "*Miniboss_ThornSoldier_Spear*", "*Miniboss_ThornSoldier_Daggers*",
    "*SuperSoldier_Enforcer*", "*SuperSoldier_Vanguard*", "*SuperSoldier_Mark2*",
    "*Miniboss_SuperSoldier_Enforcer*", "*Miniboss_SuperSoldier_Vanguard*", "*Miniboss_SuperSoldier_Mark2*",
    "*Nibbots*", "*Nibbots_LightSupport*", "*Nibbots_HeavySupport*", "*Nibbots_RiotGuard*",
    "*Nibbots_Suppressor*", "*Nibbots_Pulser*", "*Nibbots_MiniMine*", "*Nibbots_MegaMine*", "*Nibbots_Slicer*",
    "*Miniboss_Nibbots*",
    "*GrimVelk_Axe*", "*GrimVelk_Crossbow*", "*GrimVelk_Mace*", "*GrimVelk_Polearm*", "*Miniboss_GrimVelk_Axe*",
    "*Miniboss_GrimVelk_Crossbow*", "*Miniboss_GrimVelk_Mace*", "*Miniboss_GrimVelk_Polearm*",
    "*Miniboss_Hruvald*",
    "*AstralWraith*", "*Miniboss_AstralWraith*",
    "*GenericMover*", "*GenericMover_Fast*", "*GenericMover_Whirlwind*",
};

class ShippedEnemies : public ::testing::Test {
protected:
    ShippedEnemies() : mWorld(GameRole::kHost, options()) {}

    static Kiv::Testing::RoleWorldOptions options()
    {
        Kiv::Testing::RoleWorldOptions options = Testing::testWorldOptions(&Testing::setTestCapacities);
        options.mbShippedData = true;
        return options;
    }

    static CActor* spawn(const char* name)
    {
        ArchetypeRegistry* registry = getArchetypeRegistry();
        const ActorSpawnParams params{{0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 1.0f}, Kiv::Base::hashFnv1a(name)};
        return registry ? componentAs<CActor>(registry->spawn(Archetype::kAIActor, &params, nullptr)) : nullptr;
    }

    // Spawned and brought into the world as the game's spawn block brings
    // an enemy in (the spawn's action still queued).
    static CActor* spawnIntoWorld(const char* name)
    {
        CActor* actor = spawn(name);
        if (actor)
            ActionActorSpawn(ActorReference(actor), {0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 1.0f},
                             ActionActorSpawn::kSpawnFlagRevive)
                .execute(false);
        return actor;
    }

    // The base scaling of the profile with the given key, as an encounter's
    // spawn applies it.
    static void applyBaseScaling(CActor* actor, uint32_t profile, int32_t eliteness)
    {
        ActionApplyBuff(ActorReference(), ActorReference(actor), Kiv::Base::hashFnv1a("Buff_ActorScaling_Base"), 0,
                        static_cast<int32_t>(profile), 0, 0, -1.0f, 1, 0.0f, 1.0f, 1.0f, 1, eliteness)
            .execute(false);
    }

    // The actor stands at the given maximum health, and at all of it.
    static void expectFullHealth(const CActor* actor, float health)
    {
        const auto* attributes = findChild<CAttributeSet>(actor);
        ASSERT_NE(attributes, nullptr);
        EXPECT_FLOAT_EQ(attributes->getValue(kAttributeHealthMax), health);
        EXPECT_FLOAT_EQ(attributes->getValue(kAttributeHealth), health);
    }

    // Frames of a tenth of a second each.
    static void runFrames(int frames)
    {
        for (int frame = 0; frame < frames; ++frame) {
            Kiv::Gameplay::beginWorldFrame(100, 100, Kiv::Gameplay::getFrameNumber() + 1, 0.1f, 0.1f);
            Kiv::Gameplay::updateWorld();
            Kiv::Gameplay::lateUpdateWorld();
        }
    }

    static void applyBuff(CActor* bearer, const char* buff)
    {
        ActionApplyBuff(ActorReference(), ActorReference(bearer), Kiv::Base::hashFnv1a(buff), 0, 0, 0, 0, -1.0f, 1,
                        0.0f, 0.0f, 0.0f, 0, 0)
            .execute(false);
    }

    // The abilities the tree's nodes play or test, by name.
    static void collectAbilities(const BehaviorTreeNode* node, std::set<std::string>& names)
    {
        if (!node)
            return;
        if (const auto* task = dynamic_cast<const AbilityTaskNode*>(node); task && task->mpAbilityName)
            names.insert(task->mpAbilityName);
        for (const BehaviorTreeNode* child = node->firstChild(); child; child = child->nextSibling())
            collectAbilities(child, names);
    }

    // Checks one record and the actor spawned from it.
    static void checkActor(const char* name)
    {
        SCOPED_TRACE(name);
        const ActorDefinition definition = ArchetypeParts::findActorDefinition(Kiv::Base::hashFnv1a(name));
        ASSERT_TRUE(definition.isValid()) << "no actor record";
        EXPECT_GT(definition.bodyRadius(), 0.0f);
        EXPECT_GT(definition.moveSpeed(), 0.0f);
        ASSERT_NE(definition.behaviorName(), nullptr);
        for (uint32_t i = 0; i < definition.abilityCount(); ++i)
            EXPECT_NE(definition.ability(i)->mCharge.mMaxCharges, 0.0f)
                << definition.ability(i)->mpName << " could never be played";

        CActor* actor = spawn(name);
        ASSERT_NE(actor, nullptr);
        EXPECT_FLOAT_EQ(actor->mRadius, definition.bodyRadius());
        const auto* attributes = findChild<CAttributeSet>(actor);
        ASSERT_NE(attributes, nullptr);
        EXPECT_FLOAT_EQ(attributes->getValue(kAttributeHealth), definition.attribute(0).mFirst);
        EXPECT_GT(attributes->getValue(kAttributeHealth), 0.0f);
        auto* controller = findChild<CBehaviorTreeController>(actor);
        ASSERT_NE(controller, nullptr);
        ASSERT_NE(controller->mTree.mpRoot, nullptr) << "tree " << definition.behaviorName() << " built nothing";
        std::set<std::string> played;
        collectAbilities(controller->mTree.mpRoot, played);
        auto* abilities = findChild<CAbilitySet>(actor);
        for (const std::string& ability : played)
            EXPECT_TRUE(abilities && abilities->findAbility(Kiv::Base::hashFnv1a(ability.c_str())))
                << "tree " << definition.behaviorName() << " plays " << ability << ", which the actor lacks";
    }

    // Loading and spawning the records logs no Error.
    void TearDown() override
    {
        for (const Kiv::Testing::LoggedMessage& message : mLog.messages())
            EXPECT_LT(message.level, Kiv::Base::kLogError) << message.text;
    }

    Kiv::Testing::LogCapture mLog;
    Kiv::Testing::RoleWorld mWorld;
};

TEST_F(ShippedEnemies, EveryBossTheRunFlowNamesStandsUpWithTheAbilitiesOfItsTree)
{
    ASSERT_TRUE(mWorld.ready());
    for (const char* boss : BossActors::kAll) {
        checkActor(boss);
        CActor* actor = spawn(boss);
        EXPECT_TRUE(actor && ActorHelpers::definitionHasTag(actor, kBossTag)) << boss << " is no boss";
    }
}

// Every boss dies through a death of his own, played on his death and
// usable while he is dead: without one his body would stand where he fell
// and no death event, sink or teleport-out wait would ever run. A death
// bound to the death key is the one the landed deaths answer to.
TEST_F(ShippedEnemies, EveryBossPlaysADeathOfHisOwnWhenHeDies)
{
    ASSERT_TRUE(mWorld.ready());
    for (const char* boss : BossActors::kAll) {
        SCOPED_TRACE(boss);
        const ActorDefinition definition = ArchetypeParts::findActorDefinition(Kiv::Base::hashFnv1a(boss));
        ASSERT_TRUE(definition.isValid());
        int deaths = 0;
        for (uint32_t i = 0; i < definition.abilityCount(); ++i) {
            const AbilityDefinition* ability = definition.ability(i);
            if (!ability->mbPlayOnDeath)
                continue;
            ++deaths;
            EXPECT_TRUE(ability->mbUsableWhileDisabled) << ability->mpName << " cannot play on a dead boss";
            EXPECT_NE(std::strstr(ability->mpName, "Death"), nullptr) << ability->mpName;
        }
        EXPECT_EQ(deaths, 1);
    }
}

// A boss whose spawn brings his persistent frame stands at the health the
// health rules give his row, no more: the frame's health calculator raises
// the record's base by that health less one, so a record that carried the
// health itself stood at about twice it (Morthane at 42,999).
TEST_F(ShippedEnemies, ABossFramedAtSpawnStandsAtTheHealthOfHisRow)
{
    ASSERT_TRUE(mWorld.ready());
    float ruzz = 0.0f;
    float shield = 0.0f;
    EnemyScaling::healthAndShield(39, 0, ruzz, shield, false);
    const struct {
        const char* mpActor;
        float mHealth;
    } cases[] = {
        {"*Mirefang*", 4400.0f}, {"*Tazlo*", 12000.0f}, {"*Wendolvast*", 12000.0f},
        {"*Ruzz*", ruzz},        {"*Morthane*", 21500.0f},
    };
    std::vector<CActor*> actors;
    for (const auto& c : cases) {
        actors.push_back(spawnIntoWorld(c.mpActor));
        ASSERT_NE(actors.back(), nullptr) << c.mpActor;
    }
    ActionQueue::flush();
    runFrames(3);
    for (size_t i = 0; i < actors.size(); ++i) {
        SCOPED_TRACE(cases[i].mpActor);
        expectFullHealth(actors[i], cases[i].mHealth);
    }
}

// An enemy spawned with its profile's scaling stands at the health the
// health rules give the profile's row, no more: the health calculator
// raises the record's base by that health less one, so a record that
// carried the health itself stood at about twice it (a feral rat at 87 of
// 48). One profile of each enemy family and size; the rows with a barrier
// (categories 6 and 7) and a champion's row put part of it in the barrier.
TEST_F(ShippedEnemies, AnEnemySpawnedWithItsProfileStandsAtTheHealthOfItsRow)
{
    ASSERT_TRUE(mWorld.ready());
    const struct {
        const char* mpProfile;
        uint32_t mKey;
        int32_t mEliteness;
    } cases[] = {
        {"*Profile_Rats_Feral*", Kiv::Base::hashFnv1a("*Profile_Rats_Feral*"), 0},
        {"*Profile_Rats_Rabid*", Kiv::Base::hashFnv1a("*Profile_Rats_Rabid*"), 0},
        {"*Profile_Nibbots_Pulser*", Kiv::Base::hashFnv1a("*Profile_Nibbots_Pulser*"), 0},
        {"*Profile_Nibbots_RiotGuard*", Kiv::Base::hashFnv1a("*Profile_Nibbots_RiotGuard*"), 0},
        {"*Profile_Thornkeep_Spear*", Kiv::Base::hashFnv1a("*Profile_Thornkeep_Spear*"), 0},
        {"*Profile_Thornkeep_Spear*", Kiv::Base::hashFnv1a("*Profile_Thornkeep_Spear*"), 2},
        {"*Profile_Thornkeep_Shuriken*", Kiv::Base::hashFnv1a("*Profile_Thornkeep_Shuriken*"), 1},
        {"*Profile_GrimVelks_Mace*", Kiv::Base::hashFnv1a("*Profile_GrimVelks_Mace*"), 0},
        {"*Profile_SuperSoldier_Enforcer*", Kiv::Base::hashFnv1a("*Profile_SuperSoldier_Enforcer*"), 0},
        {"*Profile_Miniboss_LurkingMenace*", 0xcdd2a067u, 0},
        {"*Profile_Miniboss_RabidRats*", 0x89388e65u, 0},
        {"*Profile_Miniboss_FencingLessons*", 0xe75f0189u, 0},
    };
    struct Spawned {
        CActor* mpActor;
        float mHealth;
        float mBarrier;
    };
    std::vector<Spawned> spawned;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mpProfile);
        const uint32_t key = c.mKey;
        const DesignRecord profile = ActorScaling::scalingProfile(static_cast<int32_t>(key));
        ASSERT_TRUE(profile.isValid());
        const char* actorName = profile.readText(ActorScalingProfileLayout::kActorName);
        ASSERT_NE(actorName, nullptr);
        CActor* actor = spawnIntoWorld(actorName);
        ASSERT_NE(actor, nullptr) << actorName;
        float health = 0.0f;
        float barrier = 0.0f;
        EnemyScaling::healthAndShield(profile.readI32(ActorScalingProfileLayout::kHealthKind), c.mEliteness, health,
                                      barrier, false);
        applyBaseScaling(actor, key, c.mEliteness);
        spawned.push_back({actor, health, barrier});
    }
    ActionQueue::flush();
    runFrames(3);
    for (size_t i = 0; i < spawned.size(); ++i) {
        SCOPED_TRACE(std::string(cases[i].mpProfile) + " eliteness " + std::to_string(cases[i].mEliteness));
        expectFullHealth(spawned[i].mpActor, spawned[i].mHealth);
    }
}

// A boss his encounter spawns with a profile's scaling stands at the one
// health his row gives him: the mech at the fixed 17,000 of his row (the
// profile carries it, the mech having no frame of his own at spawn), Ruzz at
// his frame's row however the profile scales him.
TEST_F(ShippedEnemies, ABossSpawnedWithHisEncountersProfileStandsAtHisRowsHealth)
{
    ASSERT_TRUE(mWorld.ready());
    float ruzz = 0.0f;
    float shield = 0.0f;
    EnemyScaling::healthAndShield(39, 0, ruzz, shield, false);
    const struct {
        const char* mpActor;
        uint32_t mProfile;
        float mHealth;
    } cases[] = {
        {"*GrimVelkMech*", 0x702f4788u, 17000.0f}, // GrimVelkMechBossProfile
        {"*Ruzz*", 0x448c3cfcu, ruzz},               // Profile_Miniboss_RuzzTheChopper
    };
    std::vector<CActor*> actors;
    for (const auto& c : cases) {
        CActor* actor = spawnIntoWorld(c.mpActor);
        ASSERT_NE(actor, nullptr) << c.mpActor;
        applyBaseScaling(actor, c.mProfile, 0);
        actors.push_back(actor);
    }
    ActionQueue::flush();
    runFrames(3);
    for (size_t i = 0; i < actors.size(); ++i) {
        SCOPED_TRACE(cases[i].mpActor);
        expectFullHealth(actors[i], cases[i].mHealth);
    }
}

// The enemies the game also spawns without the scaling (Zorva's sword
// soldiers and scouts, the tutorial's closing scene, the two-boss room's
// gauntlet suppressors and breakable shield generators) keep their health
// in the record, or they would stand at 1 there.
TEST_F(ShippedEnemies, AnEnemyAlsoSpawnedBareKeepsItsHealthInTheRecord)
{
    ASSERT_TRUE(mWorld.ready());
    const struct {
        const char* mpActor;
        float mHealth;
    } cases[] = {
        {"*ThornSoldier_Sword*", 240.0f},
        {"*Nibbots*", 80.0f},
        {"*Nibbots_Suppressor*", 120.0f},
        {"*Nibbots_ShieldGenerator*", 300.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mpActor);
        const auto* attributes = findChild<CAttributeSet>(spawn(c.mpActor));
        ASSERT_NE(attributes, nullptr);
        EXPECT_FLOAT_EQ(attributes->getValue(kAttributeHealthMax), c.mHealth);
    }
}

// A boss's own death counts no victory: his encounter counts the boss kill
// (and a mini-boss fight its own kill) once per victory, so a record naming
// either would count each victory twice. The death still counts the common
// defeat, which every record's death handling adds by itself.
TEST_F(ShippedEnemies, NoBossRecordCountsTheVictoryItsEncounterCounts)
{
    ASSERT_TRUE(mWorld.ready());
    constexpr uint32_t kBossKill = 216;     // "stat_defeat_boss_any"
    constexpr uint32_t kMinibossKill = 217; // "stat_defeat_miniboss_any"
    for (const char* boss : BossActors::kAll) {
        SCOPED_TRACE(boss);
        const ActorDefinition definition = ArchetypeParts::findActorDefinition(Kiv::Base::hashFnv1a(boss));
        ASSERT_TRUE(definition.isValid());
        for (uint32_t i = 0; i < ActorLayout::kStatisticCount; ++i) {
            const uint32_t statistic = definition.record().readU32(ActorLayout::kStatistics + 4 * i);
            EXPECT_NE(statistic, kBossKill) << "slot " << i;
            EXPECT_NE(statistic, kMinibossKill) << "slot " << i;
        }
    }
}

// The same for the mini-bosses: each mini-boss set counts the mini-boss kill
// once at its victory, however many mini-bosses it brings, so no mini-boss
// record counts it on its death (a set of two would count it three times).
// Checked for every mini-boss the sets spawn and every mini-boss record the
// encounters name.
TEST_F(ShippedEnemies, NoMinibossRecordCountsTheKillItsFightCounts)
{
    ASSERT_TRUE(mWorld.ready());
    constexpr uint32_t kBossKill = 216;     // "stat_defeat_boss_any"
    constexpr uint32_t kMinibossKill = 217; // "stat_defeat_miniboss_any"
    std::set<std::string> minibosses;
    for (const MinibossSets::SetProfile& spawned : MinibossSets::setProfiles()) {
        if (spawned.mpName)
            continue; // a timer's or a stage's common enemy
        const DesignRecord profile = ArenaRecords::find(spawned.mProfile, DesignTypes::gActorScalingProfile);
        ASSERT_TRUE(profile.isValid()) << spawned.mpSet;
        const char* actor = profile.readText(ActorScalingProfileLayout::kActorName);
        ASSERT_TRUE(actor && *actor) << spawned.mpSet;
        minibosses.insert(actor);
    }
    // The 21 sets bring 13 different mini-bosses.
    EXPECT_EQ(minibosses.size(), 13u);
    for (const char* enemy : kEnemies)
        if (std::strncmp(enemy, "*Miniboss_", 10) == 0)
            minibosses.insert(enemy);
    for (const std::string& name : minibosses) {
        SCOPED_TRACE(name);
        const ActorDefinition definition = ArchetypeParts::findActorDefinition(Kiv::Base::hashFnv1a(name.c_str()));
        ASSERT_TRUE(definition.isValid());
        for (uint32_t i = 0; i < ActorLayout::kStatisticCount; ++i) {
            const uint32_t statistic = definition.record().readU32(ActorLayout::kStatistics + 4 * i);
            EXPECT_NE(statistic, kBossKill) << "slot " << i;
            EXPECT_NE(statistic, kMinibossKill) << "slot " << i;
        }
    }
}

TEST_F(ShippedEnemies, EveryEnemyTheEncountersNameStandsUpWithTheAbilitiesOfItsTree)
{
    ASSERT_TRUE(mWorld.ready());
    for (const char* enemy : kEnemies) {
        checkActor(enemy);
        EXPECT_FALSE(ActorHelpers::definitionHasTag(spawn(enemy), kBossTag)) << enemy << " counts as a boss";
    }
}

// The elite tag (4) the artifacts test on a kill stands on exactly the units
// whose defeat counts an elite statistic.
TEST_F(ShippedEnemies, TheEliteTagStandsOnTheUnitsCountedAsElite)
{
    ASSERT_TRUE(mWorld.ready());
    constexpr uint32_t kEliteTag = 4;
    const std::set<uint32_t> eliteStatistics = {168, 204, 205, 206}; // ninja elite, any, shadow, mystic
    size_t elites = 0;
    for (const char* enemy : kEnemies) {
        SCOPED_TRACE(enemy);
        const ActorDefinition definition = ArchetypeParts::findActorDefinition(Kiv::Base::hashFnv1a(enemy));
        ASSERT_TRUE(definition.isValid());
        bool countedElite = false;
        for (uint32_t i = 0; i < ActorLayout::kStatisticCount; ++i)
            countedElite |= eliteStatistics.count(definition.record().readU32(ActorLayout::kStatistics + 4 * i)) > 0;
        EXPECT_EQ(ActorHelpers::definitionHasTag(spawn(enemy), kEliteTag), countedElite);
        elites += countedElite ? 1 : 0;
    }
    EXPECT_GE(elites, size_t(4)) << "the ThornKeep mini-bosses and the wraiths";
}

// The dagger fighters' tree asks for its attacks by key: each key reaches
// the dagger unit's own ability, and the stab the pursuit queues is held.
TEST_F(ShippedEnemies, TheDaggerFightersTreeReachesTheDaggerUnitsAbilities)
{
    ASSERT_TRUE(mWorld.ready());
    const struct {
        const char* asked;
        const char* answers;
    } cases[] = {
        {"TS_Daggers_Attack_Default", "Daggers_StabbyPursuit_Ninja"},
        {"TS_Daggers_BombToss", "Daggers_FireBomb"},
        {"Daggers_StabbyPursuit_Stabby_Ninja", "Daggers_StabbyPursuit_Stabby_Ninja"},
    };
    for (const char* fighter : {"*ThornSoldier_Daggers*", "*Miniboss_ThornSoldier_Daggers*"}) {
        CActor* actor = spawn(fighter);
        auto* abilities = actor ? findChild<CAbilitySet>(actor) : nullptr;
        ASSERT_NE(abilities, nullptr) << fighter;
        for (const auto& c : cases) {
            CAbility* ability = abilities->findAbility(Kiv::Base::hashFnv1a(c.asked));
            ASSERT_NE(ability, nullptr) << fighter << " " << c.asked;
            EXPECT_EQ(ability->getId(), Kiv::Base::hashFnv1a(c.answers)) << fighter << " " << c.asked;
            // Built when the fighter spawned: the attack has its timeline.
            EXPECT_NE(ability->mTimeline.mpFirst, nullptr) << fighter << " " << c.asked;
            bool built = false;
            for (const AbilityDefinitionRecord* r = getAbilityDefinitionList(); r; r = r->mpNext)
                built = built || (std::string(r->mpName) == c.answers && r->mpBuilder);
            EXPECT_TRUE(built) << c.answers << " has no builder";
        }
    }
}

// The rats' and the polearm fighters' trees ask for their attacks by key:
// the rabid rat's default attack is its lunge, the mini-boss rat's its call
// for reinforcements, the polearm's its light swing, each built with its
// timeline when the fighter spawned.
TEST_F(ShippedEnemies, TheRatAndGrimVelkTreesKeysReachTheirAttacks)
{
    ASSERT_TRUE(mWorld.ready());
    const struct {
        const char* rat;
        const char* asked;
        const char* answers;
    } cases[] = {
        {"*RabidRat*", "RabidRat_Attack_Default", "Rat_Lunge_Lunge_Rabid"},
        {"*RabidRat*", "RabidRat_Attack_Melee", "Rat_Attack_Melee_Rabid"},
        {"*Miniboss_RabidRat*", "RabidRat_Attack_Default", "Rat_Summon"},
        {"*Miniboss_RabidRat*", "RabidRat_Attack_Melee", "Rat_Attack_Melee_Carrier"},
        {"*FeralRat*", "FeralRat_Attack_Default", "FeralRat_Attack_Melee"},
        {"*GrimVelk_Polearm*", "GrimVelk_Polearm_Attack_Default", "Polearm_MeleeLight"},
        {"*Miniboss_GrimVelk_Polearm*", "GrimVelk_Polearm_Attack_Default", "Polearm_MeleeLight"},
        // The axe tree's ranged key starts the rush; the jump and the throw
        // it chains into are held under keys no tree plays.
        {"*GrimVelk_Axe*", "GrimVelk_Axe_Spin", "Axe_SludgeSpiral"},
        {"*GrimVelk_Axe*", "GrimVelk_Axe_Jump", "Axe_OozeRush"},
        {"*GrimVelk_Axe*", "Axe_Jump", "Axe_Jump"},
        {"*GrimVelk_Axe*", "Axe_Boomeraxe", "Axe_Boomeraxe"},
        {"*Miniboss_GrimVelk_Axe*", "GrimVelk_Axe_Jump", "Axe_OozeRush"},
        {"*Miniboss_GrimVelk_Axe*", "Axe_Jump", "Axe_Jump"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.rat) + " " + c.asked);
        CActor* actor = spawn(c.rat);
        auto* abilities = actor ? findChild<CAbilitySet>(actor) : nullptr;
        ASSERT_NE(abilities, nullptr);
        CAbility* ability = abilities->findAbility(Kiv::Base::hashFnv1a(c.asked));
        ASSERT_NE(ability, nullptr);
        EXPECT_EQ(ability->getId(), Kiv::Base::hashFnv1a(c.answers));
        EXPECT_NE(ability->mTimeline.mpFirst, nullptr);
    }
}

// The axe fighter's rush as its shipped record plays it under the tree's
// ranged key: 13 ahead at 16.25 units a second times the attack-time scale
// f (0.8 s at 1, about 1.14 s at 0.7), the ooze shot riding it until the
// marker, put on for 0.8 s a scaled 0.1 s before the dash, goes: the trail
// ends (0.8 - 0.1 f) 16.25 f along, about 11.4 at 1 and 8.3 at 0.7. The
// record's movement runs on an open floor.
TEST_F(ShippedEnemies, TheAxeFightersRushRunsThirteenAndItsTrailEndsAtTheMarker)
{
    ASSERT_TRUE(mWorld.ready());
    NavigationManager* navigation = NavigationManager::create();
    ASSERT_NE(navigation, nullptr);
    Kiv::Testing::NavMeshBuilder builder;
    builder.addFloor(-30.0f, -30.0f, 30.0f, 30.0f);
    const std::vector<uint8_t> blob = builder.buildBlob();
    ASSERT_EQ(navigation->addNavMesh(0, blob.data(), uint32_t(blob.size())), 0);

    const struct {
        const char* mpName;
        int mAttackSpeedStacks;
        float mScale;
    } cases[] = {
        {"scale 1", 0, 1.0f},
        {"scale 0.7 (three attack-speed stacks)", 3, 0.7f},
    };
    // Frames of 20 ms.
    constexpr uint64_t kStepMs = 20;
    constexpr float kStep = 0.02f;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mpName);
        CActor* fighter = spawnIntoWorld("*GrimVelk_Axe*");
        ASSERT_NE(fighter, nullptr);
        ActionQueue::flush();
        auto* mover = findChild<CMovementControllerAuthoritative>(fighter);
        ASSERT_NE(mover, nullptr);
        mover->setNavMeshSlot(0);
        for (int stack = 0; stack < c.mAttackSpeedStacks; ++stack)
            applyBuff(fighter, "Buff_Increase_AttackSpeed");
        ActionQueue::flush();
        auto* abilities = findChild<CAbilitySet>(fighter);
        CAbility* rush = abilities ? abilities->findAbility(Kiv::Base::hashFnv1a("GrimVelk_Axe_Jump")) : nullptr;
        ASSERT_NE(rush, nullptr);
        ASSERT_EQ(rush->getId(), Kiv::Base::hashFnv1a("Axe_OozeRush"));
        ActionModifyAbilityCharge(ActorReference(fighter), ActionModifyAbilityCharge::kSet, getSlotTag(rush),
                                  ActionModifyAbilityCharge::kNoRounding, false, rush->getMaxCharges())
            .execute(false);
        ActionPlayAbility(ActorReference(fighter), Kiv::Math::Vector3{0.0f, 0.0f, 20.0f}, int32_t(rush->getId()))
            .execute(false);

        const Kiv::Math::Vector3 from = fighter->getPosition();
        const auto along = [&](const Kiv::Math::Vector3& p) { return std::hypot(p.x - from.x, p.z - from.z); };
        float started = -1.0f;
        float arrived = -1.0f;
        float trailEnd = -1.0f;
        for (int frame = 1; frame <= 200; ++frame) {
            Kiv::Gameplay::beginWorldFrame(kStepMs, kStepMs, Kiv::Gameplay::getFrameNumber() + 1, kStep, kStep);
            Kiv::Gameplay::updateWorld();
            Kiv::Gameplay::lateUpdateWorld();
            const float moved = along(fighter->getPosition());
            if (started < 0.0f && moved > 1e-3f)
                started = float(frame) * kStep;
            if (arrived < 0.0f && moved > 13.0f - 1e-3f)
                arrived = float(frame) * kStep;
            if (const CShot* shot = findLiveInstance<CShot>([](const CShot&) { return true; }))
                trailEnd = along(shot->getPosition());
        }
        const Kiv::Math::Vector3 end = fighter->getPosition();
        EXPECT_NEAR(end.x, from.x, 1e-3f);
        EXPECT_NEAR(end.z, from.z + 13.0f, 1e-3f);
        ASSERT_GT(started, 0.0f) << "the fighter never moved";
        ASSERT_GT(arrived, 0.0f) << "the rush fell short";
        const float speed = 16.25f * c.mScale;
        EXPECT_NEAR(arrived - started, 13.0f / speed, 1.5f * kStep);
        ASSERT_GE(trailEnd, 0.0f) << "no ooze shot rode the rush";
        // The shot bursts on its first update after the marker goes: its
        // last place lies within one frame's travel past the marker's end.
        const float marker = (0.8f - 0.1f * c.mScale) * speed;
        EXPECT_GE(trailEnd, marker - 1e-2f);
        EXPECT_LE(trailEnd, marker + speed * kStep + 1e-2f);
        EXPECT_FALSE(rush->isRunning());
    }
}

// The training dummy stands up holding its hit reaction for life, and with
// it the immovable and undying buffs; the reaction the buff queues is one of
// its abilities, built when it spawned.
TEST_F(ShippedEnemies, TheTrainingDummyHoldsItsHitReactionForLife)
{
    ASSERT_TRUE(mWorld.ready());
    CActor* dummy = spawnIntoWorld("*Dummy*");
    ASSERT_NE(dummy, nullptr);
    ActionQueue::flush();
    std::set<std::string> held;
    if (CBuffSet* set = findBuffSet(dummy))
        for (CBuff* buff = set->mpFirst; buff; buff = buff->mpNext)
            if (buff->isActive() && buff->getName())
                held.insert(buff->getName());
    for (const char* buff : {"Buff_Dummy_Hit_Reaction", "Buff_Immovable", "Buff_Undying"})
        EXPECT_TRUE(held.count(buff)) << buff << " is not on the dummy";
    auto* abilities = findChild<CAbilitySet>(dummy);
    CAbility* reaction = abilities ? abilities->findAbility(Kiv::Base::hashFnv1a("Dummy_Hit_Reaction")) : nullptr;
    ASSERT_NE(reaction, nullptr);
    EXPECT_NE(reaction->mTimeline.mpFirst, nullptr);
    const auto* attributes = findChild<CAttributeSet>(dummy);
    ASSERT_NE(attributes, nullptr);
    EXPECT_GT(attributes->getValue(kAttributeHealth), 0.0f);
}

// The breakable shield generator binds the flinch's key to its own shake,
// and carries the Nibbots' hit reaction that queues that key on a hit.
TEST_F(ShippedEnemies, TheShieldGeneratorShakesUnderTheFlinchKey)
{
    ASSERT_TRUE(mWorld.ready());
    const ActorDefinition definition =
        ArchetypeParts::findActorDefinition(Kiv::Base::hashFnv1a("*Nibbots_ShieldGenerator*"));
    ASSERT_TRUE(definition.isValid());
    std::string bound;
    for (uint32_t i = 0; i < definition.abilityCount(); ++i) {
        const auto* entry = definition.ability(i);
        if (entry->mpDefaultKeyName && std::string(entry->mpDefaultKeyName) == "Standard_HitReaction")
            bound = entry->mpName ? entry->mpName : "";
    }
    EXPECT_EQ(bound, "Nibbot_HitReaction_ShieldGenerator");

    CActor* generator = spawnIntoWorld("*Nibbots_ShieldGenerator*");
    ASSERT_NE(generator, nullptr);
    ActionQueue::flush();
    bool reacts = false;
    if (CBuffSet* set = findBuffSet(generator))
        for (CBuff* buff = set->mpFirst; buff; buff = buff->mpNext)
            reacts = reacts || (buff->isActive() && buff->getName() &&
                                std::string(buff->getName()) == "Buff_Standard_HitReaction_Nibbot");
    EXPECT_TRUE(reacts) << "the generator carries no hit reaction";
    auto* abilities = findChild<CAbilitySet>(generator);
    CAbility* shake = abilities ? abilities->findAbility(Kiv::Base::hashFnv1a("Standard_HitReaction")) : nullptr;
    ASSERT_NE(shake, nullptr);
    EXPECT_NE(shake->mTimeline.mpFirst, nullptr) << "the shake built nothing";
}

// The two-boss room's actors stand up as its fight reads them. Each boss
// carries his persistent frame with the first phase's marker: without it his
// tree never raises the injury that ends phase 1, however low he falls. The
// fixed shield generators carry the indestructible set-up, so their spawn
// leaves them intangible for good and no hit of a hero lands on them; they
// are not invulnerable, so the encounter's kill buff, which removes the
// first phase's after the shot, lands. The breakable generator is touchable
// once its spawn is over.
TEST_F(ShippedEnemies, TheTwoBossRoomsActorsStandUpWithTheBuffsTheFightReads)
{
    ASSERT_TRUE(mWorld.ready());
    struct Case {
        const char* mpActor;
        std::vector<const char*> mHeld;
        std::vector<const char*> mNotHeld;
    };
    const Case cases[] = {
        {"*Tazlo*",
         {"Buff_Boss_Tazlo_Persistent", "Buff_Phase1_TWFight", "Buff_Boss", "Buff_Boss_HitReaction_Tazlo",
          "Buff_Boss_Tazlo_Hit_Reaction"},
         {}},
        {"*Wendolvast*",
         {"Buff_Boss_Wendolvast_Persistent", "Buff_Phase1_TWFight", "Buff_Boss_HitReaction_Wendolvast"},
         {}},
        {"*Nibbots_ShieldGenerator_Indestructible*",
         {"Buff_Nibbot_ShieldGenerator_Indestructible", "Buff_Intangibility", "Buff_HidePlaque"},
         {"Buff_Invulnerability"}},
        {"*Nibbots_ShieldGenerator*", {}, {"Buff_Nibbot_ShieldGenerator_Indestructible", "Buff_Intangibility"}},
    };
    std::vector<CActor*> actors;
    for (const Case& c : cases) {
        CActor* actor = spawnIntoWorld(c.mpActor);
        ASSERT_NE(actor, nullptr) << c.mpActor;
        actors.push_back(actor);
    }
    ActionQueue::flush();
    // Past the generators' spawn (1 s) and the breakable one's 2 s of cover.
    runFrames(30);
    for (size_t i = 0; i < actors.size(); ++i) {
        SCOPED_TRACE(cases[i].mpActor);
        std::set<std::string> held;
        if (CBuffSet* set = findBuffSet(actors[i]))
            for (CBuff* buff = set->mpFirst; buff; buff = buff->mpNext)
                if (buff->isActive() && buff->getName())
                    held.insert(buff->getName());
        for (const char* buff : cases[i].mHeld)
            EXPECT_TRUE(held.count(buff)) << buff << " is missing";
        for (const char* buff : cases[i].mNotHeld)
            EXPECT_FALSE(held.count(buff)) << buff << " is held";
    }
    // The fixed generators stand where they were put, their beams burning
    // only what walks into them: they run no tree, since a record's move
    // speed of 0 still walks at the attribute's floor of 1 (a Nibbot tree
    // closes in on the heroes and drags the beams along).
    constexpr size_t kFixed = 2;
    const ActorDefinition fixed = ArchetypeParts::findActorDefinition(Kiv::Base::hashFnv1a(cases[kFixed].mpActor));
    ASSERT_TRUE(fixed.isValid());
    EXPECT_EQ(fixed.behaviorName(), nullptr) << "runs " << fixed.behaviorName();
    EXPECT_EQ(findChild<CBehaviorTreeController>(actors[kFixed]), nullptr) << "has a tree";
    // The encounter's kill buff ends a fixed generator.
    applyBuff(actors[kFixed], "Buff_KillBearerOnApply");
    runFrames(3);
    EXPECT_TRUE(getWorldFlags(actors[kFixed]) & kActorFlagDead) << "the kill buff left the generator standing";
}

// The end of the two-boss fight's first phase plays under the narrative
// pause, whose lock holds every enemy's abilities. The bosses' scenes start
// through that lock, and their fighting abilities do not: without the
// records' mark the bosses never ran to the barricade and the fight stood
// still for good.
TEST_F(ShippedEnemies, TheTwoBossScenesStartUnderTheNarrativeLockAndTheAttacksWait)
{
    ASSERT_TRUE(mWorld.ready());
    const struct {
        const char* mpBoss;
        std::vector<const char*> mScenes;
        const char* mpAttack;
    } cases[] = {
        {"*Tazlo*",
         {"Tazlo_Phase1_End_RunToBarricade", "Tazlo_Phase1_End_BeDumb", "Tazlo_Phase1_End_DepartToFinalRoom"},
         "Tazlo_Attack"},
        {"*Wendolvast*",
         {"Wendolvast_Phase1_End_RunToBarricade", "Wendolvast_Phase1_End_ShootNibbot",
          "Wendolvast_Phase1_End_DepartToFinalRoom"},
         "Boss_Wendolvast_Minigun"},
    };
    std::vector<CActor*> bosses;
    for (const auto& c : cases) {
        CActor* boss = spawnIntoWorld(c.mpBoss);
        ASSERT_NE(boss, nullptr) << c.mpBoss;
        bosses.push_back(boss);
    }
    ActionQueue::flush();
    runFrames(30);
    for (CActor* boss : bosses)
        applyBuff(boss, "Buff_Cinematic_LockActor");
    runFrames(1);
    for (size_t i = 0; i < bosses.size(); ++i) {
        SCOPED_TRACE(cases[i].mpBoss);
        auto* set = findChild<CAbilitySet>(bosses[i]);
        ASSERT_NE(set, nullptr);
        EXPECT_TRUE(set->isBlocked()) << "the pause's lock holds no ability";
        for (const char* scene : cases[i].mScenes) {
            CAbility* ability = set->findAbility(Kiv::Base::hashFnv1a(scene));
            ASSERT_NE(ability, nullptr) << scene;
            EXPECT_TRUE(ability->canActivate(0)) << scene << " waits for the lock";
        }
        CAbility* attack = set->findAbility(Kiv::Base::hashFnv1a(cases[i].mpAttack));
        ASSERT_NE(attack, nullptr) << cases[i].mpAttack;
        EXPECT_FALSE(attack->canActivate(0)) << cases[i].mpAttack << " starts under the lock";
    }
}

// The dual-sword robots stand up with the barrier their reboot watch reads
// and the attack and area values their strikes take; the watch is the buff
// their delegate gives them as they spawn.
TEST_F(ShippedEnemies, TheDualSwordRobotsCarryABarrierAndTheirStrikeValues)
{
    ASSERT_TRUE(mWorld.ready());
    const struct {
        const char* name;
        float barrier, primary, area, special, specialArea;
    } cases[] = {
        {"*Nibbots_Slicer*", 60.0f, 8.0f, 1.6f, 5.0f, 2.0f},
        {"*Miniboss_Nibbots*", 300.0f, 14.0f, 2.4f, 9.0f, 3.0f},
    };
    for (const auto& c : cases) {
        CActor* actor = spawn(c.name);
        auto* attributes = actor ? findChild<CAttributeSet>(actor) : nullptr;
        ASSERT_NE(attributes, nullptr) << c.name;
        EXPECT_EQ(attributes->getValue(kAttributeBarrier), c.barrier) << c.name;
        EXPECT_EQ(attributes->getValue(kAttributeBarrierMax), c.barrier) << c.name;
        EXPECT_EQ(attributes->getValue(kAttributeAttackPrimary), c.primary) << c.name;
        EXPECT_EQ(attributes->getValue(kAttributeAreaPrimary), c.area) << c.name;
        EXPECT_EQ(attributes->getValue(kAttributeAttackSpecial), c.special) << c.name;
        EXPECT_EQ(attributes->getValue(kAttributeAreaSpecial), c.specialArea) << c.name;
        const ActorDefinition definition = ArchetypeParts::findActorDefinition(Kiv::Base::hashFnv1a(c.name));
        const char* watch = definition.record().readText(CActorDelegate::kRecordSpawnBuffB);
        ASSERT_NE(watch, nullptr) << c.name;
        EXPECT_STREQ(watch, "GC_DualSword_RebootWatch") << c.name;
        EXPECT_TRUE(hasBuffDefinition(Kiv::Base::hashFnv1a(watch))) << watch << " has no builder";
        EXPECT_NE(findNamedDefinition(Kiv::Base::hashFnv1a(watch), "*AllBuffs*"), nullptr) << watch;
    }
}

// The buffs an enemy gives itself when it spawns have descriptors, so they
// are put on in a real run.
TEST_F(ShippedEnemies, SpawnBuffsHaveDescriptors)
{
    ASSERT_TRUE(mWorld.ready());
    std::vector<const char*> names(std::begin(kEnemies), std::end(kEnemies));
    names.insert(names.end(), std::begin(BossActors::kAll), std::end(BossActors::kAll));
    names.push_back(ChapterFlow::kPizzaDropperActor);
    for (const char* name : names) {
        const ActorDefinition definition = ArchetypeParts::findActorDefinition(Kiv::Base::hashFnv1a(name));
        const char* buff = definition.record().readText(CActorDelegate::kRecordSpawnBuffA);
        if (!buff)
            continue;
        EXPECT_TRUE(hasBuffDefinition(Kiv::Base::hashFnv1a(buff))) << name << ": " << buff << " has no builder";
        EXPECT_NE(findNamedDefinition(Kiv::Base::hashFnv1a(buff), "*AllBuffs*"), nullptr) << name << ": " << buff;
    }
}

// The markers and the two-boss fight's buffs have shipped descriptors, and
// every shipped enemy whose family has a despawn of its own answers to the
// key the graceful despawn queues.
TEST_F(ShippedEnemies, MarkersHaveDescriptorsAndFamilyDespawnsAnswerTheDespawnKey)
{
    ASSERT_TRUE(mWorld.ready());
    for (const auto& table : {BehaviorMarkers::links(), PatrolMarkers::links(), TWBossfight::links().mBuffs})
        for (const BuffDefinitionRecord& record : table)
            EXPECT_NE(findNamedDefinition(Kiv::Base::hashFnv1a(record.mpName), "*AllBuffs*"), nullptr)
                << record.mpName;
    uint32_t bound = 0;
    for (const char* name : kEnemies) {
        const ActorDefinition definition = ArchetypeParts::findActorDefinition(Kiv::Base::hashFnv1a(name));
        bool hasDespawn = false;
        for (uint32_t i = 0; i < definition.abilityCount(); ++i)
            hasDespawn |= std::string(definition.ability(i)->mpName).rfind("GracefulDespawn_", 0) == 0;
        if (!hasDespawn)
            continue;
        CActor* actor = spawn(name);
        ASSERT_NE(actor, nullptr) << name;
        auto* abilities = findChild<CAbilitySet>(actor);
        EXPECT_TRUE(abilities && abilities->findAbility(Kiv::Base::hashFnv1a(BehaviorMarkers::kDespawnAbility)))
            << name << " holds a despawn that the graceful despawn cannot queue";
        ++bound;
    }
    EXPECT_GT(bound, 0u) << "no shipped family despawn";
}

// Each AB_ApplyBuff of the enemies' abilities, with the buff's name and the
// ability that applies it.
struct AppliedBuff {
    std::string mBuff;
    std::string mAbility;
    const AB_ApplyBuff* mpElement;
};

void collectApplied(const TimelineElement* first, const char* ability, std::vector<AppliedBuff>& out)
{
    for (const TimelineElement* element = first; element; element = element->mpNext) {
        if (const auto* apply = dynamic_cast<const AB_ApplyBuff*>(element);
            apply && apply->mParams.mBuff.kind() == kValueConstant)
            for (const BuffDefinitionRecord* r = getBuffDefinitionList(); r; r = r->mpNext)
                if (r->mpName && Kiv::Base::hashFnv1a(r->mpName) == apply->mParams.mBuff.constant())
                    out.push_back({r->mpName, ability, apply});
        if (const auto* branch = dynamic_cast<const AB_If*>(element)) {
            collectApplied(branch->mParams.mThen.mpFirst, ability, out);
            collectApplied(branch->mParams.mElse.mpFirst, ability, out);
        }
        if (const auto* list = dynamic_cast<const AB_BehaviorList*>(element))
            collectApplied(list->mList.mpFirst, ability, out);
    }
}

std::vector<AppliedBuff> appliedByEnemies(CActor* (*spawn)(const char*))
{
    std::vector<AppliedBuff> out;
    for (const char* name : kEnemies) {
        const ActorDefinition definition = ArchetypeParts::findActorDefinition(Kiv::Base::hashFnv1a(name));
        CActor* actor = spawn(name);
        auto* abilities = actor ? findChild<CAbilitySet>(actor) : nullptr;
        for (uint32_t i = 0; abilities && i < definition.abilityCount(); ++i) {
            const char* ability = definition.ability(i)->mpName;
            if (CAbility* built = ability ? abilities->findAbility(Kiv::Base::hashFnv1a(ability)) : nullptr)
                collectApplied(built->mTimeline.mpFirst, ability, out);
        }
    }
    return out;
}

// A buff an ability holds only while it runs (applied with the
// remove-at-end option) loses the stacks it was given when the ability
// ends. Its descriptor must end it at zero stacks: a buff left on at no
// stacks still counts as held, and the trees that test for it (a robot's
// reboot marker, for one) would see it for good.
TEST_F(ShippedEnemies, BuffsHeldWhileAnAbilityRunsEndWithIt)
{
    ASSERT_TRUE(mWorld.ready());
    bool sawReboot = false;
    for (const AppliedBuff& applied : appliedByEnemies(&spawn)) {
        if (!applied.mpElement->mParams.mbTrackApplied)
            continue;
        SCOPED_TRACE(applied.mBuff + " held by " + applied.mAbility);
        sawReboot = sawReboot || applied.mBuff == "GC_DualSword_Rebooting";
        const auto* descriptor = static_cast<const BuffDescriptor*>(
            findNamedDefinition(Kiv::Base::hashFnv1a(applied.mBuff.c_str()), "*AllBuffs*"));
        ASSERT_NE(descriptor, nullptr) << "no descriptor";
        EXPECT_NE(descriptor->mbRemoveAtZero, 0) << "stays on at no stacks";
    }
    EXPECT_TRUE(sawReboot);
}

// "Buff_Engaged" has no duration of its own, and the trees hold back an
// enemy's next attack while it carries it: an attack that puts it on for
// its own duration must hold it, so it goes when the attack ends or is cut
// short.
TEST_F(ShippedEnemies, AnAttackThatEngagesItsOwnerHoldsTheBuff)
{
    ASSERT_TRUE(mWorld.ready());
    uint32_t seen = 0;
    for (const AppliedBuff& applied : appliedByEnemies(&spawn)) {
        const ApplyBuffParams& p = applied.mpElement->mParams;
        if (applied.mBuff != "Buff_Engaged" || p.mTarget != kTargetsOwner)
            continue;
        if (p.mDuration.kind() != kValueConstant || ValueWord{p.mDuration.constant(), 0}.asFloat() >= 0.0f)
            continue;
        ++seen;
        EXPECT_NE(p.mbTrackApplied, 0) << applied.mAbility << " leaves Buff_Engaged on";
    }
    EXPECT_GT(seen, 0u);
}

// The boss room's pizza dropper spawns the way the room spawns it.
TEST_F(ShippedEnemies, ThePizzaDropperSpawnsAsTheBossRoomSpawnsIt)
{
    ASSERT_TRUE(mWorld.ready());
    ArchetypeRegistry* registry = getArchetypeRegistry();
    ASSERT_NE(registry, nullptr);
    const ActorSpawnParams params{{0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 1.0f},
                                  Kiv::Base::hashFnv1a(ChapterFlow::kPizzaDropperActor)};
    EXPECT_NE(registry->spawn(ChapterFlow::kPizzaSpawnValue, &params, nullptr), nullptr);
}

TEST_F(ShippedEnemies, TheDefaultBotPersonalityIsShipped)
{
    ASSERT_TRUE(mWorld.ready());
    const BotPersonality* neutral = findBotPersonality(DidoBotStrategy::kDefaultPersonality);
    ASSERT_NE(neutral, nullptr);
    EXPECT_GT(Personality::engageRange(neutral), 0.0f);
    EXPECT_LT(Personality::preferredDistanceMin(neutral), Personality::preferredDistanceMax(neutral));
}

// Morthane's record carries his frame: the persistent buff and his hit
// feedback as spawn buffs (both with builders and descriptors), his spawn,
// death, hit reaction, taunt and arena spawn, and the meditation and the
// leaps bound by the key of their name, which is how the queues of his
// abilities and of his encounter find them.
TEST_F(ShippedEnemies, MorthanesRecordCarriesHisFrameAndTheKeysHisQueuesUse)
{
    ASSERT_TRUE(mWorld.ready());
    const ActorDefinition morthane = ArchetypeParts::findActorDefinition(Kiv::Base::hashFnv1a(BossActors::kMorthane));
    ASSERT_TRUE(morthane.isValid());
    for (const uint32_t field : {CActorDelegate::kRecordSpawnBuffA, CActorDelegate::kRecordSpawnBuffB}) {
        const char* buff = morthane.record().readText(field);
        ASSERT_NE(buff, nullptr);
        EXPECT_TRUE(hasBuffDefinition(Kiv::Base::hashFnv1a(buff))) << buff;
        EXPECT_NE(findNamedDefinition(Kiv::Base::hashFnv1a(buff), "*AllBuffs*"), nullptr) << buff;
    }
    std::map<std::string, std::string> keys;
    for (uint32_t i = 0; i < morthane.abilityCount(); ++i)
        if (const Kiv::Gameplay::AbilityDefinition* ability = morthane.ability(i))
            keys[ability->mpName ? ability->mpName : ""] = ability->mpDefaultKeyName ? ability->mpDefaultKeyName : "";
    for (const char* frame : {"Boss_Morthane_Spawn", "Boss_Morthane_Death", "Boss_Morthane_Hit_Reaction",
                              "Boss_Morthane_Taunt", "Boss_Morthane_Arena_Spawn"})
        EXPECT_EQ(keys.count(frame), 1u) << frame;
    for (const char* queued : {"Boss_Morthane_Meditate", "Morthane_Leap_Attack", "Morthane_Leap_Attack_Phase3"}) {
        ASSERT_EQ(keys.count(queued), 1u) << queued;
        EXPECT_EQ(Kiv::Base::hashFnv1a(keys[queued].c_str()), Kiv::Base::hashFnv1a(queued)) << queued;
    }
}

// The mech's and the wraiths' kits aim from named locators of their
// actors: each actor spawned from its shipped record carries them, and the
// ones the kits fire or strike ahead from stand ahead of it.
TEST_F(ShippedEnemies, TheMechAndTheWraithsCarryTheLocatorsTheirKitsAimFrom)
{
    ASSERT_TRUE(mWorld.ready());
    struct Case {
        const char* actor;
        std::vector<const char*> locators;
        std::vector<const char*> ahead;
    };
    const Case cases[] = {
        {"*GrimVelkMech*",
         {"CenterBody", "CenterGround", "ShotgunBlastLocator", "ShotgunBlastLocator_3rdHit",
          "ShotgunBlastLocator_Effects", "BoomBeamLocator", "LaserSlamPunchLocator", "BurnoutLocator_Effects",
          "Shot_Default"},
         {"ShotgunBlastLocator", "ShotgunBlastLocator_3rdHit", "BoomBeamLocator", "LaserSlamPunchLocator",
          "Shot_Default"}},
        {"*AstralWraith*", {"Shot_Muzzle", "Teleport_Position"}, {"Shot_Muzzle"}},
        {"*Miniboss_AstralWraith*", {"Shot_Muzzle", "Teleport_Position"}, {"Shot_Muzzle"}},
        {"*AstralHeavyExplosionActor_Fire*", {"LaserSlamPunchLocator"}, {}},
        {"*AstralHeavyExplosionActor_Lightning*", {"LaserSlamPunchLocator"}, {}},
        {"*AstralHeavyExplosionActor_Water*", {"LaserSlamPunchLocator"}, {}},
        {"*AstralHeavyExplosionActor_Ooze*", {"LaserSlamPunchLocator"}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.actor);
        CActor* actor = spawn(c.actor);
        ASSERT_NE(actor, nullptr);
        const CLocatorSet* locators = findChild<CLocatorSet>(actor);
        ASSERT_NE(locators, nullptr);
        for (const char* name : c.locators) {
            Kiv::Math::Vector3 at{};
            EXPECT_TRUE(locators->getPosition(Kiv::Base::hashFnv1a(name), at, true)) << name;
        }
        for (const char* name : c.ahead) {
            Kiv::Math::Vector3 at{};
            ASSERT_TRUE(locators->getPosition(Kiv::Base::hashFnv1a(name), at, true)) << name;
            EXPECT_GT(at.z, 0.0f) << name << " stands ahead";
        }
        Kiv::Math::Vector3 none{};
        EXPECT_FALSE(locators->getPosition(Kiv::Base::hashFnv1a("NoSuchLocator"), none, true));
    }
}

// The two-boss fight's and Zorva's records: every ability they list has a
// builder of its own in the bosses' units, the deaths and the hit reaction
// sit under the keys the death and hit paths queue, the fight's scenes that
// its level logic queues are listed, and the area records and buffs their
// kits apply by name resolve.
TEST_F(ShippedEnemies, TheTwoBossAndZorvaRecordsListBuiltAbilitiesUnderTheirKeys)
{
    ASSERT_TRUE(mWorld.ready());
    std::map<std::string, bool> built; // name: built by a builder of its own
    for (const auto table : {Tazlo::links().mAbilities, Wendolvast::links().mAbilities,
                             TWBossfight::links().mAbilities, Zorva::links().mAbilities})
        for (const Kiv::Gameplay::AbilityDefinitionRecord& record : table)
            built[record.mpName] = record.mpBuilder && record.mpBuilder != &unscriptedAbilityThunk;
    const struct {
        const char* mpBoss;
        const char* mpDeath;
        const char* mpHitReaction; // null: none under the key
        std::vector<const char*> mQueued;
    } cases[] = {
        {BossActors::kTazlo,
         "Boss_Tazlo_Death",
         "Boss_Tazlo_Hit_Reaction",
         {"Tazlo_Stunned", "Tazlo_Phase1_End_RunToBarricade", "Tazlo_Phase1_End_BeDumb",
          "Tazlo_Phase1_End_DepartToFinalRoom", "Tazlo_ChaseHit", "Tazlo_AttackFinisher"}},
        {BossActors::kWendolvast,
         "Boss_Wendolvast_Death",
         nullptr,
         {"Wendolvast_Stunned", "Wendolvast_Phase1_End_RunToBarricade", "Wendolvast_Phase1_End_ShootNibbot",
          "Wendolvast_Phase1_End_DepartToFinalRoom"}},
        {BossActors::kZorva,
         "Boss_Zorva_Death",
         nullptr,
         {"Zorva_Enrage", "Zorva_Enrage_Kunai", "Zorva_Enrage_HardMode", "Zorva_Attack_AOE_HardMode",
          "Zorva_Attack_Uppercut_HardMode", "Zorva_FlameWall"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mpBoss);
        const ActorDefinition boss = ArchetypeParts::findActorDefinition(Kiv::Base::hashFnv1a(c.mpBoss));
        ASSERT_TRUE(boss.isValid());
        std::map<std::string, std::string> keys;
        for (uint32_t i = 0; i < boss.abilityCount(); ++i) {
            const Kiv::Gameplay::AbilityDefinition* ability = boss.ability(i);
            ASSERT_NE(ability, nullptr);
            const std::string name = ability->mpName ? ability->mpName : "";
            EXPECT_TRUE(built[name]) << name << " has no builder of its own";
            keys[name] = ability->mpDefaultKeyName ? ability->mpDefaultKeyName : "";
        }
        EXPECT_EQ(keys[c.mpDeath], "DeathAbility");
        if (c.mpHitReaction) {
            EXPECT_EQ(keys[c.mpHitReaction], "Standard_HitReaction");
        }
        for (const char* queued : c.mQueued)
            EXPECT_EQ(keys.count(queued), 1u) << queued << " is queued on the boss but not listed";
    }
    const Kiv::Gameplay::DefinitionPools* pools = Kiv::Gameplay::getDefinitionPools();
    ASSERT_NE(pools, nullptr);
    for (const char* area : {"*AOE_Oil_Zone_Default*", "*AOE_Flame_Strike_Tazlo*", "*AOE_Flame_Zone_Zorva*",
                             "*AOE_ShadowFlame_Zone_Expanding*", "*AOE_Flame_Strike_Zorva*", "*AOE_Flame_Wall_Zorva*",
                             "*AOE_Flame_Wall_Zorva_Enraged*", "*AOE_ShadowFlame_Wall_Shrinking_Zorva*",
                             "*AOE_Quellsyn_Mortar_Zone_Expanding*"})
        EXPECT_NE(pools->find(0, Kiv::Base::hashFnv1a(area), nullptr), nullptr) << area;
    std::vector<const char*> buffs;
    for (const auto table : {Tazlo::links().mBuffs, Wendolvast::links().mBuffs, TWBossfight::links().mBuffs,
                             Zorva::links().mBuffs, Zorva::links().mLastBuffs})
        for (const Kiv::Gameplay::BuffDefinitionRecord& record : table)
            buffs.push_back(record.mpName);
    for (const char* buff : {"Buff_Boss_Narrative_TeleportOut", "SlowTrap_Debuff_Buff", "Buff_Wendolvast_Trigger_Damage"})
        buffs.push_back(buff);
    for (const char* buff : buffs)
        EXPECT_NE(findNamedDefinition(Kiv::Base::hashFnv1a(buff), "*AllBuffs*"), nullptr) << buff;
}

} // namespace
} // namespace Kiv::Solvane
