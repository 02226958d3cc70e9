/*
 * Builds the level logic that may send allied units into a room. decide makes the draws for one
 * instance, and buildRandomAllies turns the answer into callbacks: delayed thanks and a spawn,
 * plus three end events that despawn the allies and destroy the instance. The set name drawn in
 * decide ties these nodes together, since they run later and find the allies through it. The
 * statistics raised by the thanks are ones that decide tests in later builds, so scouts open the
 * way to riot guards and those to super soldiers. The static linker registers the three
 * definitions.
 */
#include "Common/Behaviors/ActorScaling/ScalingBlocks.h"
#include "Common/Behaviors/LevelLogic/ReliableAllies.h"

#include "Common/Behaviors/DefinitionThunks.h"
#include "Common/Behaviors/LevelLogic/EncounterHelpers.h"
#include "Common/Behaviors/LevelLogic/EncounterIds.h"
#include "Common/Behaviors/LevelLogic/EncounterSpawner.h"
#include "Common/Behaviors/LevelLogic/LevelLogic_RogueRoomRegistry.h"
#include "Common/Behaviors/LevelLogic/RogueBlockSteps.h"
#include "Common/Behaviors/ValueConditions.h"
#include "Common/DesignData/ArenaRecords.h"
#include "Common/DesignData/DesignRecord.h"
#include "Common/DesignData/DesignTypeRegistration.h"
#include "Common/Helpers/DesignHelpers.h"
#include "Common/Helpers/GameRandom.h"
#include "Common/Helpers/PlayerStats.h"
#include "Common/Helpers/RogueHelpers.h"
#include "Common/Statics/GameStatics.h"
#include "Common/Statics/LevelVariableKeys.h"
#include "KivGameplay/Common/Components/CLevelLogic.h"
#include "KivGameplay/Common/GameplayBehaviors/DelayBlocks.h"
#include "KivGameplay/Common/LevelLogic/LevelLogicCallbacks.h"

#include <array>
#include <cmath>
#include <cstring>

