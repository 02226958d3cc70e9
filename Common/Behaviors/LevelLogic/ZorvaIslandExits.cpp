// The Zorva room's island exits, the buffs that leap each hero to its own
// landing spot on the next island, and the ally Orrisk's two abilities.
#include "Common/Behaviors/Abilities_Common/TimelineSteps.h"
#include "Common/Behaviors/DefinitionThunks.h"
#include "Common/Behaviors/GameBlockParams.h"
#include "Common/Behaviors/LevelLogic/BossFlowSteps.h"
#include "Common/Behaviors/LevelLogic/EncounterHelpers.h"
#include "Common/Behaviors/LevelLogic/LevelLogic_RogueBoss_Zorva.h"
#include "Common/Behaviors/LevelLogic/LevelLogic_RogueRoomRegistry.h"
#include "Common/Behaviors/LevelLogic/RogueBlockSteps.h"
#include "Common/Behaviors/ValueConditions.h"
#include "Common/Helpers/BlockListBuilders.h"
#include "Common/Helpers/RoomQueries.h"
#include "Common/Statics/GameStatics.h"
#include "Common/Statics/LevelVariableKeys.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivGameplay/Common/Blocks/LevelLogicRunContext.h"
#include "KivGameplay/Common/Buffs/EventTriggers.h"
#include "KivGameplay/Common/Components/CAbility.h"
#include "KivGameplay/Common/Components/CBuff.h"
#include "KivGameplay/Common/Components/CLevel.h"
#include "KivGameplay/Common/Components/CLevelLogic.h"
#include "KivGameplay/Common/Components/CLevelLogicTriggerVolume.h"
#include "KivGameplay/Common/Components/CLocatorSet.h"
#include "KivGameplay/Common/GameplayBehaviors/AbilityBehaviors.h"
#include "KivGameplay/Common/GameplayBehaviors/BuffBehaviors.h"
#include "KivGameplay/Common/GameplayBehaviors/ConditionBehaviors.h"
#include "KivGameplay/Common/LevelLogic/LevelLogicCallbacks.h"
#include "KivGameplay/Common/Session/ScratchArena.h"
#include "KivGameplay/Common/World/EvalContext.h"

#include <cstring>
#include <iterator>
#include <new>
#include <span>

