/*
 * Builds the level-logic nodes that spawn one group of enemies, scale and mark them, and keep two
 * running counters. A caller picks placement and pacing from the profile, fills a spawn spec and
 * hands it to the wave step or the start step; both create a node and pass it on to the shared
 * block builder. Settings such as team, ring placement and extra buffs reach that builder through
 * level variables, read while it builds, so they must be set before a step is added. The position
 * callbacks store ring centres in such variables for a later build.
 */
#include "Common/Behaviors/LevelLogic/EncounterSpawner.h"

#include "Common/Behaviors/LevelLogic/EncounterIds.h"
#include "Common/Behaviors/LevelLogic/LevelLogic_RogueRoomRegistry.h"
#include "Common/Behaviors/LevelLogic/RogueBlockSteps.h"
#include "Common/Behaviors/ValueConditions.h"
#include "Common/Components/CArenaManager.h"
#include "Common/Helpers/DesignHelpers.h"
#include "Common/Helpers/GameplayHelpers.h"
#include "Common/Helpers/RogueHelpers.h"
#include "KivBase/Log/Log.h"
#include "KivGameplay/Common/Blocks/BlockRegistries.h"
#include "KivGameplay/Common/Blocks/LevelLogicRunContext.h"
#include "KivGameplay/Common/GameplayBehaviors/BuffBehaviors.h"
#include "KivGameplay/Common/GameplayBehaviors/ConditionBehaviors.h"
#include "KivGameplay/Common/GameplayBehaviors/DelayBlocks.h"
#include "KivGameplay/Common/GameplayBehaviors/ModifyVariableBlocks.h"
#include "KivGameplay/Common/GameplayBehaviors/SelectionBlocks.h"
#include "KivGameplay/Common/GameplayBehaviors/SpawnParams.h"
#include "KivGameplay/Common/LevelLogic/EngineLevelLogicBlocks.h"
#include "KivGameplay/Common/LevelLogic/LevelLogicCallbacks.h"
#include "KivGameplay/Common/LevelLogic/LevelLogicValues.h"

#include <cmath>