namespace Kiv::Solvane {

namespace G = Kiv::Gameplay;
using namespace EncounterIds;
using namespace EncounterSteps;
using RogueSteps::append;

namespace ReliableAllies {

// Counts the whole per-level steps in the bonus: 0.25 at 0.1 per level gives 2.
int32_t upgradeLevel(float bonus, float perLevel)
{
    // Written as a negation so that a NaN is turned away along with zero and negative values.
    if (!(perLevel > 0.0f))
        return 0;
    const float quotient = std::floor(bonus / perLevel);
    if (!std::isfinite(quotient) || quotient <= 0.0f)
        return 0;
    // The cap comes before the cast because converting a float beyond the int32 range is
    // undefined.
    return quotient >= 1.0e6f ? 1000000 : static_cast<int32_t>(quotient);
}

float perLevelBonus()
{
    const DesignRecord tuning = ArenaRecords::find(kReliableAlliesTuning, DesignTypes::gPermaUpgrade);
    return tuning.isValid() ? tuning.readF32(PermaUpgradeLayout::kBonus) : 0.0f;
}

namespace {

bool miceRoom() { return LevelVariables::hasActivatedShimmeringMice(); }

} // namespace

// R and S are thresholds on one line and b is the width past S. With both flags set, S + b stays
// at 1.0 whatever the level: level 0 gives 0.65, 0.95 and 0.05, level 5 gives 0.40, 0.75 and 0.25,
// which moves weight from the scouts to the super soldier.
Decision odds(int32_t level, bool smallNibbots, bool largeNibbots)
{
    Decision out;
    out.mLevel = level;
    const auto l = static_cast<float>(level);
    out.mR = 0.65f - 0.05f * l;
    out.mS = out.mR + 0.3f + 0.01f * l;
    out.mB = (smallNibbots && largeNibbots) ? 0.05f + 0.04f * l : 0.0f;
    return out;
}

// Early returns leave the grade at 0 with just mBonus filled. The draws come in a fixed order:
// chance, set name, mX, then the split between A and B; moving one changes what the later ones
// receive.
Decision decide(const Variant& variant)
{
    Decision out;
    out.mBonus = LevelVariables::getFloat(kRogueVar_ReliableAlliesBonus, 0.0f);
    // The debug variant skips the mice, chance and unlock tests, so each of its builds gets a
    // grade.
    if (!variant.mbDebug) {
        if (variant.mbMiniboss && miceRoom())
            return out;
        // About one build in ten passes, or two in ten once the bonus is above zero.
        const float chance = out.mBonus > 0.0f ? 0.2f : 0.1f;
        if (GameRandom::unit() > chance)
            return out;
        if (!PlayerProgression::isUnlocked(kStatUnlock, 1.0f))
            return out;
    }
    // The name is drawn per instance so that its nodes do not select the allies of another one.
    out.mAllySet = EncounterHelpers::uniqueSetName(GameRandom::draw(), 10000.0f, "uniqueAlliesHash");
    // Grades A and B raise the first statistic and grade C the second. Mode kind 1 rules out grade
    // D by leaving b at 0.
    const bool n = PlayerProgression::isUnlocked(kStatSmallNibbots, 5.0f);
    const bool m = PlayerProgression::isUnlocked(kStatLargeNibbots, 3.0f) && GameModeHelpers::modeKind() != 1;
    out.mLevel = upgradeLevel(out.mBonus, perLevelBonus());
    const Decision chances = odds(out.mLevel, n, m);
    out.mR = chances.mR;
    out.mS = chances.mS;
    out.mB = chances.mB;
    // The flags decide where the range ends. At level 0 with both, it ends at 1.0: 0.5 lies below
    // R (scouts), 0.8 between R and S (C), 0.97 past S (D). Without n it ends at 0.65, which
    // leaves the scouts.
    out.mX = GameRandom::unit() * ((n ? out.mS : out.mR) + out.mB);
    // Below R a second draw splits the scouts, about three quarters to B and one quarter to A.
    if (out.mX >= out.mR)
        out.mGrade = out.mX >= out.mS ? 'D' : 'C';
    else
        out.mGrade = GameRandom::unit() >= 0.25f ? 'B' : 'A';
    return out;
}

} // namespace ReliableAllies

namespace EncounterHelpers {

namespace {

using namespace ReliableAllies;

struct GradeRow {
    char mLetter;
    const char* mProfile;
    int32_t mCount;
    uint32_t mStatistic;
    uint32_t mFirstConcept;
    uint32_t mSecondConcept;
    float mDelayLow; // past the base delay
    float mDelayHigh;
    const char* mFailure;
};

constexpr const char* kScoutAlly = "*Profile_Nibbots_Scout_Ally*";

// The row is found by letter minus 'A', so 'C' reads row 2 and the order must follow the letters.
// Grade A has a count of 1 because its timer repeats the spawn, while B brings three scouts at
// once.
const GradeRow kGrades[4] = {
    {'A', kScoutAlly, 1, kStatSmallNibbots, Kiv::Base::hashFnv1a("ResponseConcept_ReliableAllies_Scouts1"),
     Kiv::Base::hashFnv1a("ResponseConcept_ReliableAllies_Scouts2"), 3.5f, 3.5f,
     "[RELIABLE ALLIES] Failed to spawn allies - A"},
    {'B', kScoutAlly, 3, kStatSmallNibbots, Kiv::Base::hashFnv1a("ResponseConcept_ReliableAllies_Scouts1"),
     Kiv::Base::hashFnv1a("ResponseConcept_ReliableAllies_Scouts2"), 2.0f, 5.0f,
     "[RELIABLE ALLIES] Failed to spawn allies - B"},
    {'C', "*Profile_Nibbots_RiotGuard_Ally*", 1, kStatLargeNibbots,
     Kiv::Base::hashFnv1a("ResponseConcept_ReliableAllies_RiotGuard1"),
     Kiv::Base::hashFnv1a("ResponseConcept_ReliableAllies_RiotGuard2"), 2.0f, 5.0f,
     "[RELIABLE ALLIES] Failed to spawn allies - C"},
    {'D', "*Profile_SuperSoldier_Vanguard_Ally*", 1, kStatSuperSoldier,
     Kiv::Base::hashFnv1a("ResponseConcept_ReliableAllies_SuperSoldier1"),
     Kiv::Base::hashFnv1a("ResponseConcept_ReliableAllies_SuperSoldier2"), 5.0f, 8.0f,
     "[RELIABLE ALLIES] Failed to spawn allies - D"},
};

// A null block gives an empty list, since the step list skips it.
G::BuildingBlockList single(G::LevelLogicBlock* block)
{
    RogueSteps::StepList steps;
    steps << block;
    return steps.take();
}

G::LevelLogicBlock* randomDelay(float low, float high)
{
    G::DelayParams params;
    params.setRange(low, high);
    return G::LevelLogicBlockRegistry::create(G::LB_Delay::kHash, "LB_Delay", &params);
}

// Statistics for every hero, then one of the grade's two responses.
void appendThanks(G::LevelLogicCallback* node, const GradeRow& grade)
{
    // Starting from an empty selection keeps actors selected earlier out of the statistics; the
    // second clear does the same for the response.
    append(node, RogueSteps::clearSelection());
    append(node, RogueSteps::selectFiltered(&ActorQueryPresets::allHeroes));
    append(node, incPlayerStat(kStatAny));
    append(node, incPlayerStat(grade.mStatistic));
    append(node, RogueSteps::clearSelection());
    append(node, RogueSteps::ifThenElse(ActorScaling::Blocks::makeCondition<RandomChanceCondition>(G::makeFloatValue(0.5f)),
                                        single(response(grade.mFirstConcept)), single(response(grade.mSecondConcept))));
}

// The team and set overrides, the spawn, and the payload or the failure line.
void appendSpawn(G::LevelLogicCallback* node, const GradeRow& grade, const Decision& decision)
{
    // The spawner reads these overrides from level variables and may write them back to their
    // defaults, so they are set right before the spawn, in the same list.
    append(node, wrapped(single(RogueSteps::setLevelInt(EncounterSpawner::kScriptVar_EncounterBuilder_Team, 1))));
    append(node, wrapped(single(
                     setLevelNameConstant(EncounterSpawner::kScriptVar_EncounterBuilder_ExtraTrackedSet, decision.mAllySet))));
    append(node, wrapped(spawnProfileNearTrackedPlayers(grade.mProfile, grade.mCount, 0, 7.0f, 8.0f, 120.0f, 0.0f, 0.0f)));
    // Selecting the set shows whether the spawn worked: an empty selection leads to the failure
    // line. Grade A's ticks share one set, so the payload also reaches earlier allies still in it.
    append(node, selectTracked(decision.mAllySet));
    G::ApplyBuffParams payload = applyDefaults(Kiv::Base::hashFnv1a("Buff_ReliableAllies_Payload"));
    payload.mFloatParam1 = G::makeFloatValue(decision.mBonus);
    append(node, RogueSteps::ifThenElse(RogueSteps::selectionAbove(0), single(applyBuff(payload)),
                                        single(trace(grade.mFailure, 3))));
}

// The closing event is not broadcast: it stays in this instance, whose handler destroys it. The
// despawn therefore has to come before the raise.
void appendEnd(G::CLevelLogic* logic, uint32_t event, uint32_t set, int32_t overrideFour)
{
    auto* node = G::createCallback<G::LevelLogicCallback_Custom>(logic, event);
    append(node, selectTracked(set));
    append(node, gracefulDespawn(overrideFour));
    append(node, RogueSteps::raise(encounterSpawner_EnemiesDespawned, false));
}

void buildDebug(G::CLevelLogic* logic) { buildRandomAllies(logic, {true, false, 1.0f}); }
void buildStandard(G::CLevelLogic* logic) { buildRandomAllies(logic, {false, false, 5.0f}); }
void buildMiniboss(G::CLevelLogic* logic) { buildRandomAllies(logic, {false, true, 5.0f}); }

std::array<G::DefinitionListNode, 3> gLinks{{
    {"EncounterBuilder_RandomAllies_QuellsynStandard_Debug", &levelLogicThunk<&buildDebug>, nullptr},
    {"EncounterBuilder_RandomAllies_QuellsynStandard", &levelLogicThunk<&buildStandard>, nullptr},
    {"EncounterBuilder_RandomAllies_QuellsynMiniboss", &levelLogicThunk<&buildMiniboss>, nullptr},
}};

struct UnitLinker {
    UnitLinker()
    {
        // Static initialisation order across translation units is not fixed, so the shared statics
        // are brought up before anything is linked.
        GameStatics::initialize();
        linkDefinitions(std::span<G::DefinitionListNode>(gLinks));
    }
};

UnitLinker gLinker;

} // namespace

// Gives one entry per grade, so the scout profile appears twice.
std::vector<const char*> allyProfiles()
{
    std::vector<const char*> out;
    for (const GradeRow& grade : kGrades)
        out.push_back(grade.mProfile);
    return out;
}

void buildRandomAllies(G::CLevelLogic* logic, const Variant& variant)
{
    if (!logic)
        return;
    const Decision decision = decide(variant);
    // Without allies the instance still resets the spawn overrides, so that values left in them do
    // not carry over to the next spawn.
    if (decision.mGrade == 0) {
        auto* start = G::createCallback<G::LevelLogicCallback_Custom>(logic, LevelLogic_OnInstantiated);
        append(start, RogueSteps::callback(&EncounterSpawner::resetSpawnOverridesCallback));
        append(start, RogueSteps::destroyThis());
        return;
    }
    const GradeRow& grade = kGrades[decision.mGrade - 'A'];
    const float base = variant.mBaseDelay;
    // Grade A is a stream of single scouts. The thanks have a node of their own, since on the
    // timer they would raise the statistics and repeat the response at every tick.
    if (decision.mGrade == 'A') {
        auto* thanks = G::createCallback<G::LevelLogicCallback_Custom>(logic, LevelLogic_OnInstantiated);
        append(thanks, RogueSteps::delay(base + 3.5f));
        appendThanks(thanks, grade);
        auto* timer = G::createCallback<G::LevelLogicCallback_Timer>(logic, 0u, 0u, false, 3.5f, 4.5f);
        if (timer) {
            timer->setInitialDelay(base);
            timer->setLimit(G::makeIntValue(-1));
        }
        // Written on every tick, because the spawner may have reset it after the previous scout.
        append(timer, wrapped(single(setLevelFloat(EncounterSpawner::kScriptVar_EncounterBuilder_DespawnAfter, 10.0f))));
        appendSpawn(timer, grade, decision);
    } else {
        auto* node = G::createCallback<G::LevelLogicCallback_Custom>(logic, LevelLogic_OnInstantiated);
        // With a base delay of 5, B and C wait 7 to 10 and D waits 10 to 13.
        append(node, randomDelay(base + grade.mDelayLow, base + grade.mDelayHigh));
        appendThanks(node, grade);
        appendSpawn(node, grade, decision);
    }
    if (variant.mbDebug) {
        auto* timer = G::createCallback<G::LevelLogicCallback_Timer>(logic, 0u, 0u, false, 2.0f, 2.0f);
        if (timer)
            timer->setLimit(G::makeIntValue(-1));
        // The default duration of -1 is replaced by 4 so that the buff has an end. The timer
        // selects the set anew each time, which takes in scouts spawned since the last tick.
        G::ApplyBuffParams kill = applyDefaults(Kiv::Base::hashFnv1a("Buff_KillBearerOnEnd"));
        kill.mDuration = G::makeFloatValue(4.0f);
        append(timer, selectTracked(decision.mAllySet));
        append(timer, applyBuff(kill));
    }
    // The forced end passes 1 to the despawn, the other two pass 0.
    appendEnd(logic, encounterSpawner_ForceEndEncounter, decision.mAllySet, 1);
    appendEnd(logic, encounterSpawner_GracefulEndEncounter, decision.mAllySet, 0);
    appendEnd(logic, encounterSpawner_AllEnemiesDefeated, decision.mAllySet, 0);
    append(G::createCallback<G::LevelLogicCallback_Custom>(logic, encounterSpawner_EnemiesDespawned),
           RogueSteps::destroyThis());
}

} // namespace EncounterHelpers

} // namespace Kiv::Solvane
