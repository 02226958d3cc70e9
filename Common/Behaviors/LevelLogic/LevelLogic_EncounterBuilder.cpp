/*
 * Composes a random room encounter and writes it into a level logic as nodes that react to events.
 * build draws an EncounterPlan from the chapter map and the enemy roster, and buildPlan turns the
 * plan into callbacks. At run time the nodes share the encounterSpawner variables: triggerWave
 * raises the current wave's event, dead enemies or a timer raise the requested wave, and
 * advanceWave moves the current wave toward it. The run ends through allEnemiesDefeated or one of
 * the two early ends, each of which clears the rank counters and destroys the logic.
 */
#include "Common/Behaviors/LevelLogic/LevelLogic_EncounterBuilder.h"

#include "Common/Behaviors/DefinitionThunks.h"
#include "Common/Behaviors/LevelLogic/GameLevelLogicBlocks.h"
#include "Common/Behaviors/LevelLogic/LevelLogic_RogueRoomRegistry.h"
#include "Common/Behaviors/LevelLogic/RogueBlockSteps.h"
#include "Common/Behaviors/ValueConditions.h"
#include "Common/Helpers/ChapterPlan.h"
#include "Common/Helpers/DesignHelpers.h"
#include "Common/Helpers/GameRandom.h"
#include "Common/Components/CPlayerInfo.h"
#include "Common/Statics/SessionGlobals.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "Common/Helpers/RogueHelpers.h"
#include "Common/Helpers/RoomQueries.h"
#include "Common/Statics/GameStatics.h"
#include "KivBase/Log/Log.h"
#include "KivGameplay/Common/Blocks/BlockRegistries.h"
#include "KivGameplay/Common/Blocks/LevelLogicRunContext.h"
#include "KivGameplay/Common/Components/CLevelLogic.h"
#include "KivGameplay/Common/GameplayBehaviors/BehaviorLists.h"
#include "KivGameplay/Common/GameplayBehaviors/BuffBehaviors.h"
#include "KivGameplay/Common/GameplayBehaviors/ConditionBehaviors.h"
#include "KivGameplay/Common/GameplayBehaviors/DelayBlocks.h"
#include "KivGameplay/Common/GameplayBehaviors/ModifyVariableBlocks.h"
#include "KivGameplay/Common/GameplayBehaviors/ResponseBehaviors.h"
#include "KivGameplay/Common/GameplayBehaviors/SelectActors.h"
#include "KivGameplay/Common/GameplayBehaviors/SelectionBlocks.h"
#include "KivGameplay/Common/LevelLogic/LevelLogicCallbacks.h"
#include "KivGameplay/Common/LevelLogic/LevelLogicValues.h"
#include "KivGameplay/Common/World/ActorQuery.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>