namespace Kiv::Solvane::ZorvaEncounter {

namespace G = Kiv::Gameplay;
using Kiv::Base::hashFnv1a;
using Kiv::Math::Vector3;
using RogueSteps::StepList;
using RogueSteps::setList;
namespace Flow = BossFlowSteps;

namespace {

// The two variables in which an exit buff keeps the last landing it found. Height is not stored
// because the landing is given with y 0.
constexpr uint32_t kStoredX = hashFnv1a("ZorvaLanding_X");
constexpr uint32_t kStoredZ = hashFnv1a("ZorvaLanding_Z");
constexpr const char* kGrappleSound = "event:/SCENES/Scene_Orrisk_Grapple_01";
constexpr uint32_t kGrappleAnimation = 0xcb0f61dc;

// The landing is a template argument because the position callback has a fixed signature with no
// place for it. The leap therefore gets its position when it asks for it and not when the buff is
// built.
template <uint32_t Landing>
void landingAt(const G::BlockContextRef& context, G::CActor*, Vector3& out)
{
    G::EvalContext* buff = context.buff();
    out = landingTarget(buff ? buff->getOwnerBuff() : nullptr, Landing);
}

// The leap to the row's landing, queued on the bearer.
template <uint32_t Landing>
G::IfParams leapFor(const char* lifetimeBuff)
{
    G::IfParams row;
    // The lifetime buff tells which hero the bearer is, so the row applies to that hero and its
    // landing.
    row.mpCondition = BuffStackCondition::create(hashFnv1a(lifetimeBuff), 0, 0);
    G::QueueAbilityBlockParams leap;
    leap.mAbility = hashFnv1a(kLeapAbility);
    leap.mpfnPosition = &landingAt<Landing>;
    leap.mDelay = G::makeFloatValue(0.0f);
    Steps::block(row.mThen, hashFnv1a("BB_QueueAbility"), &leap);
    return row;
}

// The six landings have to come in the order of kLifetimeBuffs, since row i joins landing i with
// lifetime buff i. Swapping two of them would send those heroes to each other's spots.
template <uint32_t Jexamunde, uint32_t Zevrakin, uint32_t Yuskavarin, uint32_t Praxton, uint32_t UlveyDorsk,
          uint32_t Kettlejaw>
void buildExitBuff(G::CBuff* buff)
{
    // The rows run as soon as the buff is applied, so giving a hero the exit buff is all an exit
    // has to do to start the leap.
    G::BuffScript* applied = Steps::operation(buff, G::OnApplyTrigger());
    if (!applied)
        return;
    G::IfParams rows[] = {leapFor<Jexamunde>(kLifetimeBuffs[0]),  leapFor<Zevrakin>(kLifetimeBuffs[1]),
                          leapFor<Yuskavarin>(kLifetimeBuffs[2]), leapFor<Praxton>(kLifetimeBuffs[3]),
                          leapFor<UlveyDorsk>(kLifetimeBuffs[4]), leapFor<Kettlejaw>(kLifetimeBuffs[5])};
    G::BuildingBlockList list;
    BehaviorList::appendIfChain6(list, rows[0], rows[1], rows[2], rows[3], rows[4], rows[5]);
    applied->addBlocks(std::move(list));
}

// The landings are passed as template arguments, so the table has to stay a compile-time constant.
void buildIsland1ExitBuff(G::CBuff* buff)
{
    buildExitBuff<kIsland1Landings[0], kIsland1Landings[1], kIsland1Landings[2], kIsland1Landings[3],
                  kIsland1Landings[4], kIsland1Landings[5]>(buff);
}

void buildIsland2ExitBuff(G::CBuff* buff)
{
    buildExitBuff<kIsland2Landings[0], kIsland2Landings[1], kIsland2Landings[2], kIsland2Landings[3],
                  kIsland2Landings[4], kIsland2Landings[5]>(buff);
}

// A negative duration, the default, keeps the duration set by applyDefaults; 0 is passed on as a
// real duration. The block acts on the selection, so actors have to be selected before it.
G::LevelLogicBlock* apply(const char* buff, float duration = -1.0f)
{
    G::ApplyBuffParams params = EncounterSteps::applyDefaults(hashFnv1a(buff));
    if (duration >= 0.0f)
        params.mDuration = G::makeFloatValue(duration);
    return EncounterSteps::applyBuff(params);
}

// The heroes selected, locked out for 0.8 s and given the exit buff; the
// selection stays.
G::LevelLogicBlock* exitList(const char* exitBuff)
{
    StepList steps;
    steps << Flow::selectHeroes();
    // The lock-outs go on before the exit buff, because that buff queues the leap the moment it is
    // applied.
    for (const char* lockOut : kExitLockOuts)
        steps << apply(lockOut, kLockOutSeconds);
    steps << apply(exitBuff);
    // Packed into a single block, so that callers can put it in a branch next to further steps.
    return RogueSteps::behaviorList(steps.take());
}

// Both exits ask this at run time: the first to choose its destination, the second to decide
// whether the crossing still has to be announced.
G::BlockCondition* guideActive()
{
    return RogueSteps::compareLevelInt(kGuideActive, RogueSteps::kCompareEqual, 1);
}

// Gives isBossRoom the signature a function condition needs; the context is not used.
bool inBossRoom(G::LevelLogicRunContext&) { return isBossRoom(); }

G::BlockCondition* lateReturnState()
{
    // The condition is built in place in scratch memory, so it must not be deleted. If the arena
    // has no room, the result is null.
    void* memory = G::ScratchArena::allocate(G::ScratchArena::current(), sizeof(G::AnyOfCondition),
                                             alignof(G::AnyOfCondition));
    if (!memory)
        return nullptr;
    // Passes when the room state is 2 or 3.
    return new (memory) G::AnyOfCondition(
        {RogueSteps::compareLevelInt(kRogueVar_RoomState, RogueSteps::kCompareEqual, 2),
         RogueSteps::compareLevelInt(kRogueVar_RoomState, RogueSteps::kCompareEqual, 3)});
}

// Each call creates a new node, so a logic should call it once and put its whole reaction in that
// node's list.
G::LevelLogicCallback* onEnter(G::CLevelLogic* logic)
{
    return G::createCallback<G::LevelLogicCallback_Custom>(logic, G::CLevelLogicTriggerVolume::kOnTriggerVolumeEnter);
}

void buildIsland1Exit(G::CLevelLogic* logic)
{
    StepList guided;
    // With the guide active, the heroes leap to the first set of landings. The camera buff can
    // follow directly because exitList leaves them selected.
    guided << exitList(kIsland1ExitBuff) << apply("Buff_Boss_Camera_Mid");
    StepList direct;
    // Without the guide the same volume uses the second island's exit buff, so the heroes go
    // straight to those landings.
    direct << exitList(kIsland2ExitBuff);
    StepList exit;
    exit << RogueSteps::ifThenElse(guideActive(), guided.take(), direct.take());
    StepList steps;
    // The living-actor test encloses the whole list, so a failed test leaves selection, lock-outs
    // and leap untouched.
    steps << RogueSteps::ifThen(RogueSteps::livingActorWithFlags(0), exit.take());
    setList(onEnter(logic), steps);
}

// Three separate nodes give out the same exit buff: one for a hero who becomes ready late, one for
// the kDied event and one for the trigger volume.
void buildIsland2Exit(G::CLevelLogic* logic)
{
    {
        StepList late;
        // The hero is selected only after the delay, so no selection is held during the wait. Only
        // this one actor gets the buff, without the lock-outs, and the selection is cleared at the
        // end.
        late << RogueSteps::delay(kLateReturnDelay) << EncounterSteps::selectActorOfInterest()
             << apply(kIsland2ExitBuff) << RogueSteps::clearSelection();
        StepList inState;
        inState << RogueSteps::ifThen(lateReturnState(), late.take());
        StepList steps;
        // The room type is tested before the room state, so in other rooms the node ends here and
        // the delay does not start.
        steps << RogueSteps::ifThen(FunctionCondition::create(&inBossRoom), inState.take());
        setList(G::createCallback<G::LevelLogicCallback_HeroReady>(logic), steps);
    }
    {
        StepList steps;
        // The carriers get their event first. Clearing the selection before the heroes are
        // selected keeps the two groups apart, so the exit buff goes to the heroes.
        steps << RogueSteps::selectFiltered(&ActorQueryPresets::warStaffCarriers)
              << RogueSteps::buffEvent(hashFnv1a("WarStaffEquippedForBoss")) << RogueSteps::clearSelection()
              << Flow::selectHeroes() << apply(kIsland2ExitBuff) << RogueSteps::clearSelection();
        setList(G::createCallback<G::LevelLogicCallback_Custom>(logic, kDied), steps);
    }
    {
        StepList crossed;
        // Clearing the guide flag makes the crossing a one-time event: a later entry still leaps
        // the heroes but fails guideActive and does not raise it again.
        crossed << RogueSteps::raise(kIslandCrossed, true) << RogueSteps::setLevelInt(kGuideActive, 0);
        StepList exit;
        exit << exitList(kIsland2ExitBuff) << RogueSteps::ifThen(guideActive(), crossed.take());
        StepList steps;
        steps << RogueSteps::ifThen(RogueSteps::livingActorWithFlags(0), exit.take());
        setList(onEnter(logic), steps);
    }
}

// ---- Orrisk ---------------------------------------------------------------------------

void buildGrapplingHook(G::CAbility* ability)
{
    // Without an ability there is no timeline to fill. The locks come first and the releases last,
    // so movement and abilities stay blocked while the animation and sound steps run.
    if (!ability)
        return;
    G::Timeline& list = ability->mTimeline;
    Steps::lockBoth(list);
    Steps::playAnimation(list, kGrappleAnimation);
    Steps::sound3D(list, kGrappleSound);
    Steps::lockMovement(list, false);
    Steps::lockAbilities(list, false);
}

void buildIdleAnim(G::CAbility* ability)
{
    if (!ability)
        return;
    G::Timeline& list = ability->mTimeline;
    // Both locks taken here have to be released by the last two steps; leaving one out would keep
    // the actor blocked after the idle.
    Steps::lockMovement(list, true);
    Steps::lockAbilities(list, true);
    Steps::playAnimation(list, hashFnv1a("idle"), 1);
    Steps::lockMovement(list, false);
    Steps::lockAbilities(list, false);
}

// These records need static storage, because they are linked at start-up and handed out again by
// islandLinks.
G::BuffDefinitionRecord gBuffs[] = {
    {kIsland1ExitBuff, &buffThunk<&buildIsland1ExitBuff>, nullptr},
    {kIsland2ExitBuff, &buffThunk<&buildIsland2ExitBuff>, nullptr},
};

G::AbilityDefinitionRecord gAbilities[] = {
    {"Orrisk_GrapplingHook", &abilityThunk<&buildGrapplingHook>, nullptr},
    {"Orrisk_IdleAnim", &abilityThunk<&buildIdleAnim>, nullptr},
};

// Sets up GameStatics before linking, so the tables go in only once the statics exist.
struct Linker {
    Linker()
    {
        GameStatics::initialize();
        linkDefinitions(std::span<G::AbilityDefinitionRecord>(gAbilities));
        linkDefinitions(std::span<G::BuffDefinitionRecord>(gBuffs));
    }
};
// Defined after both tables, because its constructor links them and construction follows the order
// of definition.
const Linker gLinker;

// The buff must not be null; landingTarget returns before this call when there is none. The copy
// goes through memcpy because the slot is untyped.
void storeFloat(G::CBuff* buff, uint32_t key, float value)
{
    if (void* slot = buff->mVariables.find(key, true))
        std::memcpy(slot, &value, sizeof value);
}

float storedFloat(const G::CBuff* buff, uint32_t key)
{
    // Stays 0 when nothing has been stored under the key.
    float value = 0.0f;
    if (const void* slot = buff->mVariables.find(key, false))
        std::memcpy(&value, slot, sizeof value);
    return value;
}

} // namespace

// Looks up the landing in the live level and lets the exit buff remember it, so the target
// survives the loss of the locator. A locator at (12, 3, -5) stores 12 and -5 and gives (12, 0,
// -5); a later call that finds no locator gives the same point.
Vector3 landingTarget(G::CBuff* exitBuff, uint32_t landing)
{
    G::CLevel* level = G::CLevel::findLive();
    const G::CLocatorSet* locators = level ? level->getLocatorSet() : nullptr;
    Vector3 at;
    // The position is used only when this is true; a missing level or locator set counts as not
    // found.
    const bool found = locators && locators->getPosition(landing, at, false);
    // Without a buff there is nowhere to remember a position, so a landing that is not found gives
    // the zero vector.
    if (!exitBuff)
        return found ? Vector3{at.x, 0.0f, at.z} : Vector3::kZero;
    if (found) {
        storeFloat(exitBuff, kStoredX, at.x);
        storeFloat(exitBuff, kStoredZ, at.z);
    }
    // Read back from the buff in both cases, so a fresh result and a remembered one take the same
    // path. If no lookup has succeeded yet, x and z are 0.
    return {storedFloat(exitBuff, kStoredX), 0.0f, storedFloat(exitBuff, kStoredZ)};
}

// Asks for the current room entry at every call, so the answer follows the room and can be used
// inside a run-time condition.
bool isBossRoom() { return RoomQueries::currentEntry().mRoomType == kBossRoomType; }

// The null test is made here because the inner builder creates its node on the logic without one.
void buildIslandExit1(G::CLevelLogic* logic)
{
    if (logic)
        buildIsland1Exit(logic);
}

void buildIslandExit2(G::CLevelLogic* logic)
{
    if (logic)
        buildIsland2Exit(logic);
}

// Hands out the same tables that gLinker has linked.
IslandLinks islandLinks() { return {gAbilities, gBuffs}; }

} // namespace Kiv::Solvane::ZorvaEncounter
