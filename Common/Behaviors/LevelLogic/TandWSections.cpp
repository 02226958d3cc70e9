// The two-boss room's sections: the entries, the shield-generator dialogue
// triggers, the teleporters and the gauntlet with its monster tracker.
#include "Common/Behaviors/Abilities_Common/TimelineSteps.h"
#include "Common/Behaviors/DefinitionThunks.h"
#include "Common/Behaviors/LevelLogic/BossFlowSteps.h"
#include "Common/Behaviors/LevelLogic/EncounterHelpers.h"
#include "Common/Behaviors/LevelLogic/LevelLogic_RogueBoss_TandW.h"
#include "Common/Behaviors/LevelLogic/LevelLogic_RogueRoomRegistry.h"
#include "Common/Behaviors/LevelLogic/RogueBlockSteps.h"
#include "Common/Behaviors/LevelLogic/TutorialSteps.h"
#include "Common/Behaviors/ValueConditions.h"
#include "Common/Helpers/Archetypes.h"
#include "Common/Helpers/DesignHelpers.h"
#include "Common/Statics/GameStatics.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivGameplay/Common/Blocks/BlockRegistries.h"
#include "KivGameplay/Common/Blocks/LevelLogicRunContext.h"
#include "KivGameplay/Common/Buffs/DamageTriggers.h"
#include "KivGameplay/Common/Components/CBuff.h"
#include "KivGameplay/Common/Components/CLevelLogic.h"
#include "KivGameplay/Common/Components/CLevelLogicTriggerVolume.h"
#include "KivGameplay/Common/GameplayBehaviors/AbilityBehaviors.h"
#include "KivGameplay/Common/GameplayBehaviors/BuffBehaviors.h"
#include "KivGameplay/Common/GameplayBehaviors/ConditionBehaviors.h"
#include "KivGameplay/Common/GameplayBehaviors/ResponseBehaviors.h"
#include "KivGameplay/Common/GameplayBehaviors/SpawnParams.h"
#include "KivGameplay/Common/LevelLogic/LevelLogicCallbacks.h"
#include "KivGameplay/Common/Session/ScratchArena.h"
#include "KivGameplay/Common/World/EvalContext.h"

#include <new>
#include <span>