namespace Kiv::Solvane {

namespace G = Kiv::Gameplay;
using namespace EncounterIds;
using RogueSteps::applyDefaults;

// The id is the hash of the text with the wave number, so wave 2 hashes
// "encounterSpawner_TriggerWave_2". The 29 characters of prefix plus at most 11 for any int32_t
// and the terminator fit in the 48 bytes.
uint32_t EncounterIds::waveEventId(int32_t wave)
{
    char text[48];
    std::snprintf(text, sizeof text, "encounterSpawner_TriggerWave_%d", wave);
    return Kiv::Base::hashFnv1a(text);
}

namespace ActorFilters {

// States five options outright, three on and two off, so these do not depend on what a fresh query
// starts with. The start node uses it to choose who receives the encounter's start event.
void roomEncounterFilter(G::BlockContextRef, G::ActorQuery& query)
{
    query.setOption(0x40, true);
    query.setOption(0x80, true);
    query.setOption(0x20000000, true);
    query.setOption(0x400, false);
    query.setOption(0x1000, false);
}

// Team 1 is the point of reference: with same-team off and other-teams on, the query looks for
// actors that are not on team 1. The buff requirement narrows this to actors that carry the
// spawned-actor buff. The cleared finish uses it for the cleanup event.
void spawnedOpponentsFilter(G::BlockContextRef, G::ActorQuery& query)
{
    query.setTeam(1);
    query.setOption(G::ActorQuery::kSameTeam, false);
    query.setOption(G::ActorQuery::kOtherTeams, true);
    query.addRequiredBuff(Kiv::Base::hashFnv1a("Buff_SpawnedActor_Standard"), false);
    query.includeStateFlag14(); // option 29
}

} // namespace ActorFilters

namespace EncounterBuilder {

namespace {

constexpr uint32_t kStatMinibossPowerplayReached = 111;
constexpr uint32_t kBuffInvulnerability = Kiv::Base::hashFnv1a("Buff_Invulnerability");
constexpr uint32_t kBuffGracefulDespawn = Kiv::Base::hashFnv1a("Buff_GracefulDespawn");

// Decides whether a reward event stands between two waves instead of the next wave starting at
// once.
bool isHubKind(int32_t kind) { return kind == 8 || kind == 10 || kind == 11 || kind == 12; }

// ------------------------------------------------------------ composition

float scoreFactor(const DesignRecord& profile, bool second)
{
    // The first entry serves veterans and the second champions. A list with a single entry serves
    // both, and an empty list gives 1.0, which makes the rank cost as much as a common enemy.
    const uint32_t count = profile.listCount(ActorScalingProfileLayout::kEliteness);
    if (count == 0)
        return 1.0f;
    const uint32_t at = second ? (count >= 2 ? 1 : count - 1) : 0;
    const DesignRecord entry(profile.listAt(ActorScalingProfileLayout::kEliteness, at), ActorElitenessLayout::kSize);
    return entry.readF32(ActorElitenessLayout::kScoreFactor);
}

// The host's lifetime statistic; 0 without a host.
float hostStatistic(uint32_t statistic)
{
    auto* host = G::componentAs<G::CActor>(SessionGlobals::instance().hostPlayerHandle().resolve());
    const CPlayerInfo* info = host ? G::findChild<CPlayerInfo>(host) : nullptr;
    return info ? info->mLifetimeStats.getValue(statistic, 0) : 0.0f;
}

// Mode kinds other than 3, 4 and 5 give team 0 for every faction. Factions 4 and 5 also depend on
// the host's statistic, so without a host, where it reads 0, they stay on team 0.
int32_t teamFor(int32_t faction)
{
    const int32_t kind = GameModeHelpers::modeKind();
    if (kind != 3 && kind != 4 && kind != 5)
        return 0;
    if (faction == 1 || faction == 6)
        return 3;
    if ((faction == 4 || faction == 5) && hostStatistic(kStatMinibossPowerplayReached) >= 1.0f)
        return 2;
    return 0;
}

// Spreads the enemies of one type and rank over the waves known so far, either in even shares or
// one by one at random. Profile, grade, area, team and the like are the same for all steps and sit
// in base; wave, interval and count are filled in per step.
void distribute(EncounterPlan& plan, int32_t type, int32_t rank, int32_t count, bool even,
                const RankProfiles& profiles, float stageValue, uint8_t team)
{
    const int32_t waves = plan.mWaves;
    const DesignRecord profile = profiles.mProfiles[rank].record();
    const EncounterSpawner::SpawnStyle style = EncounterSpawner::spawnStyle(profile, rank);
    float interval = 0.0f;
    // A random value is used up only when both bounds are positive; otherwise the interval stays
    // 0. Bounds of 2 and 4 with a unit value of 0.25 give 2.5.
    if (style.mIntervalLow > 0.0f && style.mIntervalHigh > 0.0f)
        interval = style.mIntervalLow + (style.mIntervalHigh - style.mIntervalLow) * GameRandom::unit();

    PlannedSpawn base;
    base.mType = type;
    base.mProfile = profiles.mProfiles[rank];
    base.mSpec.mProfileId = profiles.mIds[rank];
    base.mSpec.mRank = rank;
    base.mSpec.mGrade = profiles.mGrade;
    base.mSpec.mArea = style.mArea;
    base.mSpec.mStageValue = stageValue;
    base.mSpec.mScatterRadius = style.mScatterRadius;
    base.mSpec.mStyleValue = style.mStyleValue;
    base.mSpec.mFlags.mbDespawnMarker = false;
    base.mSpec.mFlags.mbNarrativeMarkers = true;
    base.mSpec.mFlags.mTeam = team;
    // Tested after the interval draw, so even a rank without enemies can advance the random
    // source. Moving the test up would change every later draw of the same sequence.
    if (waves < 1 || count < 1)
        return;
    // Even shares go to the rank that set a new wave count, and to any rank with more than four
    // enemies that can fill the waves. The last wave takes the remainder: 7 enemies over 3 waves
    // become 2, 2 and 3.
    if (even || (count > 4 && count >= waves)) {
        for (int32_t wave = 0; wave < waves; ++wave) {
            PlannedSpawn step = base;
            step.mWave = wave;
            step.mInterval = interval;
            step.mSpec.mCount = count / waves + (wave == waves - 1 ? count % waves : 0);
            plan.mSpawns.push_back(step);
        }
        return;
    }
    // Small groups are scattered: each enemy is a step of its own with half the interval and a
    // random wave, so some waves may receive none of this rank.
    for (int32_t i = 0; i < count; ++i) {
        PlannedSpawn step = base;
        step.mInterval = interval * 0.5f;
        step.mSpec.mCount = 1;
        step.mWave = GameRandom::draw() % waves;
        plan.mSpawns.push_back(step);
    }
}

} // namespace

// Works out how many waves and enemy types the room gets, then buys enemies for each type until
// its score budget is used up. Roster picks and random draws happen in a fixed order, so moving a
// draw changes the encounter that a given random sequence produces.
EncounterPlan compose(const EncounterChapterMap& map, EncounterRoster& roster)
{
    EncounterPlan plan;
    const DesignRecord chapter = map.record();
    const int32_t state = RoomQueries::currentEntry().mChapterState;
    // Chapter states 0 and 1 select stage 0, states 2 to 4 select stage 1, and any other state
    // selects stage 2. The stage then picks the row in each per-stage list below.
    plan.mStage = (state == 2 || state == 3 || state == 4) ? 1 : (state == 0 || state == 1) ? 0 : 2;
    // One stage row starts with three consecutive floats: stage value, veteran chance and champion
    // chance, hence the offsets 4 and 8.
    const uint32_t stageAt = EncounterChapterMapLayout::kStageEarly + EncounterChapterMapLayout::kStageStride * plan.mStage;
    const float stageValue = chapter.readF32(stageAt);
    const float veteranChance = chapter.readF32(stageAt + 4);
    float championChance = chapter.readF32(stageAt + 8);
    // Minimum and maximum lie side by side as two 4-byte integers, 8 bytes per stage. For stage 1
    // they are read at offsets 8 and 12 from the start of the list.
    const int32_t minTypes = chapter.readI32(EncounterChapterMapLayout::kEnemyTypes + 8 * plan.mStage);
    int32_t maxTypes = chapter.readI32(EncounterChapterMapLayout::kEnemyTypes + 8 * plan.mStage + 4);
    const float scoreTarget = chapter.readF32(EncounterChapterMapLayout::kScoreTargets + 4 * plan.mStage);
    const float scoreSpread = chapter.readF32(EncounterChapterMapLayout::kScoreSpread);
    // A negative spread would make the modulo below zero or negative, so it counts as 0. The upper
    // type limit is raised to the lower one for the same reason.
    const int32_t waveSpread = std::max(chapter.readI32(EncounterChapterMapLayout::kGoalWaveSpread), 0);
    if (maxTypes < minTypes)
        maxTypes = minTypes;

    // With base 3 and spread 2 the modulo is 3, so the goal lies between 3 and 5 waves, both
    // included.
    plan.mGoalWaves = chapter.readI32(EncounterChapterMapLayout::kGoalWaveBase) + GameRandom::draw() % (waveSpread + 1);
    if (plan.mGoalWaves < 1)
        plan.mGoalWaves = 1;
    plan.mEnemyTypes = minTypes + GameRandom::draw() % (maxTypes - minTypes + 1);
    // The score target is shared out evenly: 90 over 3 types gives each a base of 30. With no
    // types the division is skipped.
    plan.mScorePerType = plan.mEnemyTypes >= 1 ? scoreTarget / static_cast<float>(plan.mEnemyTypes) : 0.0f;

    Kiv::Base::logMessage(Kiv::Base::kLogInfo, kLogUnit, __LINE__, "\nGENERATED ENCOUNTER\n");
    Kiv::Base::logMessage(Kiv::Base::kLogInfo, kLogUnit, __LINE__, "--------------------------\n");
    Kiv::Base::logMessage(Kiv::Base::kLogInfo, kLogUnit, __LINE__, "Goal Waves: %d\n", plan.mGoalWaves);
    Kiv::Base::logMessage(Kiv::Base::kLogInfo, kLogUnit, __LINE__, "Enemy Types: %d\n", plan.mEnemyTypes);
    Kiv::Base::logMessage(Kiv::Base::kLogInfo, kLogUnit, __LINE__, "Score value target for each enemy: %f\n",
                          static_cast<double>(plan.mScorePerType));

    int32_t types = plan.mEnemyTypes;
    // Without a selected entry the loop is not entered. The plan keeps the number of types it drew
    // but holds no spawns.
    if (types >= 1 && !roster.slot(0).selected()) {
        Kiv::Base::logMessage(Kiv::Base::kLogWarning, kLogUnit, __LINE__,
                              "Generated encounter: the roster holds no enemy entry for this room; no enemy is composed");
        types = 0;
    }
    const bool power[4] = {LevelVariables::hasActivatedShimmeringPower1(), LevelVariables::hasActivatedShimmeringPower2(),
                           LevelVariables::hasActivatedShimmeringPower3(), LevelVariables::hasActivatedShimmeringPower4()};
    for (int32_t type = 0; type < types; ++type) {
        // Drawn ahead of the roster calls although it is not used until the budget further down.
        // The roster may draw as well, so the position matters for the sequence.
        const int draw = GameRandom::draw();
        // The first type uses the entry that is already selected in slot 0; later types replace it
        // first. The profiles and the entry have to be read after this, or they would describe the
        // previous type.
        if (type >= 1)
            roster.replaceSelection(0);
        const RankProfiles profiles = roster.pickRankProfiles(0);
        PlannedType planned;
        const EnemyEntryCopy* entry = roster.slot(0).selected();
        const DesignRecord entryRecord = entry ? entry->record() : DesignRecord();
        planned.mComposition = entryRecord.readI32(EncounterEnemiesLayout::kComposition);
        const int32_t faction = entryRecord.readI32(EncounterEnemiesLayout::kKind);

        const float common = profiles.mProfiles[0].record().readF32(ActorScalingProfileLayout::kScore);
        // Prices for common, veteran and champion. A common score of 10 with factors 2.0 and 3.5
        // gives 10, 20 and 35.
        const float costs[3] = {common, common * scoreFactor(profiles.mProfiles[1].record(), false),
                                common * scoreFactor(profiles.mProfiles[2].record(), true)};

        float t = 0.0f;
        float w = 0.0f;
        // The first three powers add to both bonuses, the fourth to w alone. With all four active
        // t is 0.15 and w is 0.14.
        for (int32_t i = 0; i < 3; ++i) {
            t += power[i] ? 0.05f : 0.0f;
            w += power[i] ? 0.03f : 0.0f;
        }
        w += power[3] ? 0.05f : 0.0f;
        if (power[3])
            championChance += 0.03f;
        const float v = veteranChance;
        const float u = championChance;
        float pV = v;
        float pC = u;
        // The composition shapes the rank chances. Adding 2.0 lifts a chance above any unit draw:
        // case 5 yields champions alone, and cases 3 and 4 turn every non-champion into a veteran.
        // Case 1 drops the chapter's chances and keeps a third of the bonuses, so without active
        // powers it yields only common enemies. An unlisted value uses the chapter's chances as
        // they are.
        switch (planned.mComposition) {
        case 0:
            pV = t + v, pC = w + u;
            break;
        case 1:
            pV = t * 0.33f, pC = w * 0.33f;
            break;
        case 2:
            pV = t + v, pC = w * 0.5f;
            break;
        case 3:
            pV = t + 2.0f, pC = w * 0.6f;
            break;
        case 4:
            pV = t + 2.0f, pC = w + u;
            break;
        case 5:
            pV = t + v, pC = w + 2.0f;
            break;
        default:
            break;
        }
        planned.mVeteranChance = pV;
        planned.mChampionChance = pC;
        // The base score is scaled by a factor between 1 and scoreSpread. A base of 30, a spread
        // of 1.4 and a unit value of 0.5 give 36.
        planned.mBudget = plan.mScorePerType * (1.0f + (scoreSpread - 1.0f) * GameRandom::unitOf(draw));

        // A type without a common profile keeps its counts at 0. It adds no wave and no spawn but
        // is still recorded in mTypes.
        if (!profiles.mbValid[0]) {
            Kiv::Base::logMessage(Kiv::Base::kLogWarning, kLogUnit, __LINE__,
                                  "Generated encounter: enemy type %d has no spawn profile; it composes no enemy", type);
        } else if (planned.mBudget > 0.0f) {
            float spent = 0.0f;
            // Buys one enemy at a time and lets the last one overshoot: a budget of 36 at a cost
            // of 10 ends after four enemies with 40 spent. At least one enemy is bought for any
            // positive budget.
            while (true) {
                const float x = GameRandom::unit();
                // The champion range comes first and the veteran range follows it. With pC = 0.1
                // and pV = 0.3, a draw of 0.05 is a champion, 0.25 a veteran and 0.6 a common
                // enemy.
                const int32_t rank = x < pC ? 2 : x < pC + pV ? 1 : 0;
                ++planned.mCounts[rank];
                const float before = spent;
                spent += costs[rank];
                // Ends the loop when a purchase does not raise the total, as with a cost of zero,
                // which would otherwise repeat forever. The negated form also catches NaN, for
                // which a plain "spent <= before" would be false.
                if (!(spent > before)) {
                    Kiv::Base::logMessage(Kiv::Base::kLogError, kLogUnit, __LINE__,
                                          "Generated encounter: spawn profile 0x%08x adds no score; the type stops",
                                          profiles.mIds[rank]);
                    break;
                }
                if (spent >= planned.mBudget)
                    break;
            }
        }
        const int32_t largest = std::max({planned.mCounts[0], planned.mCounts[1], planned.mCounts[2]});
        plan.mTotal += planned.mCounts[0] + planned.mCounts[1] + planned.mCounts[2];
        for (int32_t rank = 0; rank < 3; ++rank)
            plan.mRankTotals[rank] += planned.mCounts[rank];
        // A type cannot ask for more waves than its largest rank has enemies: with a goal of 5 and
        // a largest count of 4 it asks for 4.
        const int32_t typeWaves = std::min(plan.mGoalWaves, largest);
        // Has to be taken before mWaves is updated. It makes the type that raises the wave count
        // spread its largest rank evenly, and as that rank has at least as many enemies as there
        // are waves, no wave is left empty.
        const bool raises = typeWaves > plan.mWaves;
        plan.mWaves = std::max(plan.mWaves, typeWaves);
        planned.mTeam = teamFor(faction);
        // Works with the wave count reached so far. Types composed earlier keep their waves when a
        // later type raises the number.
        for (int32_t rank = 0; rank < 3; ++rank)
            distribute(plan, type, rank, planned.mCounts[rank], raises && planned.mCounts[rank] == largest, profiles,
                       stageValue, static_cast<uint8_t>(planned.mTeam));
        plan.mTypes.push_back(planned);
    }

    // Both values are drawn even when the plan ends up without timed waves, so the number of draws
    // here is constant.
    const int r1 = GameRandom::draw();
    const int r2 = GameRandom::draw();
    // About seven in ten plans with two or more waves are timed. The step lies between 4 and 10
    // seconds; a unit value of 0.5 gives 7.
    plan.mbTimedWaves = GameRandom::unitOf(r2) <= 0.7f && plan.mWaves >= 2;
    plan.mTimedStep = 4.0f + 6.0f * GameRandom::unitOf(r1);
    return plan;
}

// Takes whichever context is given, the first one preferred. Without a context or a stored wave it
// answers the id for wave -1, which differs from the ids of planned waves, as those count from 0.
G::ValueWord currentWaveEvent(G::LevelLogicRunContext* first, G::LevelLogicRunContext* second)
{
    G::LevelLogicRunContext* context = first ? first : second;
    const int32_t wave = context ? ScriptMemory::getInt(*context, encounterSpawner_CurrentWave, -1) : -1;
    return G::ValueWord::ofInt(static_cast<int32_t>(waveEventId(wave)));
}

namespace {

// ------------------------------------------------------------ nodes

G::LevelLogicBlock* create(const char* name, const void* params)
{
    return G::LevelLogicBlockRegistry::create(Kiv::Base::hashFnv1a(name), name, params);
}

// A null block is dropped here, so a step the registry did not create leaves the rest of its list
// intact.
void append(G::BuildingBlockList& list, G::LevelLogicBlock* block)
{
    if (block)
        list.append(block);
}

G::LevelLogicBlock* ownInt(uint32_t key, int32_t value, bool add)
{
    G::ModifyVariableParams params(key);
    if (add)
        params.targetOwn().add(G::makeIntValue(value));
    else
        params.targetOwn().set(G::makeIntValue(value));
    return create("LB_ModifyInt", &params);
}

// Stores a reference to the source variable instead of a number, because its value is not known
// when the node is built.
G::LevelLogicBlock* ownIntFromVariable(uint32_t key, uint32_t source)
{
    G::TypedValue32 value;
    value.setVariable(source, 0);
    G::ModifyVariableParams params(key);
    params.targetOwn().set(value);
    return create("LB_ModifyInt", &params);
}

// Writes to the level's store, unlike ownInt, which writes to the running logic's own. The rank
// counters live there.
G::LevelLogicBlock* levelInt(uint32_t key, int32_t value)
{
    G::ModifyVariableParams params(key);
    params.targetLevel().set(G::makeIntValue(value));
    return create("LB_ModifyInt", &params);
}

G::LevelLogicBlock* raise(uint32_t event, bool broadcast)
{
    G::CustomLevelEventParams params;
    params.mEvent.setConstant(event);
    params.mbBroadcast = broadcast ? 1 : 0;
    return create("LB_TriggerCustomEvent", &params);
}

// The wave changes while the encounter runs, so the event is supplied by a callback. A constant
// would tie the block to the wave known at build time.
G::LevelLogicBlock* raiseCurrentWave()
{
    G::CustomLevelEventParams params;
    G::setLevelLogicCallback(params.mEvent, G::kValueCallbackContext, G::LevelLogicValueFn<G::ValueWord>(&currentWaveEvent));
    params.mbBroadcast = 1;
    return create("LB_TriggerCustomEvent", &params);
}

G::LevelLogicBlock* selectFromFilter(G::SelectActorsParams::CircleFilter filter)
{
    G::SelectActorsParams params;
    params.setCircleFilter(filter, 0);
    return create("LB_SelectActorsFromFilter", &params);
}

G::LevelLogicBlock* clearSelection() { return create("LB_ClearSelection", nullptr); }

G::LevelLogicBlock* buffEvent(uint32_t event)
{
    G::CustomBuffEventParams params;
    params.mEvent = event;
    return create("LB_CustomBuffEvent", &params);
}

// The hash of the reason travels as an integer parameter of the buff, so each way of ending the
// encounter passes a different value.
G::LevelLogicBlock* invulnerability(const char* reason)
{
    G::ApplyBuffParams params = applyDefaults(kBuffInvulnerability);
    params.mIntParam4 = G::makeIntValue(static_cast<int32_t>(Kiv::Base::hashFnv1a(reason)));
    return create("LB_ApplyBuff", &params);
}

// The running logic's variable compared with a constant or another variable.
G::CompareCondition* compareOwn(uint32_t key, uint8_t op, int32_t constant)
{
    G::CompareCondition* condition = G::CompareCondition::create();
    if (condition) {
        condition->mValue.setVariable(key, 0);
        condition->mReference.setConstant(static_cast<uint32_t>(constant));
        condition->mOp = op;
    }
    return condition;
}

G::CompareCondition* compareOwnVariables(uint32_t key, uint8_t op, uint32_t reference)
{
    G::CompareCondition* condition = G::CompareCondition::create();
    if (condition) {
        condition->mValue.setVariable(key, 0);
        condition->mReference.setVariable(reference, 0);
        condition->mOp = op;
    }
    return condition;
}

// Takes the condition pointer as it is and moves both lists into the parameters; the caller's
// lists should not be used afterwards.
G::LevelLogicBlock* ifElse(G::BlockCondition* condition, G::BuildingBlockList&& then, G::BuildingBlockList&& otherwise)
{
    G::IfParams params;
    params.mpCondition = condition;
    params.mThen = static_cast<G::BuildingBlockList&&>(then);
    params.mElse = static_cast<G::BuildingBlockList&&>(otherwise);
    return create("LB_If", &params);
}

G::BuildingBlockList listOf(std::initializer_list<G::LevelLogicBlock*> blocks)
{
    G::BuildingBlockList list;
    for (G::LevelLogicBlock* block : blocks)
        append(list, block);
    return list;
}

// The else branch is empty, so when the condition fails the blocks after this one simply go on. It
// therefore belongs in front of the steps it guards.
G::LevelLogicBlock* breakIf(G::BlockCondition* condition)
{
    return ifElse(condition, listOf({create("LB_BreakFromBehaviorList", nullptr)}), G::BuildingBlockList());
}

// Passed as a callback rather than read during the build, so the mode kind is looked up when the
// condition is tested.
G::ValueWord hubKindWord() { return G::ValueWord::ofInt(isHubKind(GameModeHelpers::modeKind()) ? 1 : 0); }

G::LevelLogicBlock* simulationSpeed(float speed, float seconds)
{
    SetSimulationSpeedParams params;
    params.mTargetSpeed = speed;
    params.mDuration = seconds;
    return create("LB_SetSimulationSpeed", &params);
}

G::LevelLogicBlock* delay(float seconds)
{
    G::DelayParams params;
    G::setFloatPair(params, seconds);
    return create("LB_Delay", &params);
}

// Makes a new node on each call, so one event can have several independent lists.
// LevelLogic_OnInstantiated is used this way for the variables, the start and each timed wave.
G::LevelLogicCallback* onEvent(G::CLevelLogic* logic, uint32_t event)
{
    return G::createCallback<G::LevelLogicCallback_Custom>(logic, event);
}

void appendAll(G::LevelLogicCallback* node, std::initializer_list<G::LevelLogicBlock*> blocks)
{
    if (!node)
        return;
    for (G::LevelLogicBlock* block : blocks)
        append(node->mBlocks, block);
}

void appendCountReset(G::LevelLogicCallback* node)
{
    appendAll(node, {levelInt(kScriptVar_EncounterBuilder_CommonCount, 0),
                     levelInt(kScriptVar_EncounterBuilder_VeteranCount, 0),
                     levelInt(kScriptVar_EncounterBuilder_ChampionCount, 0)});
}

// Shared by the forced and the graceful end, which differ in their event, the reason and the first
// despawn parameter. The tracked enemies are selected for the despawn buff and the heroes
// afterwards for the invulnerability, so the order of selections decides who gets which buff.
// Destroying the logic comes last, since the earlier steps belong to it.
void buildEarlyEnd(G::CLevelLogic* logic, uint32_t event, int32_t overrideFour, const char* reason)
{
    G::LevelLogicCallback* node = onEvent(logic, event);
    const G::ActorNameFilter tracked(encounterSpawner_Enemies, 0);
    G::ApplyBuffParams despawn = applyDefaults(kBuffGracefulDespawn);
    despawn.mIntParam1 = G::makeIntValue(overrideFour);
    despawn.mIntParam2 = G::makeIntValue(1);
    appendAll(node, {create("LB_SelectTrackedActors", &tracked), create("LB_ApplyBuff", &despawn),
                     raise(encounterSpawner_EnemiesDespawned, false),
                     selectFromFilter(&ActorQueryPresets::livingHeroes), invulnerability(reason), clearSelection(),
                     raise(encounterSpawner_AllEnemiesDefeated, true)});
    appendCountReset(node);
    appendAll(node, {create("LB_DestroyThisLevelLogic", nullptr)});
}

// Wires the run-time cycle. LastTriggeredWave starts at -1, so the first triggerWave passes and
// raises wave 0. When that wave is dead the requested wave becomes 1, advanceWave lifts the
// current wave from 0 to 1, and triggerWave raises wave 1. A repeated triggerWave for the same
// wave does nothing, so several nodes may raise it.
void buildNodes(G::CLevelLogic* logic, const EncounterPlan& plan)
{
    // 3: raise the current wave's event once.
    appendAll(onEvent(logic, triggerWave),
              {ifElse(compareOwnVariables(encounterSpawner_LastTriggeredWave, 2, encounterSpawner_CurrentWave),
                      G::BuildingBlockList(),
                      listOf({raiseCurrentWave(),
                              ownIntFromVariable(encounterSpawner_LastTriggeredWave, encounterSpawner_CurrentWave)}))});
    // 4: announce the encounter and start wave 0.
    appendAll(onEvent(logic, LevelLogic_OnInstantiated),
              {selectFromFilter(&ActorFilters::roomEncounterFilter), buffEvent(LevelLogic_RoomEncounter_Start),
               clearSelection(), ownInt(encounterSpawner_TotalEncounterEnemies, plan.mTotal, false),
               ownInt(encounterSpawner_RemainingEncounterEnemies, plan.mTotal, false), raise(triggerWave, false)});
    // 5: advance one wave toward the requested one.
    appendAll(onEvent(logic, advanceWave),
              {ifElse(compareOwnVariables(encounterSpawner_CurrentWave, 4, encounterSpawner_RequestedWave),
                      listOf({ownInt(encounterSpawner_CurrentWave, 1, true),
                              ifElse(RogueSteps::callbackIsSet(&hubKindWord), listOf({raise(EndOfWaveReward, true)}),
                                     listOf({raise(triggerWave, false)}))}),
                      G::BuildingBlockList())});
    // 6: the hub's reward was picked.
    appendAll(onEvent(logic, EndOfWaveRewardPicked), {raise(triggerWave, false)});
    // 7: timed waves.
    if (plan.mbTimedWaves) {
        // Starts at 1 because the start node already raises wave 0. With a step of 5 seconds,
        // waves 1 and 2 are requested after 5 and 10 seconds. Each wave has a node of its own, so
        // a break in one leaves the others running, and the request is set to l rather than
        // increased.
        for (int32_t l = 1; l < plan.mWaves; ++l) {
            appendAll(onEvent(logic, LevelLogic_OnInstantiated),
                      {delay(static_cast<float>(l) * plan.mTimedStep),
                       breakIf(compareOwnVariables(encounterSpawner_RequestedWave, 5, encounterSpawner_CurrentWave)),
                       ownInt(encounterSpawner_RequestedWave, l, false), raise(advanceWave, false)});
        }
    }
    // 8: the wave's enemies are dead.
    appendAll(G::createCallback<G::LevelLogicCallback_AllTrackedActorsDead>(logic, encounterSpawner_Enemies),
              {breakIf(compareOwn(encounterSpawner_RemainingWaveEnemies, 0, 0)),
               ownInt(encounterSpawner_RequestedWave, 1, true), raise(advanceWave, true)});
    // 9: the encounter's enemies are dead.
    appendAll(G::createCallback<G::LevelLogicCallback_AllTrackedActorsDead>(logic, encounterSpawner_Enemies),
              {breakIf(compareOwn(encounterSpawner_RemainingEncounterEnemies, 0, 0)),
               raise(allEnemiesDefeated, false)});
    // 10: the cleared finish.
    G::LevelLogicCallback* cleared = onEvent(logic, allEnemiesDefeated);
    G::SelectActorsParams opponents;
    opponents.setCircleFilter(&ActorFilters::spawnedOpponentsFilter, 0);
    // Slows the game to an eighth of its speed, waits briefly and returns to normal. The steps
    // form a list of their own, which goes into the finish as a single block.
    G::BuildingBlockList slowMotion =
        listOf({simulationSpeed(0.125f, 0.2f), delay(0.0875f), simulationSpeed(1.0f, 0.1f)});
    // The selection is cleared between the two groups so that the cleanup event reaches the
    // opponents and the invulnerability the heroes. The public defeat event is raised after the
    // slow motion.
    appendAll(cleared, {create("LB_SelectActorsFromFilter", &opponents), buffEvent(SpawnedEnemyCleanup),
                        clearSelection(), selectFromFilter(&ActorQueryPresets::livingHeroes),
                        invulnerability("LC_Custom::allEnemiesDefeated"), clearSelection(),
                        create("LB_BehaviorList", &slowMotion), raise(encounterSpawner_AllEnemiesDefeated, true)});
    // The counters are reset before the destroy block, which has to stay at the end of the list.
    appendCountReset(cleared);
    appendAll(cleared, {create("LB_DestroyThisLevelLogic", nullptr)});
    // 11, 12: forced and graceful ends.
    buildEarlyEnd(logic, encounterSpawner_ForceEndEncounter, 1, "Event_ForceEndEncounter");
    buildEarlyEnd(logic, encounterSpawner_GracefulEndEncounter, 0, "Event_GracefulEndEncounter");
}

std::array<G::DefinitionListNode, 1> gLinks{{
    {"Rogue_EncounterBuilder", &levelLogicThunk<&build>, nullptr},
}};

// Initializes the game statics itself before linking. Static objects in different source files
// have no fixed order between them, so this constructor cannot count on the statics being ready.
struct UnitLinker {
    UnitLinker()
    {
        GameStatics::initialize();
        linkDefinitions(std::span<G::DefinitionListNode>(gLinks));
    }
};

UnitLinker gLinker;

} // namespace

// Draws a new plan on each call, so two builds for the same room can differ.
void build(G::CLevelLogic* logic)
{
    if (!logic)
        return;
    buildPlan(logic, compose(ChapterHelpers::encounterChapterMap(), EncounterRoster::instance()));
}

// Takes a finished plan, so a chosen encounter can be built without compose. The variable reset is
// created before the start node of buildNodes, which answers the same event and replaces the zeros
// with the plan's totals; in the opposite order the totals would be lost.
void buildPlan(G::CLevelLogic* logic, const EncounterPlan& plan)
{
    if (!logic)
        return;
    // 1: the encounter's variables start fresh.
    appendAll(onEvent(logic, LevelLogic_OnInstantiated),
              {ownInt(encounterSpawner_CurrentWave, 0, false), ownInt(encounterSpawner_RequestedWave, 0, false),
               ownInt(encounterSpawner_RemainingEncounterEnemies, 0, false),
               ownInt(encounterSpawner_RemainingWaveEnemies, 0, false),
               ownInt(encounterSpawner_TotalEncounterEnemies, 0, false),
               ownInt(encounterSpawner_LastTriggeredWave, -1, false)});

    // 2: the spawn steps, in type and rank order.
    for (const PlannedSpawn& step : plan.mSpawns) {
        // The plan is const, so the spec is copied before its profile record is filled in. The
        // plan carries a profile reference, and the record is fetched from it here.
        EncounterSpawner::SpawnSpec spec = step.mSpec;
        spec.mProfile = step.mProfile.record();
        EncounterSpawner::addWaveSpawnStep(logic, step.mWave, step.mInterval, spec);
    }
    // Written at once during the build, not by a block, so the level shows the rank totals before
    // any event has run. The end nodes set the same three variables back to 0.
    LevelVariables::setInt(kScriptVar_EncounterBuilder_CommonCount, plan.mRankTotals[0]);
    LevelVariables::setInt(kScriptVar_EncounterBuilder_VeteranCount, plan.mRankTotals[1]);
    LevelVariables::setInt(kScriptVar_EncounterBuilder_ChampionCount, plan.mRankTotals[2]);
    buildNodes(logic, plan);
    // Runs after the last spawn step has been added, so the overrides are not carried into the
    // next build.
    EncounterSpawner::resetSpawnOverrides();
}

} // namespace EncounterBuilder

} // namespace Kiv::Solvane
