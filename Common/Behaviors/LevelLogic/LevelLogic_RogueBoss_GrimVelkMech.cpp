/*
 * Builds the mech's boss encounter as lists of steps hung on events, and links it under kName at
 * start-up. Control passes from list to list by events: the end of the first intro line spawns the
 * mech, the end of the second starts its pose, the pose raises the fight start, and the death of
 * the tracked mech runs the victory. Level variables carry state between lists: the variant flags
 * set at the fight start pick the victory statistics, and the exit variable stops the add waves.
 * The second namespace holds the line callbacks and the choice of variant.
 */
#include "Common/Behaviors/LevelLogic/LevelLogic_RogueBoss_GrimVelkMech.h"

#include "Common/Behaviors/DefinitionThunks.h"
#include "Common/Behaviors/LevelLogic/BossEncounterEvents.h"
#include "Common/Behaviors/LevelLogic/BossFlowSteps.h"
#include "Common/Behaviors/LevelLogic/EncounterHelpers.h"
#include "Common/Behaviors/LevelLogic/EncounterIds.h"
#include "Common/Behaviors/LevelLogic/LevelLogic_EncounterBuilder.h"
#include "Common/Behaviors/LevelLogic/LevelLogic_RogueBoss_Morthane.h"
#include "Common/Behaviors/LevelLogic/LevelLogic_RogueRoomRegistry.h"
#include "Common/Behaviors/LevelLogic/RogueBlockSteps.h"
#include "Common/Behaviors/LevelLogic/TutorialSteps.h"
#include "Common/Behaviors/Powers/ChanceCondition.h"
#include "Common/Behaviors/ValueConditions.h"
#include "Common/Components/ComponentTriggers.h"
#include "Common/Helpers/GameRandom.h"
#include "Common/Helpers/PlayerStats.h"
#include "Common/Statics/GameStatics.h"
#include "Common/Statics/LevelVariableKeys.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivGameplay/Common/Blocks/BlockRegistries.h"
#include "KivGameplay/Common/Components/CLevelLogic.h"
#include "KivGameplay/Common/GameplayBehaviors/BuffBehaviors.h"
#include "KivGameplay/Common/GameplayBehaviors/ConditionBehaviors.h"
#include "KivGameplay/Common/GameplayBehaviors/ModifyVariableBlocks.h"
#include "KivGameplay/Common/LevelLogic/LevelLogicCallbacks.h"
#include "KivGameplay/Common/World/TypedValue.h"

#include <array>
#include <span>