namespace Kiv::Solvane::EncounterSpawner {

namespace G = Kiv::Gameplay;
using namespace EncounterIds;
using RogueSteps::applyDefaults;

namespace {

constexpr uint32_t kLB_If = 0x79522bab;

// The area is a function rather than a hash, so it is looked up for the room that is current when
// a style is asked for; a stored hash would be fixed at start-up.
struct StyleRow {
    float mValue;
    float mScatter;
    float mLow;
    float mHigh;
    uint32_t (*mArea)();
};

// Indexed by the profile's spawn style, so the row order must match the design data. Rows 4 and 5
// have an interval range of zero, and the step functions treat an interval of zero as one spawn of
// the whole group.
const StyleRow kStyles[8] = {
    {0.35f, 6.0f, 0.4f, 0.8f, &RoomNames::currentRoomClearingHash},
    {0.35f, 6.0f, 0.4f, 0.9f, &RoomNames::currentRoomClearingHash},
    {0.5f, 6.0f, 0.9f, 1.8f, &RoomNames::currentRoomClearingHash},
    {0.5f, 5.0f, 0.7f, 1.2f, &RoomNames::currentRoomClearingHash},
    {1.0f, 3.0f, 0.0f, 0.0f, &RoomNames::currentRoomEliteClearingHash},
    {1.0f, 5.0f, 0.0f, 0.0f, &RoomNames::currentRoomEliteClearingHash},
    {0.2f, 2.0f, 0.2f, 0.4f, &RoomNames::currentRoomMouseholeHash},
    {0.35f, 3.0f, 0.6f, 1.2f, &RoomNames::currentRoomMouseholeHash},
};

bool isHubKind(int32_t kind) { return kind == 8 || kind == 10 || kind == 11 || kind == 12; }

G::LevelLogicBlock* create(const char* name, const void* params)
{
    return G::LevelLogicBlockRegistry::create(Kiv::Base::hashFnv1a(name), name, params);
}

// A null block is skipped, so one that could not be created is left out and the rest of the list
// is still built.
void append(G::BuildingBlockList& list, G::LevelLogicBlock* block)
{
    if (block)
        list.append(block);
}

// The value is added when the block runs, not when it is built; a negative value lowers the
// counter.
G::LevelLogicBlock* addOwnInt(uint32_t key, int32_t value)
{
    G::ModifyVariableParams params(key);
    params.targetOwn().add(G::makeIntValue(value));
    return create("LB_ModifyInt", &params);
}

void appendApply(G::BuildingBlockList& list, const G::ApplyBuffParams& params)
{
    append(list, create("LB_ApplyBuff", &params));
}

// A buff of the profile: overrides 4 = grade, 5 = rank, 6 = profile id.
void appendProfileBuff(G::BuildingBlockList& list, const char* name, const SpawnSpec& spec)
{
    // A profile, rank entry or grade entry without a buff name simply adds no block.
    if (!name || !*name)
        return;
    G::ApplyBuffParams params = applyDefaults(Kiv::Base::hashFnv1a(name));
    params.mIntParam1 = G::makeIntValue(spec.mGrade);
    params.mIntParam2 = G::makeIntValue(spec.mRank);
    params.mIntParam3 = G::makeIntValue(static_cast<int32_t>(spec.mProfileId));
    appendApply(list, params);
}

// The condition holds the variable's key, not its value, so the count is compared when the block
// runs and may still change after the build.
G::CompareCondition* levelIntIsZero(uint32_t key)
{
    G::CompareCondition* condition = G::CompareCondition::create();
    if (condition) {
        condition->mValue.setVariable(key, 3);
        condition->mReference.setConstant(0);
        condition->mOp = 2;
    }
    return condition;
}

G::LevelLogicBlock* ifThen(G::BlockCondition* condition, G::BuildingBlockList&& then)
{
    G::IfParams params;
    params.mpCondition = condition;
    params.mThen = static_cast<G::BuildingBlockList&&>(then);
    return create("LB_If", &params);
}

// Bound to the spawn as a callback so that the room is looked up when the value is needed; a
// constant would keep the room of the build.
G::ValueWord cleanableArea(G::LevelLogicRunContext*, G::LevelLogicRunContext*)
{
    return G::ValueWord::ofInt(static_cast<int32_t>(RoomNames::currentRoomCleanableActorHash()));
}

} // namespace

uint32_t logRemainingSpawns(G::LevelLogicRunContext& context)
{
    Kiv::Base::logMessage(Kiv::Base::kLogInfo, kLogUnit, __LINE__,
                          "Enemy spawns remaining: %d (To Current Wave) %d (Encounter Total)\n",
                          ScriptMemory::getInt(context, encounterSpawner_RemainingWaveEnemies, -1),
                          ScriptMemory::getInt(context, encounterSpawner_RemainingEncounterEnemies, -1));
    return 1;
}


SpawnStyle spawnStyle(const DesignRecord& profile, int32_t rank)
{
    SpawnStyle style;
    const int32_t index = profile.readI32(ActorScalingProfileLayout::kSpawnStyle);
    // An index outside the table leaves the style at its zero defaults, area included.
    if (index >= 0 && index < 8) {
        const StyleRow& row = kStyles[index];
        style = {row.mValue, row.mScatter, row.mLow, row.mHigh, row.mArea()};
    }
    // In a hub kind the arena's locator replaces the table's area. Without an arena the early
    // return also skips the rank rule below, so a veteran of style 0 keeps 0.35 there instead of
    // getting 1.0.
    if (isHubKind(GameModeHelpers::modeKind())) {
        const CArenaManager* arena = findArenaManager();
        if (!arena)
            return style; // the table's area and value stand
        style.mArea = arena->getSpawnLocator();
    }
    if (rank > 0)
        style.mStyleValue = 1.0f;
    return style;
}

int32_t gradeOfKind(int32_t kind)
{
    switch (kind) {
    case 2:
        return 2;
    case 3:
        return 3;
    case 5:
        return 4;
    default:
        return 1;
    }
}

// The spawn block goes first because the tracking and buff blocks after it work on the actors it
// spawns. Override variables are read here, once, and their values are baked into the blocks;
// changing them later does not affect a step already built.
void appendSpawnBlocks(G::LevelLogicCallback* node, uint32_t trackedSet, const SpawnSpec& spec)
{
    if (!node)
        return;
    G::BuildingBlockList& list = node->mBlocks;
    const int32_t teamOverride = LevelVariables::getInt(kScriptVar_EncounterBuilder_Team, -1);
    // Only the low byte counts, and 0xff means no override: the default -1 gives 0xff and so takes
    // the team of the spec, while 2 gives team 2. Team 255 therefore cannot be forced through the
    // variable.
    const uint8_t team = (teamOverride & 0xff) != 0xff ? static_cast<uint8_t>(teamOverride & 0xff) : spec.mFlags.mTeam;
    const float despawnAfter = LevelVariables::getFloat(kScriptVar_EncounterBuilder_DespawnAfter, -1.0f);

    G::LevelSpawnActorParams spawn;
    spawn.mArchetype = kArchetype_EncounterEnemy;
    spawn.mActor.setConstant(Kiv::Base::hashFnv1a(spec.mProfile.readText(ActorScalingProfileLayout::kActorName)));
    spawn.setTeam(G::makeIntValue(team));
    G::setLevelLogicCallback(spawn.mCreationValue, G::kValueCallbackContext,
                             G::LevelLogicValueFn<G::ValueWord>(&cleanableArea));
    spawn.addToActorSet();
    // Ring placement needs exactly 1. It ignores the area and scatter radius of the spec and takes
    // its geometry from the ring variables instead.
    if (LevelVariables::getInt(kScriptVar_EncounterBuilder_RingPlacement, 0) == 1) {
        G::TypedVec3 centre;
        centre.setConstant({LevelVariables::getFloat(kScriptVar_EncounterBuilder_RingCenterX, 0.0f), 0.0f,
                            LevelVariables::getFloat(kScriptVar_EncounterBuilder_RingCenterZ, 0.0f)});
        G::TypedVec3 axis;
        // The direction variables are in hundredths: 100 becomes 1.0 on the axis. Height is zero
        // for both axis and centre, as only X and Z are stored.
        axis.setConstant({LevelVariables::getFloat(kScriptVar_EncounterBuilder_RingDirectionX, 0.0f) * 0.01f, 0.0f,
                          LevelVariables::getFloat(kScriptVar_EncounterBuilder_RingDirectionZ, 0.0f) * 0.01f});
        spawn.spawnInArc(G::makeIntValue(spec.mCount), centre, axis,
                         G::makeFloatValue(LevelVariables::getFloat(kScriptVar_EncounterBuilder_RingAngle, 0.0f)),
                         G::makeFloatValue(LevelVariables::getFloat(kScriptVar_EncounterBuilder_RingArc, 0.0f)),
                         G::makeFloatValue(LevelVariables::getFloat(kScriptVar_EncounterBuilder_RingMinDistance, 0.0f)),
                         G::makeFloatValue(LevelVariables::getFloat(kScriptVar_EncounterBuilder_RingMaxDistance, 0.0f)));
        spawn.projectOnNavMesh(15.0f);
    } else {
        spawn.spawnAtLocatorGroupCount(spec.mArea, G::makeIntValue(spec.mCount), false);
        spawn.randomOnNavMesh(spec.mScatterRadius);
    }
    append(list, create("LB_SpawnActor", &spawn));

    appendApply(list, applyDefaults(Kiv::Base::hashFnv1a("Buff_SpawnedActor_Standard")));
    G::ApplyBuffParams scaling = applyDefaults(Kiv::Base::hashFnv1a("Buff_ActorScaling_Base"));
    scaling.mFloatParam1 = G::makeFloatValue(spec.mStageValue);
    scaling.mFloatParam2 = G::makeFloatValue(spec.mStyleValue);
    scaling.mFloatParam3 = G::makeFloatValue(spec.mProfile.readF32(ActorScalingProfileLayout::kScore));
    scaling.mIntParam1 = G::makeIntValue(spec.mGrade);
    scaling.mIntParam2 = G::makeIntValue(spec.mRank);
    scaling.mIntParam3 = G::makeIntValue(static_cast<int32_t>(spec.mProfileId));
    appendApply(list, scaling);
    const G::ActorNameFilter tracked(trackedSet, 0);
    append(list, create("LB_TrackSelectedActors", &tracked));
    // Both counters drop by the count of this one run. A timer step passes a count of 1, so they
    // fall by one per firing; a group of 5 spawned at once lowers them by 5 together. The log
    // block follows so that it prints the values after the spawn.
    append(list, addOwnInt(encounterSpawner_RemainingEncounterEnemies, -spec.mCount));
    append(list, addOwnInt(encounterSpawner_RemainingWaveEnemies, -spec.mCount));
    G::CallbackParams log;
    log.setCallback(&logRemainingSpawns);
    append(list, create("LB_Callback", &log));

    const uint32_t extraSet = static_cast<uint32_t>(LevelVariables::getInt(kScriptVar_EncounterBuilder_ExtraTrackedSet, 0));
    // Set 0 means no extra set. Otherwise the actors are tracked in both sets, not moved from one
    // to the other.
    if (extraSet != 0) {
        const G::ActorNameFilter extra(extraSet, 0);
        append(list, create("LB_TrackSelectedActors", &extra));
    }
    if (spec.mFlags.mbDespawnMarker)
        appendApply(list, applyDefaults(Kiv::Base::hashFnv1a("Buff_GracefulDespawn_Marker")));
    // Zero and the neutral -1 both mean that the actors get no timed despawn.
    if (despawnAfter > 0.0f) {
        G::ApplyBuffParams despawn = applyDefaults(Kiv::Base::hashFnv1a("Buff_GracefulDespawn_AfterDuration"));
        despawn.mDuration = G::makeFloatValue(despawnAfter);
        appendApply(list, despawn);
    }
    // The marker goes to the highest rank present. Commons need both counts to be zero, veterans
    // only the champion count, and champions have no condition. With 2 veterans and 0 champions,
    // the veterans are marked and the commons are not.
    if (spec.mFlags.mbNarrativeMarkers) {
        const auto marker = [despawnAfter](const char* name) {
            G::ApplyBuffParams params = applyDefaults(Kiv::Base::hashFnv1a(name));
            params.mDuration = G::makeFloatValue(despawnAfter);
            return params;
        };
        if (spec.mRank == 0) {
            G::BuildingBlockList inner;
            appendApply(inner, marker("Buff_NarrativeMarker_CommonEnemy"));
            // Nesting one condition inside the other makes a logical and: the inner list runs only
            // when the veteran count and then the champion count are zero.
            G::BuildingBlockList outer;
            append(outer, ifThen(levelIntIsZero(kScriptVar_EncounterBuilder_ChampionCount),
                                 static_cast<G::BuildingBlockList&&>(inner)));
            append(list, ifThen(levelIntIsZero(kScriptVar_EncounterBuilder_VeteranCount),
                                static_cast<G::BuildingBlockList&&>(outer)));
        } else if (spec.mRank == 1) {
            G::BuildingBlockList then;
            appendApply(then, marker("Buff_NarrativeMarker_VeteranEnemy"));
            append(list, ifThen(levelIntIsZero(kScriptVar_EncounterBuilder_ChampionCount),
                                static_cast<G::BuildingBlockList&&>(then)));
        } else {
            appendApply(list, marker("Buff_NarrativeMarker_ChampionEnemy"));
        }
    }
    appendProfileBuff(list, spec.mProfile.readText(ActorScalingProfileLayout::kSecondBuff), spec);
    appendProfileBuff(list, spec.mProfile.readText(ActorScalingProfileLayout::kFirstBuff), spec);
    // Rank buffs add up: a veteran gets entry 0, a champion entries 0 and 1. The limit is the list
    // length, so a champion whose profile has one entry gets just that one.
    if (spec.mRank >= 1) {
        const uint32_t count = spec.mProfile.listCount(ActorScalingProfileLayout::kEliteness);
        const uint32_t upto = static_cast<uint32_t>(spec.mRank) < count ? static_cast<uint32_t>(spec.mRank) : count;
        for (uint32_t i = 0; i < upto; ++i) {
            const DesignRecord entry(spec.mProfile.listAt(ActorScalingProfileLayout::kEliteness, i),
                                     ActorElitenessLayout::kSize);
            appendProfileBuff(list, entry.readText(ActorElitenessLayout::kBuff), spec);
        }
    }
    {
        const uint32_t count = spec.mProfile.listCount(ActorScalingProfileLayout::kGrades);
        // Grade buffs add up in the same way: grade 3 with a list of four takes entries 0 to 2. A
        // negative grade is turned into 0 first, since casting it to unsigned would give a huge
        // number and select the whole list.
        const uint32_t want = spec.mGrade > 0 ? static_cast<uint32_t>(spec.mGrade) : 0;
        const uint32_t upto = want < count ? want : count;
        for (uint32_t i = 0; i < upto; ++i) {
            const DesignRecord entry(spec.mProfile.listAt(ActorScalingProfileLayout::kGrades, i),
                                     ActorGradeLayout::kSize);
            appendProfileBuff(list, entry.readText(ActorGradeLayout::kBuff), spec);
        }
    }
    // The switch is separate from the buff id, so an id left over from an earlier build does
    // nothing while the switch is off. Ids are hashes kept in signed variables and are cast back
    // here.
    if (LevelVariables::getInt(kScriptVar_EncounterBuilder_ExtraBuffAEnabled, 0) == 1)
        appendApply(list, applyDefaults(static_cast<uint32_t>(LevelVariables::getInt(kScriptVar_EncounterBuilder_ExtraBuffA, 0))));
    if (LevelVariables::getInt(kScriptVar_EncounterBuilder_ExtraBuffBEnabled, 0) == 1)
        appendApply(list, applyDefaults(static_cast<uint32_t>(LevelVariables::getInt(kScriptVar_EncounterBuilder_ExtraBuffB, 0))));
    if (LevelVariables::hasActivatedShimmeringPacing())
        appendApply(list, applyDefaults(Kiv::Base::hashFnv1a("Buff_Shimmering_Enemy_Pacing")));
}

// Two nodes listen to the same wave event: one raises the wave counter by the full count, the
// other spawns and lowers it again. For a count of 5 with an interval of 2 seconds, the counter
// goes up by 5, then down by 1 at each of five firings spaced 1.34 to 2.66 seconds apart.
void addWaveSpawnStep(G::CLevelLogic* logic, int32_t wave, float interval, const SpawnSpec& spec)
{
    const uint32_t event = waveEventId(wave);
    auto* announce = G::createCallback<G::LevelLogicCallback_Custom>(logic, event);
    // This node has no delay, whereas the spawning node starts with one, so the counter is raised
    // before the first spawn lowers it.
    if (announce)
        append(announce->mBlocks, addOwnInt(encounterSpawner_RemainingWaveEnemies, spec.mCount));

    G::LevelLogicCallback* node = nullptr;
    SpawnSpec each = spec;
    if (interval > 0.0f) {
        auto* timer = G::createCallback<G::LevelLogicCallback_Timer>(logic, event, 0u, true, 0.67f * interval,
                                                                     1.33f * interval);
        // The limit ends the timer after one firing per actor. It has to use the full count of the
        // spec, because the copy passed on is cut to 1 below.
        if (timer)
            timer->setLimit(G::makeIntValue(spec.mCount));
        node = timer;
        each.mCount = 1;
    } else {
        node = G::createCallback<G::LevelLogicCallback_Custom>(logic, event);
    }
    if (!node)
        return;
    // The delay must come before the spawn blocks to hold them back: 2 seconds for the first wave,
    // 0.4 for later ones.
    G::DelayParams delay;
    G::setFloatPair(delay, wave == 0 ? 2.0f : 0.4f);
    append(node->mBlocks, create("LB_Delay", &delay));
    appendSpawnBlocks(node, encounterSpawner_Enemies, each);
}

// Unlike the wave step, this one raises no counter; it only lowers them through the shared blocks.
// The first delay becomes the timer's initial delay when there is an interval, and otherwise a
// delay block in front of the spawn.
void addStartSpawnStep(G::CLevelLogic* logic, uint32_t trackedSet, float firstDelay, float interval,
                       const SpawnSpec& spec)
{
    G::LevelLogicCallback* node = nullptr;
    SpawnSpec each = spec;
    if (interval > 0.0f) {
        auto* timer = G::createCallback<G::LevelLogicCallback_Timer>(logic, 0u, 0u, false, 0.67f * interval,
                                                                     1.33f * interval);
        if (timer) {
            timer->setLimit(G::makeIntValue(spec.mCount));
            timer->setInitialDelay(firstDelay);
        }
        node = timer;
        each.mCount = 1;
    } else {
        node = G::createCallback<G::LevelLogicCallback_Custom>(logic, LevelLogic_OnInstantiated);
        if (node && firstDelay > 0.0f) {
            G::DelayParams delay;
            G::setFloatPair(delay, firstDelay);
            append(node->mBlocks, create("LB_Delay", &delay));
        }
    }
    // A node that could not be created is passed on as null, and the callee returns without adding
    // anything.
    appendSpawnBlocks(node, trackedSet, each);
}

// Ring angles, distances and buff ids keep their old values, because they are read only while ring
// placement or the matching buff switch is on. Any new override that is read without such a switch
// must be reset here too.
void resetSpawnOverrides()
{
    LevelVariables::setInt(kScriptVar_EncounterBuilder_Team, -1);
    LevelVariables::setFloat(kScriptVar_EncounterBuilder_DespawnAfter, -1.0f);
    LevelVariables::setInt(kScriptVar_EncounterBuilder_RingPlacement, 0);
    LevelVariables::setInt(kResetIntA, 0);
    LevelVariables::setInt(kResetIntB, 0);
    LevelVariables::setInt(kScriptVar_EncounterBuilder_ExtraBuffAEnabled, 0);
    LevelVariables::setInt(kScriptVar_EncounterBuilder_ExtraBuffBEnabled, 0);
    LevelVariables::setFloat(kResetFloatA, 0.0f);
    LevelVariables::setFloat(kResetFloatB, 0.0f);
    LevelVariables::setInt(kScriptVar_EncounterBuilder_ExtraTrackedSet, 0);
}

uint32_t resetSpawnOverridesCallback(G::LevelLogicRunContext&)
{
    resetSpawnOverrides();
    return 1;
}

// Works on whatever the run has selected, so the players must be selected before this block.
// Height is dropped because ring centres are built at height zero.
uint32_t capturePlayers(G::LevelLogicRunContext& context)
{
    const Kiv::Math::Vector3 centre = ActorGroup::centroid(context.mSelection);
    LevelVariables::setFloat(kScriptVar_EncounterBuilder_PlayersCenterX, centre.x);
    LevelVariables::setFloat(kScriptVar_EncounterBuilder_PlayersCenterZ, centre.z);
    LevelVariables::setFloat(kScriptVar_EncounterBuilder_PlayersRadius, ActorGroup::radius(context.mSelection));
    return 1;
}

// Copies the saved centre, so the capture has to run earlier; otherwise the ring lies at the
// origin. It does not turn ring placement on, and a step built before this call keeps its old
// centre.
uint32_t ringAtPlayers(G::LevelLogicRunContext&)
{
    LevelVariables::setFloat(kScriptVar_EncounterBuilder_RingCenterX,
                             LevelVariables::getFloat(kScriptVar_EncounterBuilder_PlayersCenterX, 0.0f));
    LevelVariables::setFloat(kScriptVar_EncounterBuilder_RingCenterZ,
                             LevelVariables::getFloat(kScriptVar_EncounterBuilder_PlayersCenterZ, 0.0f));
    LevelVariables::setFloat(kScriptVar_EncounterBuilder_RingDirectionX, 0.0f);
    LevelVariables::setFloat(kScriptVar_EncounterBuilder_RingDirectionZ, 0.0f);
    return 1;
}

uint32_t captureInterest(G::LevelLogicRunContext& context)
{
    // The actor of interest: the first selected one.
    const Kiv::Math::Vector3 at = context.mSelection.count() > 0 ? ActorGroup::centroid(context.mSelection)
                                                                : Kiv::Math::Vector3{0.0f, 0.0f, 0.0f};
    LevelVariables::setFloat(kScriptVar_EncounterBuilder_InterestCenterX, at.x);
    LevelVariables::setFloat(kScriptVar_EncounterBuilder_InterestCenterZ, at.z);
    return 1;
}

// Writes the same ring variables as the players form, so whichever of the two ran last decides the
// centre.
uint32_t ringAtInterest(G::LevelLogicRunContext&)
{
    LevelVariables::setFloat(kScriptVar_EncounterBuilder_RingCenterX,
                             LevelVariables::getFloat(kScriptVar_EncounterBuilder_InterestCenterX, 0.0f));
    LevelVariables::setFloat(kScriptVar_EncounterBuilder_RingCenterZ,
                             LevelVariables::getFloat(kScriptVar_EncounterBuilder_InterestCenterZ, 0.0f));
    LevelVariables::setFloat(kScriptVar_EncounterBuilder_RingDirectionX, 0.0f);
    LevelVariables::setFloat(kScriptVar_EncounterBuilder_RingDirectionZ, 0.0f);
    return 1;
}

} // namespace Kiv::Solvane::EncounterSpawner
