/*
 * Builds the logic of arena encounters as callbacks and step lists that run later in play. Start
 * callbacks raise events, the nodes listening for them spawn and track enemies, and a completion
 * rule raises ArenaEvent_EncounterComplete, which levels up the heroes and clears the arena.
 * Profile names, random profiles and the manager's modifiers are settled during the build, while
 * spawn places and weather are read when their steps run. Two of the logic's own variables, the
 * sets expected and the sets started, link the spawning functions to addAllSetsCompletion.
 */
#include "Common/Behaviors/LevelLogic/ArenaEncounter.h"

#include "Common/Behaviors/LevelLogic/ArenaFlowSteps.h"
#include "Common/Behaviors/LevelLogic/EncounterHelpers.h"
#include "Common/Behaviors/LevelLogic/LevelLogic_RogueRoomRegistry.h"
#include "Common/Behaviors/ValueConditions.h"
#include "Common/Blocks/AreaEffects.h"
#include "Common/Components/CArenaManager.h"
#include "Common/DesignData/ArenaRecords.h"
#include "Common/DesignData/DesignRecord.h"
#include "Common/DesignData/DesignTypeRegistration.h"
#include "Common/Helpers/GameRandom.h"
#include "Common/Statics/LevelVariableKeys.h"
#include "KivBase/Log/Log.h"
#include "KivGameplay/Common/Blocks/BlockRegistries.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/CLevel.h"
#include "KivGameplay/Common/Components/CLevelLogic.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/GameplayBehaviors/ConditionBehaviors.h"
#include "KivGameplay/Common/GameplayBehaviors/DelayBlocks.h"
#include "KivGameplay/Common/GameplayBehaviors/FlyoutText.h"
#include "KivGameplay/Common/GameplayBehaviors/GameplayBehavior_Debugging.h"
#include "KivGameplay/Common/GameplayBehaviors/ModifyVariableBlocks.h"
#include "KivGameplay/Common/GameplayBehaviors/SelectActors.h"
#include "KivGameplay/Common/GameplayBehaviors/SelectionBlocks.h"
#include "KivGameplay/Common/GameplayBehaviors/SpawnParams.h"
#include "KivGameplay/Common/LevelLogic/LevelLogicCallbacks.h"
#include "KivGameplay/Common/World/ActorQuery.h"

#include <algorithm>
#include <cstring>