namespace Kiv::Solvane::GrimVelkMechEncounter {

namespace G = Kiv::Gameplay;
using Kiv::Base::hashFnv1a;
using RogueSteps::StepList;
using RogueSteps::customNode;
using RogueSteps::setList;
using RogueSteps::only;
namespace Flow = BossFlowSteps;

namespace {

constexpr uint32_t kNarrativePauseStart = NarrativeControl::RogueEvent_OnNarrativePause;
constexpr uint32_t kNarrativePauseEnd = NarrativeControl::RogueEvent_OnNarrativeResume;
constexpr uint32_t kCinematicLock = NarrativeControl::RogueEvent_OnNarrativeLock;
constexpr uint32_t kBossEncounterStart = BossEvents::RogueMusicEvent_StateNormal;
// Easily mixed up with kBossRoomVictory: buildVictory raises that one before the leftover
// opponents are cleaned up, and this one after the heroes have their reward buffs.
constexpr uint32_t kBossDefeated = EncounterIds::encounterSpawner_AllEnemiesDefeated;
constexpr uint32_t kBossRoomVictory = BossEvents::RogueEvent_OnBossDefeated;
constexpr uint32_t kAllPlayersDead = EncounterIds::LevelEvent_AllVonnelsDowned;

// The boss's ability events the encounter listens to without acting.
constexpr uint32_t kQuietEvents[] = {0xe8ac184c, 0xccc58e35, 0x7b158468, 0x86135819, 0x22890c17, 0x85fafe72,
                                     0x22d09638, 0x3e0c2fa9, 0xf79e8f3c, 0x3102264f, 0x58f37825};

G::LevelLogicBlock* cancel(const char* buff) { return TutorialSteps::cancelBuff(buff); }

G::LevelLogicBlock* selectMech() { return EncounterSteps::selectTracked(kMechSet); }

// The answer is fixed while the list is built, whereas levelIs looks at the variable when the list
// runs.
G::BlockCondition* frozen(bool value) { return EncounterHelpers::constantCondition(value); }

G::BlockCondition* coin() { return RogueSteps::inScratch<G::ChanceCondition>(G::makeFloatValue(0.5f)); }

G::BlockCondition* levelIs(uint32_t key, int32_t value)
{
    return RogueSteps::compareLevelInt(key, RogueSteps::kCompareEqual, value);
}

// ---------------------------------------------------------------- the flow

void buildStart(G::CLevelLogic* logic, int32_t runsStarted)
{
    // Built first because it becomes the otherwise branch of the last step: a hard room runs the
    // empty list and gets no ally.
    StepList ally;
    ally << RogueSteps::instantiate("EncounterBuilder_RandomAllies_QuellsynMiniboss");
    StepList steps;
    // The exit variable at 0 is what lets the waves spawn until buildVictory sets it to 1. The
    // hard flag is cleared before the room is tested, so a flag left from earlier does not survive
    // into a normal room. The reached statistic receives the number of runs started as it stood
    // when the encounter was built.
    steps << RogueSteps::setLevelInt(kBossSpawned, 0) << Flow::selectHeroesWide() << EncounterSteps::applyNamed("Buff_Boss_Camera_Far")
          << RogueSteps::clearSelection() << RogueSteps::setLevelInt(kRogueVar_BossRoom_CanOpenExitPortal, 0)
          << RogueSteps::raise(kCinematicLock, true) << RogueSteps::raise(kBossEncounterStart, true)
          << RogueSteps::delay(1.0f) << Flow::clearNarrativeFlag(kFlagHard)
          << RogueSteps::ifThen(EncounterHelpers::hardRoomCondition(), only(Flow::setNarrativeFlag(kFlagHard)))
          << Flow::say(kIntroLine, &GrimVelkMech::raiseIntroBoss, kIntroBoss) << Flow::setNarrativeFlag(kFlagMet)
          << RogueSteps::setPlayerStat(kStatReached, 1, 0, float(runsStarted))
          << RogueSteps::ifThenElse(EncounterHelpers::hardRoomCondition(), G::BuildingBlockList(), ally.take());
    setList(customNode(logic, EncounterIds::LevelLogic_OnInstantiated), steps);
}

void buildIntro(G::CLevelLogic* logic)
{
    StepList spawn;
    // The ability lockout and the look-at buff go on here and stay through the second line; the
    // pose list below takes them off. The mech must be selected before the buffs are applied,
    // since they act on the selection.
    spawn << RogueSteps::setLevelInt(kBossSpawned, 1)
          << RogueSteps::behaviorList(EncounterHelpers::spawnMinibossesAtMain(kMechSet, kBossProfile, 1, true, 0))
          << selectMech() << EncounterSteps::applyNamed("Buff_Boss_GrimVelkMech_AbilityLockout") << EncounterSteps::applyNamed("Buff_EveryoneLookAtMe")
          << EncounterSteps::applyNamed("Buff_Boss_GrimVelkMech_PlayIntroLoop") << RogueSteps::clearSelection()
          << RogueSteps::raise(kNarrativePauseStart, true) << RogueSteps::delay(1.0f)
          << Flow::say(kIntroBoss, &GrimVelkMech::raiseIntroEnd, kIntroEnd);
    StepList boss;
    boss << RogueSteps::ifThen(levelIs(kIntroGuard, 0), spawn.take());
    setList(customNode(logic, kIntroBoss), boss);

    StepList pose;
    // The loop buff is cancelled before the end buff goes on, and the delay of 5 is how long the
    // end buff stays. The cinematic lock is the one buff this list leaves on the mech;
    // buildFightStart cancels it. The fight start is raised last, once the lockout is off and the
    // pause is over.
    pose << RogueSteps::raise(kNarrativePauseStart, true) << selectMech() << EncounterSteps::applyNamed("Buff_Cinematic_LockActor")
         << cancel("Buff_Boss_GrimVelkMech_PlayIntroLoop") << EncounterSteps::applyNamed("Buff_Boss_GrimVelkMech_PlayIntroEnd")
         << RogueSteps::delay(5.0f) << cancel("Buff_Boss_GrimVelkMech_PlayIntroEnd")
         << cancel("Buff_EveryoneLookAtMe") << cancel("Buff_Boss_GrimVelkMech_AbilityLockout")
         << RogueSteps::clearSelection() << RogueSteps::raise(kNarrativePauseEnd, true)
         << RogueSteps::raise(kFightStart, true);
    setList(customNode(logic, kIntroEnd), pose);
}

// Snapshots taken in build and turned into constant conditions, so statistics that change while
// the encounter runs do not alter them.
struct EarlierVictories {
    bool mZorva;
    bool mTwins;
    bool mMorthane;
};

void buildFightStart(G::CLevelLogic* logic, const EarlierVictories& earlier)
{
    // The three earlier-victory buffs act on the selection as it stands
    // (the mech was just cleared), as the fight start is written.
    StepList steps;
    // The lock left by the pose comes off first. The variant is chosen before the health bar is
    // asked for, and the bar is given the mech's set by key instead of relying on the selection.
    // The room's start event closes the list.
    steps << selectMech() << cancel("Buff_Cinematic_LockActor") << RogueSteps::clearSelection()
          << RogueSteps::ifThen(frozen(earlier.mZorva), only(EncounterSteps::applyNamed("Buff_Boss_GrimVelkMech_PostZorva")))
          << RogueSteps::ifThen(frozen(earlier.mTwins), only(EncounterSteps::applyNamed("Buff_Boss_GrimVelkMech_PostTW")))
          << RogueSteps::ifThen(frozen(earlier.mMorthane), only(EncounterSteps::applyNamed("Buff_Boss_GrimVelkMech_PostMorthane")))
          << RogueSteps::behaviorList(GrimVelkMech::buildVariantSelection())
          << RogueSteps::behaviorList(EncounterHelpers::showBossHealthAfterDelay(kMechSet, 4.0f))
          << RogueSteps::buffEvent(hashFnv1a("LevelLogic_RoomEncounter_Start"));
    setList(customNode(logic, kFightStart), steps);
}

void buildVictory(G::CLevelLogic* logic)
{
    G::ApplyBuffParams untouchable = EncounterSteps::applyDefaults(hashFnv1a("Buff_Invulnerability"));
    // The hash is unsigned and the parameter signed, so a hash with its top bit set goes in as a
    // negative number with the same bits.
    untouchable.mIntParam4 = G::makeIntValue(static_cast<int32_t>(hashFnv1a(kName)));
    StepList steps;
    // The exit variable changes first: from then on a wave event spawns nothing, so no new adds
    // follow the clean-up further down. At most one variant flag is 1, and a hard fight sets none.
    // A win over variant B therefore counts in kStatVictory and kStatVictoryB, a hard win in
    // kStatVictory and kStatVictoryHard; variantBReady and variantCReady read these counts in
    // later encounters. The logic destroys itself last, after every step that still needs it.
    steps << RogueSteps::setLevelInt(kRogueVar_BossRoom_CanOpenExitPortal, 1) << Flow::selectHeroesWide()
          << Flow::incPlayerStatIn(kStatDefeatBossAny, 1)
          << RogueSteps::buffEvent(BossEncounterEvents::kWarStaffEquippedForBoss)
          << Flow::incPlayerStatIn(kStatVictory, 1)
          << RogueSteps::ifThen(levelIs(kVariantA, 1), only(Flow::incPlayerStatIn(kStatVictoryA, 1)))
          << RogueSteps::ifThen(levelIs(kVariantB, 1), only(Flow::incPlayerStatIn(kStatVictoryB, 1)))
          << RogueSteps::ifThen(levelIs(kVariantC, 1), only(Flow::incPlayerStatIn(kStatVictoryC, 1)))
          << RogueSteps::ifThen(EncounterHelpers::hardRoomCondition(), only(Flow::incPlayerStatIn(kStatVictoryHard, 1)))
          << RogueSteps::clearSelection() << RogueSteps::raise(kBossRoomVictory, true)
          << RogueSteps::selectFiltered(&ActorFilters::spawnedOpponentsFilter)
          << RogueSteps::buffEvent(EncounterIds::SpawnedEnemyCleanup) << RogueSteps::clearSelection()
          << EncounterSteps::selectActorOfInterest() << selectMech() << EncounterSteps::closeBossHealth()
          << RogueSteps::clearSelection() << Flow::selectHeroes() << EncounterSteps::applyNamed("Buff_BossStatRewards")
          << EncounterSteps::applyBuff(untouchable) << RogueSteps::clearSelection()
          << RogueSteps::raise(kBossDefeated, true) << RogueSteps::behaviorList(SloMo::bossVictoryBlocks())
          << RogueSteps::delay(3.0f) << RogueSteps::raise(kNarrativePauseStart, true)
          << Flow::say(hashFnv1a("Boss_GrimVelkMech_Death"), &GrimVelkMech::raiseDeathLineDone, kDeathLineDone)
          << RogueSteps::raise(kNarrativePauseEnd, true) << RogueSteps::destroyThis();
    // Bound to the set into which buildIntro spawns the mech.
    setList(G::createCallback<G::LevelLogicCallback_AllTrackedActorsDead>(logic, kMechSet), steps);
}

void buildListeners(G::CLevelLogic* logic)
{
    for (uint32_t event : kQuietEvents)
        customNode(logic, event);
    // Each event speaks one line and does nothing else, so a further bark needs only another pair
    // here.
    const std::pair<uint32_t, uint32_t> barks[] = {{kPartialDamageTaken, hashFnv1a("Boss_GrimVelkMech_PartialDMGTaken")},
                                                   {kEnrageNarrative, kEnrageLine},
                                                   {kPartialDamageLeft, hashFnv1a("Boss_GrimVelkMech_PartialDMGLeft")}};
    for (const auto& [event, conceptValue] : barks) {
        StepList steps;
        steps << Flow::dialogue(conceptValue);
        setList(customNode(logic, event), steps);
    }
    StepList closed;
    // Only the bar is closed when all heroes are down; ending the logic is left to the victory
    // list.
    closed << selectMech() << EncounterSteps::closeBossHealth() << RogueSteps::clearSelection();
    setList(customNode(logic, kAllPlayersDead), closed);
    StepList bar;
    bar << RogueSteps::silentTrace("Trace: Rebuilding boss HUD") << EncounterSteps::setupBossHealth();
    StepList ready;
    // A hero who gets ready in mid-fight needs the bar set up again. Before the spawn the set is
    // empty, the count is not above 0 and the step is skipped.
    ready << selectMech() << RogueSteps::ifThen(RogueSteps::selectionAbove(0), bar.take());
    setList(G::createCallback<G::LevelLogicCallback_HeroReady>(logic), ready);
}

// ------------------------------------------------------------ the add waves

// One spawn of a plan: around the tracked players or around the boss whose
// buff raised the wave, with the encounter builder's five numbers.
struct Spawn {
    const char* mpProfile;
    int32_t mCount;
    bool mbAroundBoss;
    // Handed to the builder in this order. The first is the nearest distance and the fourth the
    // delay; the helpers below fix the other three.
    float mNumbers[5];
};

Spawn players(const char* profile, int32_t count = 1, float delay = 0.0f, float nearest = 4.0f)
{
    // For example, players(kLightSupport, 1, 6.0f, 8.0f) gives 8, 10, 360, 6, 0. The delay comes
    // before the nearest distance in the arguments but after it in the array.
    return {profile, count, false, {nearest, 10.0f, 360.0f, delay, 0.0f}};
}

Spawn boss(const char* profile, int32_t count = 1, float delay = 0.0f)
{
    // The nearest distance is fixed at 2 here, so boss(kSlicer, 1, 0.5f) gives 2, 5, 360, 0.5, 0.
    return {profile, count, true, {2.0f, 5.0f, 360.0f, delay, 0.0f}};
}

G::BuildingBlockList spawns(std::initializer_list<Spawn> entries)
{
    StepList steps;
    // Steps keep the order of the entries; the spacing in time comes from each entry's own delay.
    for (const Spawn& s : entries) {
        const float* n = s.mNumbers;
        steps << RogueSteps::behaviorList(
            s.mbAroundBoss
                ? EncounterHelpers::spawnProfileNearActorOfInterest(s.mpProfile, s.mCount, 0, n[0], n[1], n[2], n[3], n[4])
                : EncounterHelpers::spawnProfileNearTrackedPlayers(s.mpProfile, s.mCount, 0, n[0], n[1], n[2], n[3], n[4]));
    }
    return steps.take();
}

// p ? then : otherwise, drawn each time it runs.
G::BuildingBlockList either(G::BuildingBlockList&& then, G::BuildingBlockList&& otherwise)
{
    // Both lists are built now and one of them runs. Nesting sets the odds: either(x, either(y,
    // z)) runs x half the time and y and z a quarter each.
    return only(RogueSteps::ifThenElse(coin(), std::move(then), std::move(otherwise)));
}

constexpr const char* kAxe = "*Profile_GrimVelks_Axe*";
constexpr const char* kCrossbow = "*Profile_GrimVelks_Crossbow*";
constexpr const char* kMace = "*Profile_GrimVelks_Mace*";
constexpr const char* kPolearm = "*Profile_GrimVelks_Polearm*";
constexpr const char* kLightSupport = "*Profile_Nibbots_LightSupport_Grim*";
constexpr const char* kHeavySupport = "*Profile_Nibbots_HeavySupport_Grim*";
constexpr const char* kRiotGuard = "*Profile_Nibbots_RiotGuard_Grim*";
constexpr const char* kSlicer = "*Profile_Nibbots_Slicer_Grim*";
constexpr const char* kMiniMine = "*Profile_Nibbots_MiniMine_Grim*";
constexpr const char* kMegaMine = "*Profile_Nibbots_MegaMine_Grim*";
constexpr const char* kScout = "*Profile_Nibbots_Scout_Grim*";
constexpr const char* kPulser = "*Profile_Nibbots_Pulser_Grim*";

G::BuildingBlockList hardFighters()
{
    // Four outcomes at a quarter each. The mace outcome is a pair, the second one delayed by 1.
    // Two of the plans share this list.
    return either(either(spawns({players(kPolearm)}), spawns({players(kCrossbow)})),
                  either(spawns({players(kMace), players(kMace, 1, 1.0f)}), spawns({players(kAxe)})));
}

using PlanFn = G::BuildingBlockList (*)();

// The plans, in the order of kWaveEvents.
const PlanFn kPlans[24] = {
    [] { return spawns({players(kMace)}); },
    [] { return hardFighters(); },
    [] {
        // The polearm fills both branches of the first pair, so it comes half the time, the mace
        // and the axe a quarter each.
        return either(either(spawns({players(kPolearm)}), spawns({players(kPolearm)})),
                      either(spawns({players(kMace)}), spawns({players(kAxe)})));
    },
    [] { return either(spawns({players(kAxe)}), spawns({players(kCrossbow)})); },
    [] {
        // The same weighting with the crossbow at one half.
        return either(either(spawns({players(kCrossbow)}), spawns({players(kCrossbow)})),
                      either(spawns({players(kMace)}), spawns({players(kPolearm)})));
    },
    [] {
        // One mine and one scout half the time, else two mines or two scouts at a quarter each.
        return either(spawns({players(kMiniMine), players(kScout)}),
                      either(spawns({players(kMiniMine, 2)}), spawns({players(kScout, 2)})));
    },
    [] {
        // Each group comes a quarter of the time; every one includes light support, and the last
        // is three of them.
        return either(either(spawns({players(kMegaMine), players(kLightSupport)}),
                             spawns({players(kRiotGuard), players(kLightSupport)})),
                      either(spawns({players(kHeavySupport), players(kLightSupport)}),
                             spawns({players(kLightSupport, 3)})));
    },
    [] { return either(spawns({players(kMiniMine, 2)}), spawns({players(kMegaMine)})); },
    [] {
        // The riot guard comes either way; the coin decides only its company.
        return either(spawns({players(kRiotGuard), players(kMiniMine, 2)}),
                      spawns({players(kRiotGuard), players(kScout, 2)}));
    },
    [] { return either(spawns({players(kLightSupport), players(kSlicer)}), spawns({players(kHeavySupport)})); },
    [] { return spawns({boss(kPolearm)}); },
    [] { return hardFighters(); },
    [] { return spawns({boss(kCrossbow)}); },
    [] { return either(spawns({boss(kCrossbow)}), spawns({boss(kAxe)})); },
    [] {
        // The four arrive half a unit of delay apart, from 5 to 6.5, and the last two keep a
        // nearest distance of 8 in place of 4.
        return spawns({players(kLightSupport, 1, 5.0f), players(kLightSupport, 1, 5.5f),
                       players(kLightSupport, 1, 6.0f, 8.0f), players(kHeavySupport, 1, 6.5f, 8.0f)});
    },
    [] {
        return spawns({players(kMegaMine, 1, 5.0f), players(kRiotGuard, 1, 5.5f), players(kHeavySupport, 1, 6.0f, 8.0f),
                       players(kLightSupport, 1, 6.5f, 8.0f)});
    },
    [] { return spawns({players(kMegaMine, 2, 5.0f), players(kMiniMine, 2, 5.5f)}); },
    [] { return spawns({players(kRiotGuard, 1, 5.0f), players(kRiotGuard, 1, 5.5f)}); },
    [] { return spawns({players(kSlicer, 1, 2.0f), players(kPulser, 3, 2.5f)}); },
    [] { return spawns({boss(kPolearm), boss(kPolearm, 1, 1.5f)}); },
    [] { return spawns({boss(kCrossbow), boss(kCrossbow, 1, 1.5f)}); },
    [] { return spawns({boss(kAxe), boss(kAxe, 1, 1.5f)}); },
    [] {
        // One riot guard and five slicers around the boss, the slicers at delays 0, 0.5, 1, 1.5
        // and 2.
        return spawns({boss(kRiotGuard), boss(kSlicer), boss(kSlicer, 1, 0.5f), boss(kSlicer, 1, 1.0f),
                       boss(kSlicer, 1, 1.5f), boss(kSlicer, 1, 2.0f)});
    },
    [] { return spawns({boss(kPolearm), boss(kCrossbow, 1, 0.5f), boss(kMace, 1, 1.0f), boss(kAxe, 1, 1.5f)}); },
};

// Each wave spawns its plan only while the exit may not open yet.
void buildWaves(G::CLevelLogic* logic)
{
    // Event i gets plan i, so an entry moved in kPlans must move in kWaveEvents too, and the bound
    // has to match both.
    for (size_t i = 0; i < 24; ++i) {
        StepList steps;
        // The plan function is called once here, while the list is built; the exit variable is
        // tested and the coins are drawn when the event arrives.
        steps << RogueSteps::ifThenElse(
            RogueSteps::compareLevelInt(kRogueVar_BossRoom_CanOpenExitPortal, RogueSteps::kCompareEqual, 1),
            G::BuildingBlockList(), kPlans[i]());
        setList(customNode(logic, kWaveEvents[i]), steps);
    }
}

std::array<G::DefinitionListNode, 1> gLinks{{
    {kName, &levelLogicThunk<&build>, nullptr},
}};

struct UnitLinker {
    UnitLinker()
    {
        // The order in which static objects of different source files are initialised is not
        // fixed, so the statics are initialised here before the link uses them.
        GameStatics::initialize();
        linkDefinitions(std::span<G::DefinitionListNode>(gLinks));
    }
};
// Stands after gLinks because static objects within one file are initialised in the order of their
// definition.
UnitLinker gLinker;

} // namespace

void build(G::CLevelLogic* logic)
{
    if (!logic)
        return;
    using PlayerProgression::isUnlocked;
    // Progress is read once, before any list is built, and passed to the builders that need it.
    const EarlierVictories earlier{isUnlocked(kStatZorva, 1.0f), isUnlocked(kStatTwins, 1.0f),
                                   isUnlocked(kStatMorthane, 1.0f)};
    const int32_t runsStarted = truncateToInt(PlayerProgression::attribute(kAttributeRunsStarted));
    buildStart(logic, runsStarted);
    buildIntro(logic);
    buildFightStart(logic, earlier);
    buildVictory(logic);
    buildListeners(logic);
    buildWaves(logic);
}

} // namespace Kiv::Solvane::GrimVelkMechEncounter

