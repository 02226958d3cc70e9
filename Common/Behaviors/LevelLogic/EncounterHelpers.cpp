/*
 * Builds the block lists that an encounter's level logic runs: small factories make single blocks,
 * and the helpers above them chain these into spawns, mini-boss fights and boss adds. A spawn list
 * passes its arguments through level variables, so it writes them first and instantiates the
 * spawner's logic last. Values read in plain C++, such as the room challenge in spawnMiniboss, are
 * fixed while the list is built; callbacks, such as the ring angle, are evaluated when their block
 * runs. setupMinibossFight ties the lists to events, from the start of the fight to its end.
 */
#include "Common/Behaviors/LevelLogic/EncounterHelpers.h"

#include "Common/Behaviors/LevelLogic/EncounterIds.h"
#include "Common/Behaviors/LevelLogic/EncounterSpawner.h"
#include "Common/Behaviors/LevelLogic/GameLevelLogicBlocks.h"
#include "Common/Behaviors/LevelLogic/LevelLogic_EncounterBuilder.h"
#include "Common/Behaviors/LevelLogic/LevelLogic_RogueRoomRegistry.h"
#include "Common/Behaviors/LevelLogic/RogueBlockSteps.h"
#include "Common/Blocks/BlockParams.h"
#include "Common/Components/ResponseWorldFacts.h"
#include "KivGameplay/Common/Blocks/BlockRegistries.h"
#include "KivGameplay/Common/GameplayBehaviors/GameplayBehavior_Debugging.h"
#include "KivGameplay/Common/GameplayBehaviors/ModifyVariableBlocks.h"
#include "KivGameplay/Common/GameplayBehaviors/ResponseBehaviors.h"
#include "KivGameplay/Common/GameplayBehaviors/SelectionBlocks.h"
#include "KivGameplay/Common/LevelLogic/EngineLevelLogicBlocks.h"
#include "Common/Helpers/DesignHelpers.h"
#include "Common/Helpers/GameRandom.h"
#include "Common/Helpers/PlayerStats.h"
#include "Common/Helpers/RoomQueries.h"
#include "Common/Statics/GameStatics.h"
#include "Common/Statics/LevelVariableKeys.h"
#include "KivGameplay/Common/Blocks/LevelLogicRunContext.h"
#include "KivGameplay/Common/Components/CLevelLogic.h"
#include "KivGameplay/Common/LevelLogic/LevelLogicCallbacks.h"
#include "KivGameplay/Common/LevelLogic/LevelLogicValues.h"
#include "KivGameplay/Common/Session/ScratchArena.h"

#include <cmath>
#include <cstdio>
#include <new>

