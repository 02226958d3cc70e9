// The rooftops tutorial's island exits and its second room: the leap from
// each island to the next, the fight against three sword and two shuriken
// soldiers, the dragon coin and the pointer to the second island's exit.
#include "Common/Behaviors/LevelLogic/LevelLogic_Tutorial.h"

#include "Common/Behaviors/Abilities_Common/TimelineSteps.h"
#include "Common/Behaviors/DefinitionThunks.h"
#include "Common/Behaviors/LevelLogic/LevelLogic_RogueBoss_Zorva.h"
#include "Common/Behaviors/LevelLogic/TutorialSteps.h"
#include "Common/Blocks/BlockParams.h"
#include "Common/Helpers/Archetypes.h"
#include "Common/Helpers/BlockListBuilders.h"
#include "Common/Helpers/ContentPredicates.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivGameplay/Common/Blocks/BlockRegistries.h"
#include "KivGameplay/Common/Buffs/EventTriggers.h"
#include "KivGameplay/Common/Components/CBuff.h"
#include "KivGameplay/Common/Components/CLevelLogic.h"
#include "KivGameplay/Common/GameplayBehaviors/AbilityBehaviors.h"
#include "KivGameplay/Common/GameplayBehaviors/ConditionBehaviors.h"
#include "KivGameplay/Common/LevelLogic/LevelLogicCallbacks.h"
#include "KivGameplay/Common/World/EvalContext.h"

#include <array>
#include <span>