namespace Kiv::Solvane::TandWEncounter::Sections {

namespace G = Kiv::Gameplay;
using Kiv::Base::hashFnv1a;
using RogueSteps::StepList;
using RogueSteps::setList;
namespace Flow = BossFlowSteps;
using Kiv::Gameplay::kScopeLevel;

namespace {

// The gauntlet keeps the spawn group it reads at each tick here.
constexpr uint32_t kSpawnGroupVariable = hashFnv1a("TandW_GauntletSpawnGroup");
constexpr uint64_t kHeroFlag = 1;

// The event's first actor is a living hero.
G::BlockCondition* heroEntered() { return RogueSteps::livingActorWithFlags(kHeroFlag); }

// True while one level variable is below another. Both sides are variable references and not
// numbers fixed at build time, so a changed limit counts at the next test. Gives null when the
// condition cannot be created.
G::BlockCondition* levelBelow(uint32_t key, uint32_t limitKey)
{
    G::CompareCondition* condition = G::CompareCondition::create();
    if (condition) {
        condition->mValue.setVariable(key, kScopeLevel);
        condition->mReference.setVariable(limitKey, kScopeLevel);
        condition->mOp = RogueSteps::kCompareLess;
    }
    return condition;
}

// The equality twin of levelBelow. It suits a counter that moves in steps of one; a counter that
// jumped past the other value would not match.
G::BlockCondition* levelEqual(uint32_t key, uint32_t otherKey)
{
    G::CompareCondition* condition = G::CompareCondition::create();
    if (condition) {
        condition->mValue.setVariable(key, kScopeLevel);
        condition->mReference.setVariable(otherKey, kScopeLevel);
        condition->mOp = RogueSteps::kCompareEqual;
    }
    return condition;
}

// `firstId` is the buff's first id value (its third integer parameter; the
// first two are plain integers): the portal's destination locator.
G::LevelLogicBlock* apply(const char* buff, float duration = -1.0f, uint32_t firstId = 0)
{
    // Two sentinels leave the defaults alone: a negative duration and a firstId of 0. A duration
    // of 0 is not a sentinel and is written as given.
    G::ApplyBuffParams params = EncounterSteps::applyDefaults(hashFnv1a(buff));
    if (duration >= 0.0f)
        params.mDuration = G::makeFloatValue(duration);
    if (firstId)
        params.mIntParam3 = G::makeIntValue(static_cast<int32_t>(firstId));
    return EncounterSteps::applyBuff(params);
}

// `selected` decides whether the new actors join the selection, where the buff and tracking steps
// that follow will find them. A negative `count` uses the plain group spawn; 0 or more goes to the
// counted one. `group` is a typed value, so it can be a fixed hash or a variable.
G::LevelLogicBlock* spawn(uint32_t archetype, const char* actor, const G::TypedValue32& group, bool selected,
                          int32_t count = -1)
{
    G::LevelSpawnActorParams params;
    params.setActor(archetype, actor);
    if (count < 0)
        params.spawnAtLocatorGroup(group);
    else
        params.spawnAtLocatorGroupCount(group, G::makeIntValue(count), true);
    params.setTeam(G::makeIntValue(0));
    if (selected)
        params.addToActorSet();
    return G::LevelLogicBlockRegistry::create(hashFnv1a("LB_SpawnActor"), "LB_SpawnActor", &params);
}

// Takes one locator's hash where spawn() takes a group, and puts the new actor into the selection
// without asking.
G::LevelLogicBlock* spawnAtLocator(uint32_t archetype, const char* actor, uint32_t locator)
{
    G::LevelSpawnActorParams params;
    params.setActor(archetype, actor);
    params.spawnAtLocator(locator);
    params.setTeam(G::makeIntValue(0));
    params.addToActorSet();
    return G::LevelLogicBlockRegistry::create(hashFnv1a("LB_SpawnActor"), "LB_SpawnActor", &params);
}

// Keeps the 32 bits of the hash: one above 0x7FFFFFFF turns into a negative integer and casts back
// to the same hash.
G::TypedValue32 hashValue(uint32_t hash) { return G::makeIntValue(static_cast<int32_t>(hash)); }

// Appends to the caller's own list and returns it, so further steps can be chained on. It does not
// clear first, so callers empty the selection before and after.
StepList& selectBothBosses(StepList& steps)
{
    return steps << EncounterSteps::selectTracked(kSetTazlo) << EncounterSteps::selectTracked(kSetWendolvast);
}

G::LevelLogicCallback* onEnter(G::CLevelLogic* logic)
{
    return G::createCallback<G::LevelLogicCallback_Custom>(logic, G::CLevelLogicTriggerVolume::kOnTriggerVolumeEnter);
}

// An entry: armed at its start, acting once at the first hero.
void buildEntry(G::CLevelLogic* logic, StepList& acts)
{
    // kEntryTriggered is the latch, 0 while armed. This function just sets it to 0 and tests it:
    // the acts passed in must set it to 1 themselves, or each later hero would run them again. The
    // latch is tested before the hero condition, and an actor that is not a living hero leaves it
    // at 0, so the entry stays armed.
    StepList start;
    start << RogueSteps::setOwnInt(kEntryTriggered, 0);
    setList(G::createCallback<G::LevelLogicCallback_Start>(logic), start);
    // Lists are built from the inside out, because take() hands a list's steps over to the block
    // that will own them. Steps added to `acts` after this would not reach the entry.
    StepList hero;
    hero << RogueSteps::ifThen(heroEntered(), acts.take());
    StepList steps;
    steps << RogueSteps::ifThen(RogueSteps::compareOwnInt(kEntryTriggered, RogueSteps::kCompareEqual, 0), hero.take());
    setList(onEnter(logic), steps);
}

// A trigger acting at each hero's entry.
void buildHeroTrigger(G::CLevelLogic* logic, StepList& acts)
{
    StepList steps;
    steps << RogueSteps::ifThen(heroEntered(), acts.take());
    setList(onEnter(logic), steps);
}

// No latch guards this trigger, unlike an entry: the acts run at each living hero's entry for as
// long as the level logic hears the event. The closing clear keeps the destroyed set out of later
// steps.
void buildShieldTrigger(G::CLevelLogic* logic, uint32_t line, uint32_t set)
{
    if (!logic)
        return;
    StepList acts;
    acts << Flow::dialogue(line) << EncounterSteps::selectTracked(set) << TutorialSteps::destroySelected()
         << RogueSteps::clearSelection();
    buildHeroTrigger(logic, acts);
}

// Copies the current room-clearing hash into the variable that the gauntlet's spawn step takes its
// locator group from. It has to run before that spawn in the same list, or the spawn would read
// the group of an earlier tick, or none at the first.
uint32_t keepSpawnGroup(G::LevelLogicRunContext& context)
{
    ScriptMemory::setInt(context, kSpawnGroupVariable, static_cast<int32_t>(RoomNames::currentRoomClearingHash()));
    return 1;
}

// Links a monster's death to the gauntlet's count: the buff sits on the monster and raises
// kGauntletMonsterDied, which buildGauntlet listens for. A monster without this buff is not
// counted as killed.
void buildMonsterTracker(G::CBuff* buff)
{
    G::DeathTrigger death;
    // Limits the trigger to the bearer's own death. Without it, one death among five tracked
    // monsters could raise the event several times and upset the kill count.
    death.mFilter.mbVictimIsBearer = 1;
    G::BuffScript* dies = Steps::operation(buff, death);
    if (!dies)
        return;
    G::CustomLevelEventParams raised;
    raised.mEvent = G::makeIntValue(static_cast<int32_t>(kGauntletMonsterDied));
    raised.mActorAKind = 1; // the bearer
    raised.mActorBKind = 0;
    Steps::block(dies, hashFnv1a("BB_TriggerCustomLevelEvent"), &raised);
}

// Ties the buff's id to its build function. It is defined above gLinker because objects in one
// source file are initialized in the order of their definitions, and the linker's constructor
// reads it.
G::BuffDefinitionRecord gBuffs[] = {
    {kMonsterTracker, &buffThunk<&buildMonsterTracker>, nullptr},
};

// Registers the buff during static initialization. The order between source files is not fixed by
// the language, so the constructor runs GameStatics::initialize() itself before linking and does
// not count on another file having done it.
struct Linker {
    Linker()
    {
        GameStatics::initialize();
        linkDefinitions(std::span<G::BuffDefinitionRecord>(gBuffs));
    }
};
const Linker gLinker;

} // namespace

// First gauntlet entry: starts phase two and the electric walls. Both wall versions are built into
// the logic, and the condition chooses between them when the hero enters, so one build serves
// normal and hard rooms.
void buildGauntletEntry1(G::CLevelLogic* logic)
{
    if (!logic)
        return;
    StepList hard;
    hard << RogueSteps::instantiate("Boss_TandW_ElectricSlide_HardMode") << Flow::dialogue(kLineElectricWalls);
    StepList normal;
    normal << RogueSteps::instantiate("Boss_TandW_ElectricSlide") << Flow::dialogue(kLineElectricWalls);
    StepList acts;
    // Setting kEntryTriggered to 1 among these acts is what makes the entry fire once; see
    // buildEntry.
    acts << RogueSteps::raise(kStartPhaseTwo, true) << Flow::dialogue(kLineInFinalRoom)
         << RogueSteps::setOwnInt(kEntryTriggered, 1) << RogueSteps::instantiate("Rogue_EncounterBuilder_Boss_SpawnAdds_A")
         << RogueSteps::ifThenElse(EncounterHelpers::hardRoomCondition(), hard.take(), normal.take());
    buildEntry(logic, acts);
}

// Second gauntlet entry: removes the actors tracked as the first phase-two shield, closes its
// latch, raises kSectionEntered and brings in the second group of adds. Unlike the first entry, it
// has no hard-mode branch.
void buildGauntletEntry2(G::CLevelLogic* logic)
{
    if (!logic)
        return;
    StepList acts;
    acts << EncounterSteps::selectTracked(kSetShieldPhase2First) << TutorialSteps::destroySelected()
         << RogueSteps::setOwnInt(kEntryTriggered, 1) << RogueSteps::raise(kSectionEntered, true)
         << RogueSteps::instantiate("Rogue_EncounterBuilder_Boss_SpawnAdds_B");
    buildEntry(logic, acts);
}

// Entry to the last room: clears away both phase-two shield sets, places the phase-three shields
// and moves the bosses into phase three. The selection is reused for shields and bosses in turn,
// so the clears between those parts matter.
void buildLastRoomEntry(G::CLevelLogic* logic)
{
    if (!logic)
        return;
    StepList bosses;
    // The order counts here. Buff_Undying is cancelled before it is applied again with a duration
    // of 4.5; the other way round, the cancel would take off the fresh one. The movement and
    // ability locks come off last, once the phase-three buff is on.
    bosses << EncounterSteps::setupBossHealth() << TutorialSteps::cancelBuff("Buff_Phase2_TWFight")
           << TutorialSteps::cancelBuff("Buff_Undying") << TutorialSteps::cancelBuff("Buff_Invulnerability")
           << apply("Buff_Phase3_TWFight") << apply("Buff_Undying", 4.5f)
           << TutorialSteps::cancelBuff("Buff_Boss_Movement_Lock") << TutorialSteps::cancelBuff("Buff_Boss_Abilities_Lock");
    StepList acts;
    // The clear before the spawn leaves just the new shields selected, so trackSelected puts
    // nothing else into kSetShieldPhase3. That one hash serves twice: as the locator group to
    // spawn at and as the name of the tracking set. The next clear keeps the boss buffs off the
    // shields.
    acts << EncounterSteps::selectTracked(kSetShieldPhase2First) << EncounterSteps::selectTracked(kSetShieldPhase2Second)
         << TutorialSteps::destroySelected() << Flow::dialogue(kLineLastRoom) << RogueSteps::setOwnInt(kEntryTriggered, 1)
         << RogueSteps::raise(kSectionEntered, true) << RogueSteps::raise(kFinalSectionEntered, true)
         << RogueSteps::clearSelection()
         << spawn(Archetype::kAIActor, kShieldIndestructible, hashValue(kSetShieldPhase3), true)
         << EncounterSteps::trackSelected(kSetShieldPhase3) << RogueSteps::clearSelection()
         << RogueSteps::ifThen(EncounterHelpers::hardRoomCondition(),
                               [] {
                                   // Built in a lambda called on the spot, since ifThen needs a
                                   // finished list in the middle of the chain. There is no else
                                   // branch: a normal room gets no third group of adds.
                                   StepList adds;
                                   adds << RogueSteps::instantiate("Rogue_EncounterBuilder_Boss_SpawnAdds_C");
                                   return adds.take();
                               }());
    // The boss steps run when at least one tracked boss was selected; with none, the block is
    // skipped and the entry's other acts stand.
    selectBothBosses(acts) << RogueSteps::ifThen(RogueSteps::selectionAbove(0), bosses.take())
                           << RogueSteps::clearSelection();
    buildEntry(logic, acts);
}

void buildSecondShieldTrigger(G::CLevelLogic* logic) { buildShieldTrigger(logic, kLineSecondShield, kSetSecondTrigger); }

void buildThirdShieldTrigger(G::CLevelLogic* logic) { buildShieldTrigger(logic, kLineThirdShield, kSetThirdTrigger); }

// One hero stepping in sends the whole team: the portal buff goes to the selected heroes, not just
// to the one who entered. Its third integer carries the destination locator's hash.
void buildTeleportA(G::CLevelLogic* logic)
{
    if (!logic)
        return;
    StepList acts;
    // The heroes are cleared from the selection before kSetPortalA is selected. destroySelected
    // acts on whatever is selected, so without that clear the heroes would be destroyed along with
    // the portal.
    acts << Flow::selectHeroes() << apply("Buff_Portal_Out", 2.0f, hashFnv1a("Streets_Boss_Room_Section2_Entry"))
         << RogueSteps::clearSelection() << RogueSteps::instantiate("Boss_TandW_ArenaEvent")
         << EncounterSteps::selectTracked(kSetPortalA) << TutorialSteps::destroySelected();
    buildHeroTrigger(logic, acts);
}

// Sends the heroes on to section three and switches the bosses to phase three. Selection passes
// from heroes to bosses to the portal set, with a clear at each change so that no group receives
// the next one's steps.
void buildTeleportB(G::CLevelLogic* logic)
{
    if (!logic)
        return;
    // Queued with no delay on the selected bosses; the record must be filled before the chain
    // below passes it to the registry.
    G::QueueAbilityBlockParams queue;
    queue.mAbility = kPhaseThreeAbility;
    queue.mDelay = G::makeFloatValue(0.0f);
    StepList acts;
    acts << Flow::selectHeroes() << apply("Buff_Portal_Out", 2.0f, hashFnv1a("Streets_Boss_Room_Section3_Entry"))
         << RogueSteps::clearSelection();
    // The phase-two buff goes before the phase-three one arrives, and the ability is queued before
    // the movement and ability locks are lifted. Buff_Undying is cancelled here and not applied
    // again, unlike at the last room's entry.
    selectBothBosses(acts) << TutorialSteps::cancelBuff("Buff_Phase2_TWFight") << TutorialSteps::cancelBuff("Buff_Undying")
                           << apply("Buff_Phase3_TWFight")
                           << G::LevelLogicBlockRegistry::create(G::LB_QueueAbility::kHash, "LB_QueueAbility", &queue)
                           << TutorialSteps::cancelBuff("Buff_Boss_Movement_Lock")
                           << TutorialSteps::cancelBuff("Buff_Boss_Abilities_Lock") << RogueSteps::clearSelection();
    // The bosses were cleared just above, so this destroys the portal set and not them.
    acts << EncounterSteps::selectTracked(kSetPortalB) << TutorialSteps::destroySelected();
    buildHeroTrigger(logic, acts);
}

// Runs the gauntlet with three callbacks that meet through events and level variables. Start
// places the hazards and raises kStartGauntlet; the timer created with that event adds monsters
// one at a time; each tracked death raises kGauntletMonsterDied, whose handler counts the kills
// and opens the way out at the last one.
void buildGauntlet(G::CLevelLogic* logic)
{
    if (!logic)
        return;
    {
        StepList steps;
        // The hazards are spawned unselected, so no later step in these lists touches them. The
        // delay of 1.0 comes before the event, which holds the monster timer back until the
        // hazards are out.
        steps << spawn(Archetype::kAIActor, "*Boss_Tazlo_OilSpill_Container_Gauntlet*", hashValue(kOilGroup), false)
              << spawn(Archetype::kAIActor, "*Boss_Wendolvast_ProximityCharge_Gauntlet*", hashValue(kChargeGroup), false)
              << RogueSteps::delay(1.0f) << RogueSteps::raise(kStartGauntlet, false);
        setList(G::createCallback<G::LevelLogicCallback_Start>(logic), steps);
    }
    if (auto* timer = G::createCallback<G::LevelLogicCallback_Timer>(logic, G::makeFloatValue(kGauntletInterval),
                                                                     kStartGauntlet, 0u, true)) {
        // Holds the variable's key and not a group, so the value is looked up when the spawn step
        // runs, after keepSpawnGroup has written it.
        G::TypedValue32 group;
        group.setVariable(kSpawnGroupVariable, 0);
        StepList spawnOne;
        // One monster for each pass. The tracker and enemy buffs must go on while the new monster
        // is selected, and the clear at the end keeps it from being buffed again together with the
        // next one.
        spawnOne << RogueSteps::callback(&keepSpawnGroup)
                 << spawn(Archetype::kAIActor, "*Nibbots_Suppressor*", group, true, 1) << apply(kMonsterTracker)
                 << apply("Buff_EnemyActor") << RogueSteps::addLevelInt(kGauntletSpawned, 1)
                 << RogueSteps::clearSelection();
        StepList under;
        // Two nested conditions act as an AND: a tick spawns when kGauntletCounter is below its
        // limit and kGauntletSpawned is below kGauntletTotal. Once the total has been spawned,
        // further ticks do nothing.
        under << RogueSteps::ifThen(levelBelow(kGauntletSpawned, kGauntletTotal), spawnOne.take());
        StepList steps;
        steps << RogueSteps::ifThen(levelBelow(kGauntletCounter, kGauntletCounterLimit), under.take());
        timer->mBlocks = steps.take();
    }
    {
        StepList done;
        // The portal trigger is tracked in kSetPortalB, the set buildTeleportB later selects and
        // destroys. destroyThis comes last because these steps belong to the logic that it ends.
        done << spawnAtLocator(Archetype::kTriggerActor, "*Boss_TandW_TeleportTriggerB*", kPortalBSpot)
             << EncounterSteps::trackSelected(kSetPortalB) << apply("Buff_ForwardMarkers")
             << RogueSteps::clearSelection() << RogueSteps::destroyThis();
        StepList steps;
        // The kill is added before the test. With a total of 10, the tenth death lifts the count
        // from 9 to 10 and the portal appears; testing first would compare 9 with 10, and no later
        // death would come to repeat the test.
        steps << RogueSteps::addLevelInt(kGauntletCounter, -1) << RogueSteps::addLevelInt(kGauntletKilled, 1)
              << RogueSteps::ifThen(levelEqual(kGauntletKilled, kGauntletTotal), done.take());
        setList(G::createCallback<G::LevelLogicCallback_Custom>(logic, kGauntletMonsterDied), steps);
    }
}

// A view of the static table, not a copy, so it stays valid for the life of the program.
std::span<const G::BuffDefinitionRecord> buffLinks() { return gBuffs; }

} // namespace Kiv::Solvane::TandWEncounter::Sections