namespace Kiv::Solvane {

namespace G = Kiv::Gameplay;
using namespace EncounterHelperIds;
using namespace EncounterSteps;
using EncounterSpawner::kScriptVar_EncounterBuilder_DespawnAfter;
using EncounterSpawner::kScriptVar_EncounterBuilder_ExtraTrackedSet;
using EncounterSpawner::kScriptVar_EncounterBuilder_RingPlacement;
using EncounterSpawner::kScriptVar_EncounterBuilder_Team;
using RogueSteps::StepList;

namespace EncounterSteps {

namespace {

constexpr uint32_t kLB_IncPlayerStat = 0x914ad437;
constexpr uint32_t kLB_Announcement = Kiv::Base::hashFnv1a("LB_Announcement");
constexpr uint32_t kLB_Trace = 0x350a775d;

// The registry receives the hash and the name side by side, so a caller that switches to another
// block has to change both.
G::LevelLogicBlock* create(uint32_t hash, const char* name, const void* params)
{
    return G::LevelLogicBlockRegistry::create(hash, name, params);
}

} // namespace

// Takes a typed value instead of a float so that the source can also be a callback, which
// randomRingAngle makes use of.
G::LevelLogicBlock* setLevelFloatValue(uint32_t key, const G::TypedValue32& value)
{
    G::ModifyVariableParams params(key);
    params.targetLevel().set(value);
    return create(G::LB_ModifyFloat::kHash, "LB_ModifyFloat", &params);
}

G::LevelLogicBlock* setLevelFloat(uint32_t key, float value) { return setLevelFloatValue(key, G::makeFloatValue(value)); }

// The name is stored as its hash in an integer value. A hash from 0x80000000 up turns negative in
// the cast, for example 0x80000000 becomes -2147483648, but its 32 bits are unchanged.
G::LevelLogicBlock* setLevelNameConstant(uint32_t key, uint32_t nameHash)
{
    G::ModifyVariableParams params(key);
    params.targetLevel().set(G::makeIntValue(static_cast<int32_t>(nameHash)));
    return create(G::LB_ModifyString::kHash, "LB_ModifyString", &params);
}

// Packs a whole list into one block so that it can stand as a single step of another list. The
// argument is moved from, so the caller must not use it afterwards.
G::LevelLogicBlock* wrapped(G::BuildingBlockList&& list) { return RogueSteps::behaviorList(static_cast<G::BuildingBlockList&&>(list)); }

// Dead members are selected as well. The steps that follow the death of the last mini-boss depend
// on this, since they select the set once more to close its health display.
G::LevelLogicBlock* selectTracked(uint32_t set)
{
    G::ActorNameFilter params(set, 0);
    params.mbIncludeDead = 1;
    return create(G::LB_SelectTrackedActors::kHash, "LB_SelectTrackedActors", &params);
}

G::LevelLogicBlock* trackSelected(uint32_t set)
{
    const G::ActorNameFilter params(set, 0);
    return create(Kiv::Base::hashFnv1a("LB_TrackSelectedActors"), "LB_TrackSelectedActors", &params);
}

G::LevelLogicBlock* selectActorOfInterest()
{
    G::ActorOfInterestParams params;
    return create(G::LB_SelectActorOfInterest::kHash, "LB_SelectActorOfInterest", &params);
}

G::LevelLogicBlock* applyBuff(const G::ApplyBuffParams& params)
{
    return create(Kiv::Base::hashFnv1a("LB_ApplyBuff"), "LB_ApplyBuff", &params);
}

G::LevelLogicBlock* applyNamed(const char* buff) { return applyBuff(applyDefaults(Kiv::Base::hashFnv1a(buff))); }

G::LevelLogicBlock* gracefulDespawn(int32_t overrideFour)
{
    G::ApplyBuffParams params = applyDefaults(Kiv::Base::hashFnv1a("Buff_GracefulDespawn"));
    params.mIntParam1 = G::makeIntValue(overrideFour);
    return applyBuff(params);
}

G::LevelLogicBlock* simulationSpeed(float speed, float seconds)
{
    SetSimulationSpeedParams params;
    params.mTargetSpeed = speed;
    params.mDuration = seconds;
    return create(Kiv::Base::hashFnv1a("LB_SetSimulationSpeed"), "LB_SetSimulationSpeed", &params);
}

// The announcement is made per selected actor, so the caller has to select its audience first, as
// announceMiniboss does with the heroes.
G::LevelLogicBlock* announcement(uint32_t id)
{
    AnnouncementParams params;
    params.mAnnouncementId = id;
    params.mbPerSelectedActor = 1;
    params.mbSideFromSecondActor = 1;
    return create(kLB_Announcement, "LB_Announcement", &params);
}

// The callback adds the room's criteria before the response is looked up, so responses can be
// chosen by the state of the room.
G::LevelLogicBlock* response(uint32_t conceptHash)
{
    G::ResponseTriggerParams params(conceptHash);
    params.mPreQueryCallback.mpfn = &RoomResponseCriteria::fill;
    params.mTarget = 0;
    return create(G::LB_ResponseTrigger::kHash, "LB_ResponseTrigger", &params);
}

G::LevelLogicBlock* setupBossHealth() { return create(LB_SetupBossHUDHealth::kHash, "LB_SetupBossHUDHealth", nullptr); }

G::LevelLogicBlock* closeBossHealth() { return create(LB_CloseBossHUDHealth::kHash, "LB_CloseBossHUDHealth", nullptr); }

// The second source is the constant 1, so one run of the block raises the statistic by one.
G::LevelLogicBlock* incPlayerStat(uint32_t statistic)
{
    IdSourceEntry entry;
    entry.make(statistic, 0, G::makeIntValue(0)).setSecondSource(G::makeIntValue(1));
    return create(kLB_IncPlayerStat, "LB_IncPlayerStat", &entry);
}

G::LevelLogicBlock* trace(const char* text, uint32_t level)
{
    G::TraceParams params(text);
    params.mLogLevel = level;
    params.mbEnabled = 1;
    return create(kLB_Trace, "LB_Trace", &params);
}

G::LevelLogicBlock* instantiateId(uint32_t definition)
{
    G::InstantiateLevelLogicParams params;
    params.mDefinitionId = G::makeIntValue(static_cast<int32_t>(definition));
    return create(G::LB_InstantiateLevelLogic::kHash, "LB_InstantiateLevelLogic", &params);
}

} // namespace EncounterSteps

namespace EncounterHelpers {

namespace {

// Turns the answer into 1 or 0 because callbackIsSet tests a value word, not a bool.
G::ValueWord hardRoomWord() { return G::ValueWord::ofInt(RoomQueries::hasRoomChallenge() ? 1 : 0); }

G::ValueWord ringAngle(G::LevelLogicRunContext*, G::LevelLogicRunContext*)
{
    return G::ValueWord::ofFloat(ringAngleOf(GameRandom::draw()));
}

// The variable gets a callback, not a number, so the angle is drawn when the block runs. An angle
// drawn here would be frozen into the list and repeated on every run of it.
G::LevelLogicBlock* randomRingAngle()
{
    G::TypedValue32 value;
    G::setLevelLogicCallback(value, G::kValueCallbackContext, G::LevelLogicValueFn<G::ValueWord>(&ringAngle));
    return setLevelFloatValue(EncounterSpawner::kScriptVar_EncounterBuilder_RingAngle, value);
}

// The ring spawn around whatever `select` puts into the selection.
BlockList spawnOnRing(G::LevelLogicBlock* select, RogueSteps::CallbackFn capture, RogueSteps::CallbackFn ringAt,
                      const char* profileName, int32_t count, uint32_t trackedSet, float minDistance,
                      float maxDistance, float arcDegrees, float delay, float interval)
{
    using namespace EncounterSpawner;
    // This branch runs when the selection is empty and there is no centre for a ring. It resets
    // the spawn overrides before leaving the list, since the spawner at the end is then never
    // instantiated.
    StepList abort;
    abort << RogueSteps::callback(&resetSpawnOverridesCallback) << RogueSteps::breakFromList();
    StepList steps;
    // The order matters: the capture needs the selection still filled, so the clear comes after
    // it. The ring variables are written before the ringAt callback, and the spawner starts last,
    // when its inputs are complete.
    steps << select
          << RogueSteps::ifThenElse(RogueSteps::selectionAbove(0), BlockList(), abort.take())
          << RogueSteps::callback(capture) << RogueSteps::clearSelection()
          << RogueSteps::setLevelInt(kScriptVar_EncounterBuilder_SpawnCount, count)
          << setLevelFloat(kScriptVar_EncounterBuilder_SpawnDelay, delay)
          << setLevelFloat(kScriptVar_EncounterBuilder_SpawnInterval, interval)
          << setLevelNameConstant(kScriptVar_EncounterBuilder_Profile, Kiv::Base::hashFnv1a(profileName))
          << setLevelNameConstant(kScriptVar_EncounterBuilder_TrackedSet, trackedSet)
          << RogueSteps::setLevelInt(kScriptVar_EncounterBuilder_RingPlacement, 1) << randomRingAngle()
          << setLevelFloat(kScriptVar_EncounterBuilder_RingArc, arcDegrees)
          << setLevelFloat(kScriptVar_EncounterBuilder_RingMinDistance, minDistance)
          << setLevelFloat(kScriptVar_EncounterBuilder_RingMaxDistance, maxDistance) << RogueSteps::callback(ringAt)
          << RogueSteps::instantiate(kProfileSpawnerName);
    return steps.take();
}

// The counterpart of wrapped: it makes a one-block list, the form that the branches of ifThenElse
// expect.
BlockList single(G::LevelLogicBlock* block)
{
    StepList steps;
    steps << block;
    return steps.take();
}

} // namespace

// The factor maps 31 random bits onto a full circle in degrees: 2^28 gives 45 and 2^30 gives 180.
// The largest draw, 2^31 - 1, is rounded up to 2^31 as a float and gives exactly 360, so the upper
// end is included.
float ringAngleOf(int draw) { return static_cast<float>(draw) * 45.0f * 0x1p-28f; }

// The name is the hash of a printed number and the suffix: a unit value of 0.5 with scale 1000
// prints "500.000000" before the suffix. Equal draws with equal scale and suffix give the same
// set, so uniqueness rests on the draw. A null suffix counts as empty, and text beyond 95
// characters is cut off and does not reach the hash.
uint32_t uniqueSetName(int draw, float scale, const char* suffix)
{
    const float value = GameRandom::unitOf(draw) * scale;
    char text[96];
    std::snprintf(text, sizeof text, "%f%s", static_cast<double>(value), suffix ? suffix : "");
    return Kiv::Base::hashFnv1a(text);
}

// Asks about the challenge when the condition is evaluated, unlike spawnMiniboss, which reads it
// while building.
G::BlockCondition* hardRoomCondition() { return RogueSteps::callbackIsSet(&hardRoomWord); }

// Carries a bool known at build time into a block condition. Both branches are still built, and
// the condition only decides which of them runs.
G::BlockCondition* constantCondition(bool value) { return RogueSteps::compareConstant(value ? 1 : 0, 3); }

// Returns a new list for the caller to add; nothing is appended to an existing one. Ring placement
// is set to 0 explicitly because the ring spawns write 1 to the same level variable, and that
// value would otherwise still stand for this spawn at a locator.
BlockList appendSpawnFromProfile(uint32_t profile, int32_t count, uint32_t locator, uint32_t trackedSet, float delay,
                                 float interval)
{
    StepList steps;
    steps << wrapped(single(setLevelNameConstant(kScriptVar_EncounterBuilder_SpawnLocator, locator)))
          << RogueSteps::setLevelInt(kScriptVar_EncounterBuilder_SpawnCount, count)
          << setLevelFloat(kScriptVar_EncounterBuilder_SpawnDelay, delay)
          << setLevelFloat(kScriptVar_EncounterBuilder_SpawnInterval, interval)
          << setLevelNameConstant(kScriptVar_EncounterBuilder_Profile, profile)
          << setLevelNameConstant(kScriptVar_EncounterBuilder_TrackedSet, trackedSet)
          << RogueSteps::setLevelInt(kScriptVar_EncounterBuilder_RingPlacement, 0)
          << RogueSteps::instantiate(kProfileSpawnerName);
    return steps.take();
}

// The two callbacks belong together: the first captures the actor of interest and the second
// places the ring around what was captured. Mixing them with the players' pair would use a centre
// that this list has not captured.
BlockList spawnProfileNearActorOfInterest(const char* profileName, int32_t count, uint32_t trackedSet,
                                          float minDistance, float maxDistance, float arcDegrees, float delay,
                                          float interval)
{
    return spawnOnRing(selectActorOfInterest(), &EncounterSpawner::captureInterest, &EncounterSpawner::ringAtInterest,
                       profileName, count, trackedSet, minDistance, maxDistance, arcDegrees, delay, interval);
}

// A dead player still keeps the spawn going, because selectTracked includes the dead. The list is
// abandoned only when the set yields nobody.
BlockList spawnProfileNearTrackedPlayers(const char* profileName, int32_t count, uint32_t trackedSet,
                                         float minDistance, float maxDistance, float arcDegrees, float delay,
                                         float interval)
{
    return spawnOnRing(selectTracked(kTrackedPlayersSet), &EncounterSpawner::capturePlayers,
                       &EncounterSpawner::ringAtPlayers, profileName, count, trackedSet, minDistance, maxDistance,
                       arcDegrees, delay, interval);
}

// The list only writes a variable, so it has to run before the list that instantiates the spawner.
BlockList setSpawnTeam(int32_t team) { return single(RogueSteps::setLevelInt(kScriptVar_EncounterBuilder_Team, team)); }

BlockList setSpawnDespawnTime(float seconds)
{
    return single(setLevelFloat(kScriptVar_EncounterBuilder_DespawnAfter, seconds));
}

// Rank 5 is also what spawnMiniboss writes in a challenge room, so the two have to change
// together.
BlockList setSpawnRankChallenge() { return single(RogueSteps::setLevelInt(kScriptVar_EncounterBuilder_Rank, 5)); }

// Writes team, tracked set and rank, spawns at the locator, and then optionally marks the result.
// The set goes in as the extra tracked set while the profile spawn gets 0 for its own, so later
// steps find the mini-bosses through the extra set.
BlockList spawnMiniboss(uint32_t trackedSet, uint32_t profile, int32_t count, uint32_t locator, bool markAsMiniboss,
                        int32_t team)
{
    // Read now, not when the list runs: a list built before the room's challenge is set keeps rank
    // 3, even if the challenge is set by the time it spawns.
    const bool challengeRoom = LevelVariables::getInt(kRogueVar_CurrentRoomChallenge, 0) != 0;
    StepList steps;
    steps << wrapped(single(RogueSteps::setLevelInt(kScriptVar_EncounterBuilder_Team, team)))
          << wrapped(single(setLevelNameConstant(kScriptVar_EncounterBuilder_ExtraTrackedSet, trackedSet)))
          << RogueSteps::ifThenElse(constantCondition(challengeRoom),
                                    single(wrapped(single(RogueSteps::setLevelInt(kScriptVar_EncounterBuilder_Rank, 5)))),
                                    single(wrapped(single(RogueSteps::setLevelInt(kScriptVar_EncounterBuilder_Rank, 3)))))
          << wrapped(appendSpawnFromProfile(profile, count, locator, 0, 0.0f, 0.0f));
    // The marking finds its actors through the tracked set, so it also reaches actors that were in
    // the set before this spawn. The final clear keeps later blocks from acting on them.
    StepList mark;
    G::ApplyBuffParams undying = applyDefaults(Kiv::Base::hashFnv1a("Buff_Undying"));
    // Only this buff gets a duration of its own, 4.5 s; the other two keep what applyDefaults
    // sets.
    undying.mDuration = G::makeFloatValue(4.5f);
    mark << selectTracked(trackedSet) << applyBuff(applyDefaults(Kiv::Base::hashFnv1a("Buff_HidePlaque")))
         << applyBuff(applyDefaults(Kiv::Base::hashFnv1a("Buff_Miniboss"))) << applyBuff(undying)
         << RogueSteps::clearSelection();
    steps << RogueSteps::ifThenElse(constantCondition(markAsMiniboss), mark.take(), BlockList());
    return steps.take();
}

// The locator is looked up while the list is built, so this must be called when the room of the
// fight is already the current one. The same holds for the B, C and main variants.
BlockList spawnMinibossAtA(uint32_t trackedSet, uint32_t profile, bool markAsMiniboss, int32_t team)
{
    return spawnMiniboss(trackedSet, profile, 1, RoomNames::currentRoomMinibossHashA(), markAsMiniboss, team);
}

BlockList spawnMinibossAtB(uint32_t trackedSet, uint32_t profile, bool markAsMiniboss, int32_t team)
{
    return spawnMiniboss(trackedSet, profile, 1, RoomNames::currentRoomMinibossHashB(), markAsMiniboss, team);
}

BlockList spawnMinibossAtC(uint32_t trackedSet, uint32_t profile, bool markAsMiniboss, int32_t team)
{
    return spawnMiniboss(trackedSet, profile, 1, RoomNames::currentRoomMinibossHashC(), markAsMiniboss, team);
}

// Unlike the lettered variants, which spawn one actor each, this one passes the caller's count on
// to a single locator.
BlockList spawnMinibossesAtMain(uint32_t trackedSet, uint32_t profile, int32_t count, bool markAsMiniboss,
                                int32_t team)
{
    return spawnMiniboss(trackedSet, profile, count, RoomNames::currentRoomMinibossHash(), markAsMiniboss, team);
}

// Cleans up the other spawned enemies, closes the health display, rewards and protects the living
// heroes, and then reports the encounter as won. The selection is cleared between these groups so
// that the heroes' buffs do not land on the enemies selected before them.
BlockList endOnMinibossesDefeated(uint32_t trackedSet)
{
    G::ApplyBuffParams invulnerable = applyDefaults(Kiv::Base::hashFnv1a("Buff_Invulnerability"));
    invulnerable.mIntParam4 =
        G::makeIntValue(static_cast<int32_t>(Kiv::Base::hashFnv1a("EndEncounterOnMinibossesDefeated")));
    // The first block asks for an eighth of the normal speed and the last asks for 1 again, so the
    // pair has to stay together and in this order.
    StepList slowMotion;
    slowMotion << simulationSpeed(0.125f, 0.2f) << RogueSteps::delay(0.0875f) << simulationSpeed(1.0f, 0.1f);
    StepList steps;
    steps << RogueSteps::selectFiltered(&ActorFilters::spawnedOpponentsFilter)
          << RogueSteps::buffEvent(EncounterIds::SpawnedEnemyCleanup) << RogueSteps::clearSelection()
          << selectActorOfInterest() << selectTracked(trackedSet) << closeBossHealth() << RogueSteps::clearSelection()
          << RogueSteps::selectFiltered(&ActorQueryPresets::livingHeroes)
          << applyBuff(applyDefaults(Kiv::Base::hashFnv1a("Buff_BossStatRewards"))) << applyBuff(invulnerable)
          << RogueSteps::clearSelection() << wrapped(slowMotion.take())
          << RogueSteps::raise(EncounterIds::encounterSpawner_AllEnemiesDefeated, true);
    return steps.take();
}

// One hash serves as both the announcement id and the response concept, so the encounter name has
// to be known to both under the same spelling.
BlockList announceMiniboss(const char* encounterName)
{
    const uint32_t id = Kiv::Base::hashFnv1a(encounterName);
    StepList steps;
    steps << RogueSteps::selectFiltered(&ActorQueryPresets::allHeroes) << announcement(id)
          << RogueSteps::clearSelection() << response(id);
    return steps.take();
}

// The set is selected after the delay, so mini-bosses that join it during the wait are included in
// the health display.
BlockList showBossHealthAfterDelay(uint32_t trackedSet, float seconds)
{
    StepList steps;
    steps << RogueSteps::delay(seconds) << selectTracked(trackedSet) << setupBossHealth()
          << RogueSteps::clearSelection();
    return steps.take();
}

// A despawn time of 0 or less, or a set of 0, leaves the matching level variable as it is instead
// of clearing it. The team is written every time. All of this comes before the instantiate, since
// the adds' logic takes its settings from these variables.
BlockList instantiateBossAdds(const char* levelLogicName, int32_t team, uint32_t extraTrackedSet, float despawnAfter)
{
    StepList steps;
    steps << RogueSteps::ifThenElse(
                 constantCondition(despawnAfter > 0.0f),
                 single(wrapped(single(setLevelFloat(kScriptVar_EncounterBuilder_DespawnAfter, despawnAfter)))),
                 BlockList())
          << wrapped(single(RogueSteps::setLevelInt(kScriptVar_EncounterBuilder_Team, team)))
          << RogueSteps::ifThenElse(
                 constantCondition(extraTrackedSet != 0),
                 single(wrapped(single(setLevelNameConstant(kScriptVar_EncounterBuilder_ExtraTrackedSet, extraTrackedSet)))),
                 BlockList())
          << RogueSteps::instantiate(levelLogicName);
    return steps.take();
}

// The A, B and C variants differ only in the level logic they start.
BlockList spawnBossAddsA(int32_t team, uint32_t extraTrackedSet, float despawnAfter)
{
    return instantiateBossAdds("Rogue_EncounterBuilder_Boss_SpawnAdds_A", team, extraTrackedSet, despawnAfter);
}

BlockList spawnBossAddsB(int32_t team, uint32_t extraTrackedSet, float despawnAfter)
{
    return instantiateBossAdds("Rogue_EncounterBuilder_Boss_SpawnAdds_B", team, extraTrackedSet, despawnAfter);
}

BlockList spawnBossAddsC(int32_t team, uint32_t extraTrackedSet, float despawnAfter)
{
    return instantiateBossAdds("Rogue_EncounterBuilder_Boss_SpawnAdds_C", team, extraTrackedSet, despawnAfter);
}

// Registers the six callbacks of a mini-boss fight; nothing runs until their events arrive. The
// set must be the one given to the spawn, because the health display and the defeat are both found
// through it. Without a logic nothing is registered.
void setupMinibossFight(G::CLevelLogic* logic, uint32_t trackedSet, uint32_t reachedStat, uint32_t victoryStat,
                        uint32_t victoryHardStat)
{
    if (!logic)
        return;
    // Read once at setup and then built into the start callback as a constant. The floor turns the
    // float attribute into a whole count, so 2.9 would become 2.
    const float runsStarted = std::floor(PlayerProgression::attribute(kAttributeRunsStarted));
    // 1: the start.
    auto* start = G::createCallback<G::LevelLogicCallback_Custom>(logic, EncounterIds::LevelLogic_OnInstantiated);
    // The heroes are selected first because both the room-start event and the statistic below act
    // on the selection.
    RogueSteps::append(start, RogueSteps::selectFiltered(&ActorQueryPresets::allHeroes));
    RogueSteps::append(start, RogueSteps::buffEvent(EncounterIds::LevelLogic_RoomEncounter_Start));
    RogueSteps::append(start, RogueSteps::setPlayerStat(reachedStat, 0, 0, runsStarted));
    RogueSteps::append(start, RogueSteps::clearSelection());
    RogueSteps::append(start, RogueSteps::ifThenElse(hardRoomCondition(),
                                                     single(RogueSteps::instantiate(kMinibossAlliesName)), BlockList()));
    // 2: every hero is down.
    auto* down = G::createCallback<G::LevelLogicCallback_Custom>(logic, EncounterIds::LogicEvent_OnAllHeroesDown);
    // The health display is closed before the logic destroys itself, since nothing of this logic
    // is left afterwards to close it.
    RogueSteps::append(down, selectTracked(trackedSet));
    RogueSteps::append(down, closeBossHealth());
    RogueSteps::append(down, RogueSteps::clearSelection());
    RogueSteps::append(down, RogueSteps::destroyThis());
    // 3: the victory statistics.
    auto* won = G::createCallback<G::LevelLogicCallback_Custom>(logic, LogicEvent_MinibossesDefeated);
    // A win adds one to two statistics, and to a third one if the room has a challenge at that
    // moment.
    RogueSteps::append(won, RogueSteps::selectFiltered(&ActorQueryPresets::allHeroes));
    RogueSteps::append(won, incPlayerStat(kStatDefeatMinibossAny));
    RogueSteps::append(won, incPlayerStat(victoryStat));
    RogueSteps::append(won, RogueSteps::ifThenElse(hardRoomCondition(), single(incPlayerStat(victoryHardStat)),
                                                   BlockList()));
    RogueSteps::append(won, RogueSteps::clearSelection());
    // 4: the last mini-boss died.
    auto* dead = G::createCallback<G::LevelLogicCallback_AllTrackedActorsDead>(logic, trackedSet);
    // Raising the event hands the statistics to the callback above, so this one only triggers the
    // response and the closing sequence. Other code that raises the same event gets the statistics
    // without that sequence.
    RogueSteps::append(dead, RogueSteps::raise(LogicEvent_MinibossesDefeated, false));
    RogueSteps::append(dead, response(ResponseConcept_MinibossDefeated));
    RogueSteps::append(dead, wrapped(endOnMinibossesDefeated(trackedSet)));
    // 5: closed from outside.
    auto* forced = G::createCallback<G::LevelLogicCallback_Custom>(logic, LogicEvent_ForceMinibossEncounterComplete);
    // This path reports completion without victory statistics or rewards. The event is raised
    // before the destroy, which has to be the last step of the logic.
    RogueSteps::append(forced, RogueSteps::raise(LogicEvent_MinibossEncounterComplete, true));
    RogueSteps::append(forced, RogueSteps::destroyThis());
    // 6: a hero became ready while a mini-boss is left.
    auto* ready = G::createCallback<G::LevelLogicCallback_HeroReady>(logic);
    // A hero who becomes ready during the fight needs the health display set up again. With nobody
    // in the set, for example before the spawn, the event has no effect on the display.
    RogueSteps::append(ready, selectTracked(trackedSet));
    RogueSteps::append(ready, RogueSteps::ifThenElse(RogueSteps::selectionAbove(0), single(setupBossHealth()),
                                                     BlockList()));
}

} // namespace EncounterHelpers

} // namespace Kiv::Solvane