namespace Kiv::Solvane::GrimVelkMech {

namespace G = Kiv::Gameplay;
namespace E = GrimVelkMechEncounter;
using PlayerProgression::isUnlocked;
using RogueSteps::StepList;

namespace {

// A callback that comes with lineOver false raises nothing, so the next stage cannot begin before
// the line has ended.
void raiseIfOver(bool lineOver, uint32_t event)
{
    if (lineOver)
        ComponentTriggers::raiseOnAll(event, nullptr);
}

} // namespace

// Two wins over the mech in all, at least one of them over variant A.
bool variantBReady() { return isUnlocked(E::kStatVictory, 2.0f) && isUnlocked(E::kStatVictoryA, 1.0f); }

// Three wins in all, with at least one over A and one over B. Since B itself needs a win over A,
// the variants open in the order A, B, C.
bool variantCReady()
{
    return isUnlocked(E::kStatVictory, 3.0f) && isUnlocked(E::kStatVictoryA, 1.0f) &&
           isUnlocked(E::kStatVictoryB, 1.0f);
}

namespace {

// A variant reached for the first time comes without a roll; 0 when the
// roll decides.
int32_t forcedVariant()
{
    // The codes are 1 for the default, 2 for A, 3 for B and 4 for C, the same that
    // buildVariantSelection compares with. With variants off the default is forced and nothing is
    // drawn.
    if (!E::kVariantsEnabled)
        return 1;
    if (isUnlocked(E::kStatVictory, 1.0f) && !isUnlocked(E::kStatReachedA, 1.0f))
        return 2;
    // Reached only when A is not owed. With two wins, one of them over A, and B not yet reached,
    // the result is 3. The fixed order of the tests makes an owed A go before B, and B before C.
    if (variantBReady() && !isUnlocked(E::kStatReachedB, 1.0f))
        return 3;
    if (variantCReady() && !isUnlocked(E::kStatReachedC, 1.0f))
        return 4;
    return 0;
}

int32_t rolledVariant(int draw)
{
    // A variant that is not allowed or not ready weighs nothing, so its stretch of the roll has no
    // width.
    const float a = E::kVariantAAllowed && isUnlocked(E::kStatVictory, 1.0f) ? 1.0f : 0.0f;
    const float b = E::kVariantBAllowed && variantBReady() ? 1.0f : 0.0f;
    const float c = E::kVariantCAllowed && variantCReady() ? 1.0f : 0.0f;
    // Summed in the same order as the limits below, so that rounding is the same and, without C,
    // total equals third exactly.
    const float total = ((E::kDefaultWeight + E::kVariantAWeight * a) + E::kVariantBWeight * b) + E::kVariantCWeight * c;
    // Say every weight is 1 and only A is ready: total is 2, a unit value of 0.75 rolls 1.5, which
    // is above 1 and not above 2, so A is chosen.
    const float roll = total * GameRandom::unitOf(draw);
    const float first = E::kDefaultWeight;
    const float second = first + E::kVariantAWeight * a;
    const float third = second + E::kVariantBWeight * b;
    if (roll <= first)
        return 1;
    if (roll <= second)
        return 2;
    // Without C the roll cannot exceed third as long as the unit value is at most 1, so 4 comes up
    // only when C has weight.
    return roll <= third ? 3 : 4;
}

} // namespace

// The same decision as chooseVariant, but with the draw given by the caller, so the game's random
// source is not touched. A forced variant ignores the draw.
int32_t variantFor(int draw)
{
    const int32_t forced = forcedVariant();
    return forced != 0 ? forced : rolledVariant(draw);
}

G::ValueWord chooseVariant()
{
    // The game's source is drawn only when the roll decides.
    const int32_t forced = forcedVariant();
    const int32_t variant = forced != 0 ? forced : rolledVariant(GameRandom::draw());
    // The variant goes in the first word; this is the callback that supplies the value written to
    // E::kVariant.
    return G::ValueWord{static_cast<uint32_t>(variant), 0};
}

void raiseIntroBoss(void*, bool lineOver) { raiseIfOver(lineOver, E::kIntroBoss); }
void raiseIntroEnd(void*, bool lineOver) { raiseIfOver(lineOver, E::kIntroEnd); }
void raiseDeathLineDone(void*, bool lineOver) { raiseIfOver(lineOver, E::kDeathLineDone); }

// Returns the list the fight start runs: clear the flags, write the chosen variant, then branch on
// the hard room or on the written value. The choice is written before the room is tested, so a
// hard room makes it too but does not use it.
G::BuildingBlockList buildVariantSelection()
{
    namespace Flow = BossFlowSteps;
    auto announce = [](const char* key) { return RogueSteps::behaviorList(EncounterHelpers::announceMiniboss(key)); };
    auto is = [](int32_t value) { return RogueSteps::compareLevelInt(E::kVariant, RogueSteps::kCompareEqual, value); };
    // One variant: the heroes' reached statistic, its announcement, the
    // mech's buff and the variable; then the clears and the reselection
    // each variant's list ends with.
    auto variant = [&](uint32_t reached, const char* key, const char* buff, uint32_t variable, int clears,
                       bool reselect) {
        StepList steps;
        // The statistic goes to the heroes and the buff to the mech, so the selection changes in
        // between. The variable set to 1 here is what buildVictory later tests.
        steps << Flow::selectHeroesWide() << Flow::incPlayerStatIn(reached, 1) << announce(key)
              << EncounterSteps::selectTracked(E::kMechSet) << EncounterSteps::applyNamed(buff) << RogueSteps::setLevelInt(variable, 1);
        for (int i = 0; i < clears; ++i)
            steps << RogueSteps::clearSelection();
        if (reselect)
            steps << EncounterSteps::selectTracked(E::kMechSet);
        return steps.take();
    };
    auto base = [&] {
        StepList steps;
        // The default variant counts no reached statistic and sets no flag, so a win over it adds
        // to no variant's victories.
        steps << announce("GrimVelkMech_Base") << EncounterSteps::selectTracked(E::kMechSet)
              << EncounterSteps::applyNamed("Buff_Boss_GrimVelkMech_Variant_Default");
        return steps.take();
    };
    // The chain is built from the innermost test outwards, because each take() hands its finished
    // list to the test around it.
    StepList fourth;
    fourth << RogueSteps::ifThenElse(
        is(4), variant(E::kStatReachedC, "GrimVelkMech_VariantC", "Buff_Boss_GrimVelkMech_Variant_C", E::kVariantC, 2, true),
        base());
    StepList third;
    third << RogueSteps::ifThenElse(
        is(3),
        variant(E::kStatReachedB, "GrimVelkMech_VariantB", "Buff_Boss_GrimVelkMech_Variant_B", E::kVariantB, 1, true),
        fourth.take());
    StepList second;
    // Variant A is the one that does not select the mech again after its clears.
    second << RogueSteps::ifThenElse(
        is(2),
        variant(E::kStatReachedA, "GrimVelkMech_VariantA", "Buff_Boss_GrimVelkMech_Variant_A", E::kVariantA, 2, false),
        third.take());
    StepList variants;
    // Tests run in the order 0, 2, 3, 4. The default code 1 matches none of them and ends in the
    // last base(), while 0 gets the same list at once. Each use calls base() anew because a list
    // is moved into its branch.
    variants << RogueSteps::ifThenElse(is(0), base(), second.take());

    StepList hard;
    // No reached statistic and no flag here: a variant still owed its first appearance stays owed
    // after a hard fight.
    hard << EncounterSteps::selectTracked(E::kMechSet) << EncounterSteps::applyNamed("Buff_Boss_GrimVelkMech_HardMode")
         << announce("GrimVelkMech_Hard");

    G::TypedValue32 rolled;
    // The value is a callback and not a number, so the variant is not settled while this list is
    // being built.
    rolled.setCallback(&chooseVariant);
    G::ModifyVariableParams write(E::kVariant);
    write.targetLevel().set(rolled);

    StepList steps;
    // The flags are cleared before the branch, and each branch sets at most one, so no two
    // variants can be marked at the same time.
    steps << RogueSteps::setLevelInt(E::kVariantA, 0) << RogueSteps::setLevelInt(E::kVariantB, 0)
          << RogueSteps::setLevelInt(E::kVariantC, 0)
          << G::LevelLogicBlockRegistry::create(G::LB_ModifyInt::kHash, "LB_ModifyInt", &write)
          << RogueSteps::ifThenElse(EncounterHelpers::hardRoomCondition(), hard.take(), variants.take());
    return steps.take();
}

} // namespace Kiv::Solvane::GrimVelkMech