namespace Kiv::Solvane::TutorialRoom2 {

namespace G = Kiv::Gameplay;
using Kiv::Base::hashFnv1a;
using Kiv::Math::Vector3;
using namespace TutorialSteps;
using RogueSteps::StepList;
using RogueSteps::onCustom;
using RogueSteps::onStart;
using HP = HeroPredicates::Hero;

namespace {

constexpr const char* kChapter = kRooftopsChapter;
// Indexed by exit number: exit 0 tests room 1's pointer variable and exit 1 room 2's. A 1 means
// that the pointer stands and the exit may act. buildStep006 sets the second entry to 1, and
// buildExit puts the entry back to 0.
constexpr uint32_t kGates[] = {kRogueVar_TutorialRoom1PointerSpawned, kRogueVar_TutorialRoom2PointerSpawned};

G::LevelLogicBlock* next(const char* step) { return RogueSteps::instantiate(step); }



// ---- the island exits ---------------------------------------------------------------

template <uint32_t Exit, uint32_t Hero>
void leapPoint(const G::BlockContextRef& context, G::CActor*, Vector3& out)
{
    // The context may carry no buff. leapTarget then gets a null exit buff and hands it to
    // landingTarget as it is.
    G::EvalContext* buff = context.buff();
    out = leapTarget(buff ? buff->getOwnerBuff() : nullptr, Exit, Hero);
}

// Exit and Hero are template arguments because mpfnPosition holds a plain function address, which
// cannot carry captured values. Each pair therefore gets its own leapPoint, and the row joins that
// function to the test for the same hero.
template <uint32_t Exit, uint32_t Hero>
G::IfParams leapFor(FunctionCondition::BuffTest isHero)
{
    G::IfParams row;
    row.mpCondition = FunctionCondition::create(isHero);
    G::QueueAbilityBlockParams leap;
    leap.mAbility = hashFnv1a(kLeapAbility);
    leap.mpfnPosition = &leapPoint<Exit, Hero>;
    leap.mDelay = G::makeFloatValue(0.0f);
    Steps::block(row.mThen, hashFnv1a("BB_QueueAbility"), &leap);
    return row;
}

template <uint32_t Exit>
void buildExitBuff(G::CBuff* buff)
{
    // Without a script for the apply trigger there is nothing to attach to, so the buff is left
    // without a leap.
    G::BuffScript* applied = Steps::operation(buff, G::OnApplyTrigger());
    if (!applied)
        return;
    // The enum value and the predicate in a row must name the same hero. The enum value picks the
    // column of kLeapOffsets, so a mismatched pair would send a hero to another hero's landing
    // spot.
    G::IfParams rows[] = {
        leapFor<Exit, uint32_t(HP::kZevrakin)>(&HeroPredicates::bearerIsZevrakin),
        leapFor<Exit, uint32_t(HP::kJexamunde)>(&HeroPredicates::bearerIsJexamunde),
        leapFor<Exit, uint32_t(HP::kPraxton)>(&HeroPredicates::bearerIsPraxton),
        leapFor<Exit, uint32_t(HP::kYuskavarin)>(&HeroPredicates::bearerIsYuskavarin),
        leapFor<Exit, uint32_t(HP::kUlveyDorsk)>(&HeroPredicates::bearerIsUlveyDorsk),
        leapFor<Exit, uint32_t(HP::kKettlejaw)>(&HeroPredicates::bearerIsKettlejaw),
    };
    G::BuildingBlockList list;
    // The chain takes exactly six rows. A further hero needs a longer chain as well as another row
    // and another column of offsets.
    BehaviorList::appendIfChain6(list, rows[0], rows[1], rows[2], rows[3], rows[4], rows[5]);
    applied->addBlocks(std::move(list));
}

// While an actor overlaps the exit's volume and the room's pointer stands:
// every hero leaps, locked out for a moment; the next room starts and the
// gate closes, so the exit acts once.
void buildExit(G::CLevelLogic* logic, uint32_t exit)
{
    // applyBuff works on the current selection, so the heroes are selected first and the selection
    // is cleared once the indicator, lock-out and leap buffs have been applied. The leap itself
    // comes from kExitBuffs[exit], whose apply script picks the branch for its bearer.
    StepList crossing;
    crossing << selectHeroes() << applyBuff(kHideIndicator, kHideIndicatorSeconds);
    for (const char* lockOut : kLockOuts)
        crossing << applyBuff(lockOut, kLockOutSeconds);
    crossing << applyBuff(kExitBuffs[exit]) << RogueSteps::clearSelection() << next(kExitNext[exit])
             << RogueSteps::setLevelInt(kGates[exit], 0);
    StepList steps;
    // The gate is compared when the volume callback runs, not when this list is built. Standing in
    // the second exit before buildStep006 has set its variable to 1 therefore does nothing, and
    // the same volume works afterwards.
    steps << RogueSteps::ifThen(RogueSteps::compareLevelInt(kGates[exit], RogueSteps::kCompareEqual, 1),
                                crossing.take());
    if (auto* node = G::createCallback<G::LevelLogicCallback_VolumeInside>(logic))
        node->mBlocks = steps.take();
}

// Position in kSteps is not the step's number, because there is no step 002: kSteps[1] is
// buildStep003 and kSteps[4] is buildStep006. Check this table before changing an index passed to
// next().
std::array<G::DefinitionListNode, 7> gSteps{{
    {kIslandExits[0], &levelLogicThunk<&buildIsland1Exit>, nullptr},
    {kIslandExits[1], &levelLogicThunk<&buildIsland2Exit>, nullptr},
    {kSteps[0], &levelLogicThunk<&buildStep001>, nullptr},
    {kSteps[1], &levelLogicThunk<&buildStep003>, nullptr},
    {kSteps[2], &levelLogicThunk<&buildStep004>, nullptr},
    {kSteps[3], &levelLogicThunk<&buildStep005>, nullptr},
    {kSteps[4], &levelLogicThunk<&buildStep006>, nullptr},
}};

// These are the same names buildExit applies through kExitBuffs[exit], so entry and exit number
// have to stay in step.
std::array<G::BuffDefinitionRecord, 2> gBuffs{{
    {kExitBuffs[0], &buffThunk<&buildIsland1ExitBuff>, nullptr},
    {kExitBuffs[1], &buffThunk<&buildIsland2ExitBuff>, nullptr},
}};

bool gbLinked = false;

struct Linker {
    Linker() { linkDefinitions(); }
};
// Constructing this object links the tables during static initialization. It stands below gSteps,
// gBuffs and gbLinked because objects in one source file are initialized in the order they are
// written.
const Linker gLinker;

} // namespace

// Adds the hero's own offset to the exit's landing point, so that heroes leaping together land
// apart. With an entry of (10, 3, 20) and an offset of (1.5, -2) the result is (11.5, 0, 18); the
// entry's height is dropped.
Vector3 leapTarget(G::CBuff* exitBuff, uint32_t exit, uint32_t hero)
{
    // Both indices are unsigned, so this one upper check covers the two table lookups below. An
    // index out of range gives the zero vector.
    if (exit >= 2 || hero >= HeroPredicates::kHeroCount)
        return Vector3::kZero;
    const Vector3 entry = ZorvaEncounter::landingTarget(exitBuff, hashFnv1a(kLeapLocators[exit]));
    const LeapOffset& offset = kLeapOffsets[exit][hero];
    return {entry.x + offset.mX, 0.0f, entry.z + offset.mZ};
}

// Raises the dark coins stat by kCoinWorth, given as the second source beside a first source of 0.
// buildStep005 uses it when the coin is taken, and the third room's completion check when it was
// not, so both paths pay the same amount.
G::LevelLogicBlock* addCoinWorth()
{
    IdSourceEntry params;
    params.make(kDarkCoinsStat, kDarkCoinsSet, G::makeIntValue(0)).setSecondSource(G::makeIntValue(kCoinWorth));
    return G::LevelLogicBlockRegistry::create(hashFnv1a("LB_IncPlayerStat"), "LB_IncPlayerStat", &params);
}

// The definition tables take a builder as a template argument with the logic or buff as its sole
// parameter, so the exit number is bound here in named functions.
void buildIsland1Exit(G::CLevelLogic* logic) { buildExit(logic, 0); }
void buildIsland2Exit(G::CLevelLogic* logic) { buildExit(logic, 1); }
void buildIsland1ExitBuff(G::CBuff* buff) { buildExitBuff<0>(buff); }
void buildIsland2ExitBuff(G::CBuff* buff) { buildExitBuff<1>(buff); }

// ---- the second room --------------------------------------------------------------

void buildStep001(G::CLevelLogic* logic)
{
    using namespace TutorialRoom1;
    StepList start;
    // The previous room's pointer is destroyed before the new fight is set up, and the selection
    // is cleared so that later blocks do not act on it.
    start << stepComplete(kChapter, "Tutorial_Rooftops_14_Room2ThornSoldiersSpawned") << selectTracked(kListPointer)
          << destroySelected() << RogueSteps::clearSelection() << resetRoomRewards() << RogueSteps::delay(1.0f)
          << respond(kConceptIntro) << selectTracked(kListPlayer) << cancelBuff("Buff_Rewards_Obtained")
          << RogueSteps::clearSelection();
    for (const char* locator : kLocatorSwords)
        start << spawnAt(Archetype::kAIActor, kSwordActor, locator);
    // The swords are scaled, tracked and dropped from the selection before the shurikens spawn.
    // Without the clear, the shuriken profile would be applied to the swords too.
    start << applyScaling(kSwordProfile) << track(TutorialRoom2::kListEnemies) << RogueSteps::clearSelection();
    for (const char* locator : kLocatorShurikens)
        start << spawnAt(Archetype::kAIActor, kShurikenActor, locator);
    // The next step starts after both groups are on kListEnemies, the list whose deaths it waits
    // for.
    start << applyScaling(kShurikenProfile) << track(TutorialRoom2::kListEnemies) << RogueSteps::clearSelection()
          << next(TutorialRoom2::kSteps[1]) << RogueSteps::destroyThis();
    onStart(logic, start);
}

// The coin is made as a pickup is, with the volume its collecting logic runs
// on.
void buildStep003(G::CLevelLogic* logic)
{
    StepList won;
    // The coin is tracked under kListRewards because buildStep005 finds it there when it has to be
    // destroyed.
    won << stepComplete(kChapter, "Tutorial_Rooftops_14_Room2ThornSoldiersDefeated")
        << spawnAt(Archetype::kTriggerActor, kCoinActor, kLocatorReward) << applyBuff(kCoinActorBuff)
        << track(TutorialRoom1::kListRewards) << RogueSteps::clearSelection() << next(kSteps[2])
        << RogueSteps::destroyThis();
    if (auto* node = G::createCallback<G::LevelLogicCallback_AllTrackedActorsDead>(logic, hashFnv1a(kListEnemies)))
        node->mBlocks = won.take();
}

void buildStep004(G::CLevelLogic* logic)
{
    StepList start;
    start << RogueSteps::delay(0.2f) << respond(kConceptWon, 5);
    onStart(logic, start);
    // The number ties the two halves together: respond(..., 5) starts the line and
    // responseDoneEvent(5) reports its end. The step destroys itself in the second half, since it
    // must still exist to hear the event.
    StepList done;
    done << next(kSteps[3]) << RogueSteps::destroyThis();
    onCustom(logic, TutorialKeys::responseDoneEvent(5), done);
}

void buildStep005(G::CLevelLogic* logic)
{
    using namespace TutorialRoom1;
    StepList start;
    start << RogueSteps::delay(0.2f) << RogueSteps::raise(kRewardPrompt, true);
    onStart(logic, start);

    StepList taken;
    // The player is selected before the coin's worth is added and the guide buff cancelled.
    // Setting the reward variable to 1 keeps the completion check from paying for the coin a
    // second time.
    taken << stepComplete(kChapter, "Tutorial_Rooftops_15_Room2RewardObtained") << selectTracked(kListRewards)
          << destroySelected() << RogueSteps::clearSelection() << selectTracked(kListPlayer)
          << RogueSteps::setLevelInt(kRogueVar_TutorialRoom2RewardTaken, 1) << addCoinWorth()
          << cancelBuff("Buff_PointToBestower") << RogueSteps::clearSelection() << respond(kConceptCoinTaken, 6)
          << next(TutorialRoom2::kSteps[4]) << RogueSteps::destroyThis();
    onCustom(logic, kCoinCollected, taken);
}

void buildStep006(G::CLevelLogic* logic)
{
    using namespace TutorialRoom1;
    StepList pointer;
    // Response 6 was started by buildStep005, so this step just waits for its end. The player is
    // cleared from the selection before the dummy spawns, or the hiding buffs would fall on the
    // player as well. The gate variable is set last, once the pointer has been placed.
    pointer << selectTracked(kListPlayer) << announce("Tutorial_DragonCoin_Obtained") << RogueSteps::clearSelection()
            << spawnAt(Archetype::kAIActor, kDummyActor, TutorialRoom2::kLocatorPointer) << applyBuff("Buff_HidePlaque")
            << applyBuff("Buff_Rogue_GuideToBestower") << applyBuff("Buff_HideMesh") << applyBuff("Buff_Intangibility")
            << track(kListPointer) << respond(kConceptPointer) << RogueSteps::delay(0.3f)
            << RogueSteps::setLevelInt(kRogueVar_TutorialRoom2PointerSpawned, 1) << RogueSteps::destroyThis();
    onCustom(logic, TutorialKeys::responseDoneEvent(6), pointer);
}

void linkDefinitions()
{
    // The static constructor and outside callers can both arrive here; the flag keeps the same
    // static nodes from being handed over twice.
    if (gbLinked)
        return;
    gbLinked = true;
    // The qualified name is needed: plain linkDefinitions would find this function, which takes no
    // arguments.
    Kiv::Solvane::linkDefinitions(std::span<G::DefinitionListNode>(gSteps));
    Kiv::Solvane::linkDefinitions(std::span<G::BuffDefinitionRecord>(gBuffs));
}

std::span<const G::DefinitionListNode> links() { return gSteps; }
std::span<const G::BuffDefinitionRecord> buffLinks() { return gBuffs; }

std::span<const char* const> spawnedActors()
{
    // Static storage, because the returned span does not own its elements and would dangle over a
    // local array.
    static constexpr const char* kActors[] = {TutorialRoom1::kSwordActor, TutorialRoom1::kShurikenActor, kCoinActor,
                                              TutorialRoom1::kDummyActor};
    return kActors;
}

std::span<const char* const> namedBuffs()
{
    // Kept by hand. A buff newly named in a step above has to be added here as well, as nothing
    // collects the names from the steps.
    static constexpr const char* kBuffs[] = {
        kHideIndicator, "Buff_PlayerFacing_DisableDash", "Buff_PlayerFacing_DisableSpecial",
        "Buff_PlayerFacing_DisablePrimary", "Buff_PlayerFacing_DisableTool", kExitBuffs[0], kExitBuffs[1],
        "Buff_Rewards_Obtained", "Buff_ActorScaling_Base", kCoinActorBuff, "Buff_PointToBestower",
        "Buff_HidePlaque", "Buff_Rogue_GuideToBestower", "Buff_HideMesh", "Buff_Intangibility",
    };
    return kBuffs;
}

} // namespace Kiv::Solvane::TutorialRoom2