namespace Kiv::Solvane::ArenaEncounter {

namespace G = Kiv::Gameplay;
using ArenaFlowSteps::Block;
using ArenaFlowSteps::StepList;
using RogueSteps::append;
using RogueSteps::customNode;

namespace {

constexpr uint32_t kLB_SpawnActor = hashFnv1a("LB_SpawnActor");
constexpr uint32_t kLB_Trace = 0x350a775d;
constexpr uint32_t kLB_SelectActorsFromFilter = 0xf0d90b48;
// Set on the encounter's own variables once it is won.
constexpr uint32_t kEncounterWon = hashFnv1a("kScriptVar_Arena_EncounterWon");

constexpr uint32_t kHex002 = hashFnv1a("Buff_Hex_002");
constexpr const char* kRatProfile = "*Profile_Rats_Feral*";
constexpr const char* kAllyProfile = "*Profile_Nibbots_MiniMine*";

// A key that stands for one of three profiles. Each entry of a set draws its own replacement,
// while a timed spawner draws once and spawns that profile on all its ticks.
struct RandomGroup {
    uint32_t mKey;
    uint32_t mReplacements[3];
};
// Filled at static initialisation.
const RandomGroup kRandomGroups[] = {
    {0xb3e3fd97, {0x3e97c4fe, 0x63b12044, 0x4f9671d7}}, // Profile_AstralWraith_Caster1
    {0xb4e3ff2a, {0xe09f7fc9, 0xfdae411b, 0x6598d310}}, // Profile_AstralWraith_Caster2
    {0x6db6c714, {0x45b63603, 0xf6834b5d, 0xb1ad63aa}}, // Profile_AstralWraith_CloseCombat
    {0x65086e83, {0x275282e2, 0x7253759c, 0xf4db2dfb}}, // Profile_AstralWraith_Elite
};

Block* create(uint32_t hash, const char* name, const void* params)
{
    return G::LevelLogicBlockRegistry::create(hash, name, params);
}

// Adds to a variable of the logic itself, not of the level, so the set counters of two logics stay
// apart. The sums are right only if addAllSetsCompletion has reset them first.
Block* addOwnInt(uint32_t key, int32_t value)
{
    G::ModifyVariableParams params(key);
    params.targetOwn().add(G::makeIntValue(value));
    return create(G::LB_ModifyInt::kHash, "LB_ModifyInt", &params);
}

G::TypedValue32 constant(uint32_t value) { return G::makeIntValue(static_cast<int32_t>(value)); }

G::ApplyBuffParams applyValues(uint32_t buff, float f0, float f1, float f2, int32_t i3, int32_t i4, uint32_t w5,
                               uint32_t w6)
{
    G::ApplyBuffParams params = RogueSteps::applyDefaults(buff);
    params.mFloatParam1 = G::makeFloatValue(f0);
    params.mFloatParam2 = G::makeFloatValue(f1);
    params.mFloatParam3 = G::makeFloatValue(f2);
    params.mIntParam1 = G::makeIntValue(i3);
    params.mIntParam2 = G::makeIntValue(i4);
    params.mIntParam3 = constant(w5);
    params.mIntParam4 = constant(w6);
    return params;
}

// The buffs every arena spawn gets.
void appendSpawnBuffs(StepList& steps, int32_t eliteness, uint32_t profileHash)
{
    // These steps name no target and work on the actor just spawned, so they have to follow the
    // spawn step in the list. The profile hash travels along as an integer parameter of the
    // scaling buff.
    steps << ArenaFlowSteps::applyNamed("Buff_ActorScaling_Arena")
          << ArenaFlowSteps::applyNamed("Buff_BackupTeleport_Arena_Control")
          << ArenaFlowSteps::applyNamed("Buff_SpawnedActor_Standard")
          << ArenaFlowSteps::apply(
                 applyValues(hashFnv1a("Buff_ActorScaling_Base"), 0.0f, 1.0f, 1.0f, 1, eliteness, profileHash, 0));
}

// Handed over as a callback, so the weather is drawn when the start step runs. The lightning roll,
// by contrast, is made during the build.
G::ValueWord weatherRoll() { return G::ValueWord::ofInt(weatherFor(GameRandom::draw() % 6)); }

Kiv::Math::Vector3 levelVector(uint32_t key)
{
    Kiv::Math::Vector3 position{0.0f, 0.0f, 0.0f};
    G::CLevel* level = G::CLevel::findLive();
    const void* stored = level ? level->mVariables.find(key, false) : nullptr;
    // The variable must hold at least the three floats of a Vector3, as that many bytes are copied
    // without a check of its type. A missing level or variable leaves the origin.
    if (stored)
        std::memcpy(&position, stored, sizeof position);
    return position;
}

void hex002Bearers(G::BlockContextRef, G::ActorQuery& query)
{
    query.setRequireStateFlag0(true);
    query.addRequiredBuff(kHex002, false);
}

// The payload's instigator is its target.
void targetIsInstigator(const G::BlockContextRef&, G::CActor* target, uint64_t& source)
{
    if (target)
        source = G::getWorldId(target);
}

uint32_t doNothing(G::LevelLogicRunContext&) { return 1; }

// Shared by enemy and ally spawns, which differ in team, position callback and arena set. The
// actor's name is fixed during the build but the position is asked for at the spawn, so the level
// variable need only be set by then. An unknown profile gives an empty list.
BlockList spawnAtPosition(uint32_t profileHash, uint32_t setName, int32_t eliteness, uint32_t extraBuff,
                          Kiv::Math::Vector3 (*position)(), int32_t team, uint32_t arenaSet)
{
    StepList steps;
    const char* actor = profileActorName(profileHash);
    if (!actor)
        return steps.take();
    G::LevelSpawnActorParams spawn;
    spawn.setActor(kEnemyArchetype, actor);
    G::TypedVec3 at;
    at.setCallback(position);
    spawn.setPosition(at);
    spawn.setTeam(G::makeIntValue(team));
    spawn.projectOnNavMesh(2.5f);
    spawn.addToActorSet();
    steps << create(kLB_SpawnActor, "LB_SpawnActor", &spawn);
    // A set name of 0 means no set of its own; the actor is still tracked in the arena set below,
    // which the completion cleanup selects.
    if (setName != 0)
        steps << EncounterSteps::trackSelected(setName);
    if (extraBuff != 0)
        steps << ArenaFlowSteps::apply(RogueSteps::applyDefaults(extraBuff));
    steps << EncounterSteps::trackSelected(arenaSet);
    appendSpawnBuffs(steps, eliteness, profileHash);
    return steps.take();
}

// The arena manager's modifiers and stage sum, read while building; 0 and a
// Warning without a manager.
struct ManagerReading {
    float mDamage = 0.0f;
    float mHealth = 0.0f;
    float mMoveSpeed = 0.0f;
    int32_t mStages = 0;
};
ManagerReading readManager()
{
    ManagerReading reading;
    const CArenaManager* arena = findArenaManager();
    if (!arena) {
        KIV_LOG(Kiv::Base::kLogWarning, "[ArenaLL] Arena encounter without an arena manager: modifiers 0");
        return reading;
    }
    reading.mDamage = arena->getDamageModifier();
    reading.mHealth = arena->getHealthModifier();
    reading.mMoveSpeed = arena->getMovementSpeedModifier();
    reading.mStages = static_cast<int32_t>(arena->getStagesEntered());
    return reading;
}

void addSet(G::CLevelLogic* logic, uint32_t startEvent, const SetEntry* entries, int32_t entryCount, uint32_t setName,
            bool isBoss, const G::ApplyBuffParams* memberBuff)
{
    // A set counts once, however many members it has: once as expected when the totals are
    // gathered, and once as started when its start event comes. Entries skipped for want of a
    // profile do not alter either figure, so the two still meet.
    append(customNode(logic, ArenaEvent_UpdateEnemySetCount), addOwnInt(kScriptVar_Arena_EnemySetsTotal, 1));
    append(customNode(logic, startEvent), addOwnInt(kScriptVar_Arena_EnemySetsSpawned, 1));
    for (int32_t i = 0; entries && i < entryCount; ++i) {
        const uint32_t profile =
            isRandomKey(entries[i].mProfile) ? resolveRandomKey(entries[i].mProfile, GameRandom::draw())
                                             : entries[i].mProfile;
        const char* name = profileActorName(profile);
        if (!name)
            continue;
        // Each member gets its own node for the same event, so the random delays run side by side.
        // On one shared node they would add up.
        auto* member = customNode(logic, startEvent);
        append(member, RogueSteps::behaviorList(makeSetMemberSpawn(name, profile, setName, entries[i].mEliteness, isBoss)));
        // Follows the spawn on the same node, so the modifier lands on the member that has just
        // appeared.
        if (memberBuff)
            append(member, ArenaFlowSteps::apply(*memberBuff));
    }
}

} // namespace

// The limit is inclusive and the caller rolls 0 to 100: a chance of 25 would be met by the 26
// rolls from 0 to 25, out of 101.
bool lightningFor(int roll) { return roll <= kLightningChance; }

int32_t weatherFor(int roll)
{
    // Rolls 0, 1 and 2 give weathers 1, 3 and 2, and rolls 3 to 5 give 0, so half of the six rolls
    // end at 0. A roll outside the table also gives 0.
    static constexpr int32_t kWeather[] = {1, 3, 2, 0, 0, 0};
    return roll >= 0 && roll < 6 ? kWeather[roll] : 0;
}

// Callers ask this first so that a random number is drawn only for a key. resolveRandomKey would
// hand back any other profile unchanged, but the draw would already be spent.
bool isRandomKey(uint32_t profile)
{
    return std::any_of(std::begin(kRandomGroups), std::end(kRandomGroups),
                       [profile](const RandomGroup& group) { return group.mKey == profile; });
}

uint32_t resolveRandomKey(uint32_t profile, int draw)
{
    for (const RandomGroup& group : kRandomGroups)
        if (group.mKey == profile)
            return group.mReplacements[static_cast<uint32_t>(draw) % 3];
    return profile;
}

// Gives null, with a Warning, for an unknown profile as well as for a record whose name is absent
// or empty. Callers then leave out the spawn and carry on.
const char* profileActorName(uint32_t profile)
{
    const DesignRecord record = ArenaRecords::find(profile, DesignTypes::gActorScalingProfile);
    const char* name = record.isValid() ? record.readText(ActorScalingProfileLayout::kActorName) : nullptr;
    if (!name || !*name) {
        KIV_LOG(Kiv::Base::kLogWarning, "[ArenaLL] No actor scaling profile %08x: entry skipped", profile);
        return nullptr;
    }
    return name;
}

Kiv::Math::Vector3 enemySpawnLocation() { return levelVector(kScriptVar_Arena_EnemySpawnLocation); }
Kiv::Math::Vector3 allySpawnLocation() { return levelVector(kScriptVar_Arena_AllySpawnLocation); }

BlockList makeEnemySpawn(uint32_t profileHash, uint32_t setName, int32_t eliteness, uint32_t extraBuff)
{
    return spawnAtPosition(profileHash, setName, eliteness, extraBuff, &enemySpawnLocation, 0, ArenaActorSet_Enemy);
}

BlockList makeAllySpawn(uint32_t profileHash, uint32_t setName, int32_t eliteness, uint32_t extraBuff)
{
    return spawnAtPosition(profileHash, setName, eliteness, extraBuff, &allySpawnLocation, 1, ArenaActorSet_Ally);
}

BlockList makeSetMemberSpawn(const char* profileName, uint32_t profileHash, uint32_t setName, int32_t eliteness,
                             bool isBoss)
{
    StepList steps;
    G::DelayParams wait;
    // Spreads the members of a set over two seconds. The check in addAllSetsCompletion waits just
    // as long before it counts the living, so raise that wait if this range grows.
    wait.setRange(0.0f, 2.0f);
    steps << create(G::LB_Delay::kHash, "LB_Delay", &wait);
    G::LevelSpawnActorParams spawn;
    spawn.setActor(kEnemyArchetype, profileName);
    // The group name is a callback, so the group is chosen when the spawn step runs and not during
    // the build.
    spawn.spawnAtLocatorGroupCount(ArenaFlowSteps::callbackValue(&arenaSpawnGroupName), G::makeIntValue(1), false);
    spawn.setTeam(G::makeIntValue(0));
    spawn.projectOnNavMesh(2.5f);
    spawn.addToActorSet();
    steps << create(kLB_SpawnActor, "LB_SpawnActor", &spawn);
    if (setName != 0)
        steps << EncounterSteps::trackSelected(setName);
    steps << EncounterSteps::trackSelected(ArenaActorSet_Enemy);
    appendSpawnBuffs(steps, eliteness, profileHash);
    // The boss steps come after the spawn buffs and work on the same actor; the Undying buff is
    // given 4.5 as its extra argument, and the health set-up closes the list.
    if (isBoss)
        steps << ArenaFlowSteps::applyNamed("Buff_HidePlaque") << ArenaFlowSteps::applyNamed("Buff_Boss")
              << ArenaFlowSteps::applyNamed("Buff_Undying", 4.5f) << EncounterSteps::setupBossHealth();
    return steps.take();
}

void addCompletionCleanup(G::CLevelLogic* logic)
{
    auto* done = customNode(logic, ArenaEvent_EncounterComplete);
    // The two selections add up, so the despawn buff reaches enemies and allies alike. Destroying
    // the logic must stay last, since these steps belong to it.
    append(done, EncounterSteps::selectTracked(ArenaActorSet_Enemy));
    append(done, EncounterSteps::selectTracked(ArenaActorSet_Ally));
    append(done, ArenaFlowSteps::applyNamed("Buff_GracefulDespawn"));
    append(done, RogueSteps::clearSelection());
    append(done, RogueSteps::destroyThis());
}

// Call it once per logic: a second call would add another start callback, another level-up on the
// win and another strike timer.
void addCommonLogic(G::CLevelLogic* logic)
{
    if (!logic)
        return;
    // Lightning, rolled once per build.
    if (lightningFor(GameRandom::draw() % 101)) {
        // One successful roll schedules both strikes, the far one and the near one. They share the
        // spec and differ in buff name and in the last argument, 2.5 against 1.5.
        for (const bool far : {true, false}) {
            AreaEffectSpec spec{};
            spec.mpAoe = "*AOE_Lightning_Strike_Default*";
            spec.mSize = 2.5f;
            spec.mActiveTime = 4.0f;
            spec.mLeadTime = 1.1f;
            spec.mDamage = 8.0f;
            spec.mRadius = -1.0f;
            spec.mPlacementRadius = 0.0f;
            spec.mPreSpawnDelay = 1.0f;
            spec.mpBuffName = far ? "Buff_AOE_Lightning_SpawnBeneathBearer_Neutral_Jitter_BearerFar"
                                  : "Buff_AOE_Lightning_SpawnBeneathBearer_Neutral_Jitter_BearerNear_LowChance";
            spec.mbTeamFromBearer = 1;
            spec.mTeam = -1;
            AreaEffects::scheduleSpawnBeneathTracked(logic, &spec, kTrackedPlayersSet, false, true, far ? 2.5f : 1.5f);
        }
    }

    // Start: weather, enemy modifiers, the heroes' level topped up.
    const ManagerReading reading = readManager();
    auto* start = G::createCallback<G::LevelLogicCallback_Start>(logic);
    {
        G::TypedValue32 weather;
        weather.setCallback(&weatherRoll);
        G::ModifyVariableParams params(kRogueVar_CurrentRoomWeather);
        params.targetLevel().set(weather);
        append(start, create(G::LB_ModifyInt::kHash, "LB_ModifyInt", &params));
    }
    append(start, EncounterSteps::setLevelFloat(kArenaVar_EnemyMod_Damage, reading.mDamage));
    append(start, EncounterSteps::setLevelFloat(kArenaVar_EnemyMod_Health, reading.mHealth));
    append(start, EncounterSteps::setLevelFloat(kArenaVar_EnemyMod_Movespeed, reading.mMoveSpeed));
    {
        G::TraceParams params("[ARENA] Logic Name");
        params.mLogLevel = Kiv::Base::kLogInfo;
        params.mbEnabled = 1;
        params.setIdValue(constant(G::getSlotTag(logic)));
        append(start, create(kLB_Trace, "LB_Trace", &params));
    }
    append(start, ArenaFlowSteps::selectHeroesAll());
    G::ApplyBuffParams level = RogueSteps::applyDefaults(hashFnv1a("Buff_Arena_PlayerLevel_Invisible"));
    // The level is one less than the stages entered: 4 stages give 3 stacks. The clamp keeps 0
    // stages, also the reading without a manager, from giving -1. The figure is a total and not an
    // increment, hence mbAddStacks is 0.
    level.mStacks = G::makeIntValue(std::max(reading.mStages - 1, 0));
    level.mbAddStacks = 0;
    append(start, ArenaFlowSteps::apply(level));

    // The level-up on the win.
    auto* won = customNode(logic, ArenaEvent_EncounterComplete);
    append(won, ArenaFlowSteps::selectHeroesAll());
    G::FlyoutTextParams flyout;
    flyout.setKind(14);
    flyout.mbLocalPlayerOnly = 1;
    append(won, create(G::LB_ShowFlyoutText::kHash, "LB_ShowFlyoutText", &flyout));
    append(won, ArenaFlowSteps::applyNamed("Buff_Arena_PlayerLevel_Invisible"));
    append(won, ArenaFlowSteps::applyNamed("Buff_Arena_PlayerLevel"));

    // The strike hex's payload every 6 s, to at most two bearers.
    if (auto* feed = G::createCallback<G::LevelLogicCallback_Timer>(logic, G::makeFloatValue(6.0f), 0u, 0u, false)) {
        // With three or more bearers the random order decides which two are hit this time, so the
        // strikes do not settle on the same pair.
        G::SelectActorsParams select;
        select.setCircleFilter(&hex002Bearers, 0);
        select.setMaxCount(2);
        select.setRandomOrder();
        append(feed, create(kLB_SelectActorsFromFilter, "LB_SelectActorsFromFilter", &select));
        G::ApplyBuffParams payload = RogueSteps::applyDefaults(hashFnv1a("Buff_Hex_002_Payload"));
        payload.mDuration = G::makeFloatValue(1.0f);
        payload.mpfnAdjustSource = &targetIsInstigator;
        append(feed, ArenaFlowSteps::apply(payload));
    }

    // The rat hex and the ally flex.
    auto* rats = customNode(logic, ArenaEvent_HexRatSpawn);
    // The lists are made now, so a missing profile is logged during the build even if the event
    // never comes. One event brings two rats, each with the lockout buff, or three allies without
    // an extra buff.
    for (int i = 0; i < 2; ++i)
        append(rats, RogueSteps::behaviorList(makeEnemySpawn(hashFnv1a(kRatProfile), 0, 0, hashFnv1a("Buff_Hex_005_Lockout"))));
    auto* allies = customNode(logic, ArenaEvent_AllySpawn);
    for (int i = 0; i < 3; ++i)
        append(allies, RogueSteps::behaviorList(makeAllySpawn(hashFnv1a(kAllyProfile), 0, 0, 0)));
}

void addEnemySet(G::CLevelLogic* logic, uint32_t startEvent, const SetEntry* entries, int32_t entryCount,
                 uint32_t setName)
{
    addSet(logic, startEvent, entries, entryCount, setName, false, nullptr);
}

void addBossSet(G::CLevelLogic* logic, uint32_t startEvent, const SetEntry* entries, int32_t entryCount,
                uint32_t setName)
{
    addSet(logic, startEvent, entries, entryCount, setName, true, nullptr);
}

void addMinibossSet(G::CLevelLogic* logic, uint32_t startEvent, const SetEntry* entries, int32_t entryCount,
                    uint32_t setName, float damageFactor, float healthFactor)
{
    // The factors take the first two float parameters of the buff, damage before health. Every
    // member spawned from the entries gets it, not just one leader.
    const G::ApplyBuffParams mod =
        applyValues(hashFnv1a("Buff_Arena_Miniboss_Mod"), damageFactor, healthFactor, 0.0f, 0, 0, 0, 0);
    addSet(logic, startEvent, entries, entryCount, setName, false, &mod);
}

// Each spawn counts as a set of its own: the expected total grows by count at once and the started
// total by one per tick. With a count of 8 and an interval of 1 s the end event comes 9 s after
// the start. Ticks are counted even when the profile has no name, so the totals still meet and the
// stage is not held up.
void addTimedSpawner(G::CLevelLogic* logic, uint32_t startEvent, uint32_t endEvent, int32_t count,
                     uint32_t profileHash, uint32_t setName, int32_t eliteness, float interval)
{
    const uint32_t profile = isRandomKey(profileHash) ? resolveRandomKey(profileHash, GameRandom::draw()) : profileHash;
    const char* name = profileActorName(profile);
    append(customNode(logic, ArenaEvent_UpdateEnemySetCount), addOwnInt(kScriptVar_Arena_EnemySetsTotal, count));
    auto* begin = customNode(logic, startEvent);
    append(begin, RogueSteps::delay(static_cast<float>(count + 1) * interval));
    append(begin, RogueSteps::raise(endEvent, true));
    auto* tick =
        G::createCallback<G::LevelLogicCallback_Timer>(logic, G::makeFloatValue(interval), startEvent, endEvent, true);
    // The end event comes (count + 1) intervals after the start; the limit
    // keeps the ticks at count when the last tick and the end fall into one
    // frame in either order.
    if (tick)
        tick->setLimit(G::makeIntValue(count));
    append(tick, addOwnInt(kScriptVar_Arena_EnemySetsSpawned, 1));
    if (name)
        append(tick, RogueSteps::behaviorList(makeSetMemberSpawn(name, profile, setName, eliteness, false)));
}

// Unpacks two 64-bit words and forwards to addTimedSpawner. The profile and the count sit in the
// low halves, the interval and the eliteness in the high ones. The interval is stored as the bits
// of a float and not as a number: a high half of 0x3f000000 is 0.5 s.
void addTimedSpawnerPacked(G::CLevelLogic* logic, uint32_t startEvent, uint32_t endEvent, uint64_t profileAndInterval,
                           uint64_t countAndEliteness, uint32_t setName)
{
    const uint32_t profile = static_cast<uint32_t>(profileAndInterval);
    const uint32_t intervalBits = static_cast<uint32_t>(profileAndInterval >> 32);
    float interval = 0.0f;
    std::memcpy(&interval, &intervalBits, sizeof interval);
    const auto count = static_cast<int32_t>(static_cast<uint32_t>(countAndEliteness));
    const auto eliteness = static_cast<int32_t>(static_cast<uint32_t>(countAndEliteness >> 32));
    addTimedSpawner(logic, startEvent, endEvent, count, profile, setName, eliteness, interval);
}

void addDelayedStartEvent(G::CLevelLogic* logic, uint32_t event, float seconds)
{
    // Each call makes its own start callback, so delays count from the start and do not add up:
    // events at 2.0 s and 5.0 s come at those times, not at 2.0 s and 7.0 s.
    auto* start = G::createCallback<G::LevelLogicCallback_Start>(logic);
    append(start, RogueSteps::delay(seconds));
    append(start, RogueSteps::raise(event, true));
}

// Chains waves: pass as nextEvent the start event of the following set, and that set spawns once
// every tracked actor of this one is dead.
void addSetDefeatedEvent(G::CLevelLogic* logic, uint32_t nextEvent, uint32_t setName)
{
    auto* dead = G::createCallback<G::LevelLogicCallback_AllTrackedActorsDead>(logic, setName);
    append(dead, ArenaFlowSteps::trace("SET A WAS DEFEATED!"));
    append(dead, RogueSteps::raise(nextEvent, true));
}

// The encounter ends with the named set, whatever else is still alive, so name the set that is
// meant to fall last.
void addFinalSetCompletion(G::CLevelLogic* logic, uint32_t setName)
{
    addCompletionCleanup(logic);
    auto* dead = G::createCallback<G::LevelLogicCallback_AllTrackedActorsDead>(logic, setName);
    append(dead, RogueSteps::callback(&doNothing));
    append(dead, RogueSteps::raise(ArenaEvent_EncounterComplete, true));
}

void addAllSetsCompletion(G::CLevelLogic* logic)
{
    addCompletionCleanup(logic);
    auto* start = G::createCallback<G::LevelLogicCallback_Start>(logic);
    // Both counters are cleared before the event goes out, because its listeners add their share
    // to the total. Two sets and a spawner of 20 make 22.
    append(start, RogueSteps::setOwnInt(kScriptVar_Arena_EnemySetsSpawned, 0));
    append(start, RogueSteps::setOwnInt(kScriptVar_Arena_EnemySetsTotal, 0));
    append(start, RogueSteps::raise(ArenaEvent_UpdateEnemySetCount, true));

    auto* death = G::createCallback<G::LevelLogicCallback_ActorDeath>(logic);
    // The lists are built from the inside out but run the other way: totals first, then the delay,
    // the search for the living and last the win.
    StepList check;
    check << RogueSteps::delay(2.0f);
    G::ActorNameFilter living(ArenaActorSet_Enemy, 0);
    living.mbIncludeDead = 0;
    check << create(G::LB_SelectTrackedActors::kHash, "LB_SelectTrackedActors", &living);
    // Enemies falling in one frame each run this check in the same later
    // frame: only the first that finds nobody alive wins the encounter, so
    // the stage completes once.
    StepList won;
    won << RogueSteps::setOwnInt(kEncounterWon, 1) << RogueSteps::callback(&doNothing)
        << RogueSteps::raise(ArenaEvent_EncounterComplete, true);
    StepList none;
    none << RogueSteps::ifThen(RogueSteps::compareOwnInt(kEncounterWon, 2, 0), won.take());
    // A living enemy leads to the empty list and the check ends; a later death runs it again. Only
    // an empty selection goes on to the test of the won flag.
    check << RogueSteps::ifThenElse(RogueSteps::selectionAbove(0), G::BuildingBlockList{}, none.take());

    // Total <= Spawned: the own variables compared with each other.
    G::CompareCondition* allSpawned = G::CompareCondition::create();
    if (allSpawned) {
        allSpawned->mValue.setVariable(kScriptVar_Arena_EnemySetsTotal, 0);
        allSpawned->mReference.setVariable(kScriptVar_Arena_EnemySetsSpawned, 0);
        allSpawned->mOp = 5; // at most
    }
    StepList counted;
    counted << RogueSteps::ifThen(allSpawned, check.take());
    append(death, RogueSteps::ifThen(RogueSteps::compareOwnInt(kScriptVar_Arena_EnemySetsTotal, 0, 0), counted.take()));
}

} // namespace Kiv::Solvane::ArenaEncounter
