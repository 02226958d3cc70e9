/*
 * Builds a buff that holds its bearer while others are awaited and a level logic that applies a
 * camera buff inside a trigger volume, and links both by name during static initialisation. The
 * buff is made of operations, each a trigger with a list of blocks, and what its apply operation
 * takes its end operation gives back. The overlay goes through the game event bus, so this code
 * needs no reference to the HUD. The camera logic reacts to the volume's event and does its work
 * inside one condition.
 */
#include "Common/Behaviors/LevelLogic/LevelLogic_RogueChapterTrapper.h"

#include "Common/Behaviors/DefinitionThunks.h"
#include "Common/Behaviors/GameBlocks.h"
#include "Common/Statics/GameStatics.h"

#include "KivBase/Events/EventBus.h"
#include "KivGameplay/Common/Blocks/BlockRegistries.h"
#include "KivGameplay/Common/Buffs/BuffEvents.h"
#include "KivGameplay/Common/Buffs/BuffScript.h"
#include "KivGameplay/Common/World/BuildingBlockRegistry.h"
#include "KivGameplay/Common/Buffs/EventTriggers.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/CBuff.h"
#include "KivGameplay/Common/Components/CLevelLogic.h"
#include "KivGameplay/Common/GameplayBehaviors/BuffBehaviors.h"
#include "KivGameplay/Common/GameplayBehaviors/ConditionBehaviors.h"
#include "KivGameplay/Common/GameplayBehaviors/SelectionBlocks.h"
#include "KivGameplay/Common/LevelLogic/LevelLogicCallbacks.h"
#include "KivGameplay/Common/Session/ActorHelpers.h"
#include "KivGameplay/Common/Session/ScratchArena.h"
#include "KivGameplay/Common/World/BuildingBlocksEngine.h"
#include "KivGameplay/Common/World/EvalContext.h"

#include <array>
#include <new>

namespace Kiv::Solvane::ChapterFlow {

namespace G = Kiv::Gameplay;
using Kiv::Base::hashFnv1a;

namespace {

// Block ids are FNV-1a hashes of the block names, so a changed letter in a string asks the
// registry for a different block.
constexpr uint32_t kBB_Callback = hashFnv1a("BB_Callback");
constexpr uint32_t kBB_CancelAbilities = hashFnv1a("BB_CancelAbilities");
constexpr uint32_t kBB_LockAbilities = hashFnv1a("BB_LockAbilities");
constexpr uint32_t kBB_LockMovement = hashFnv1a("BB_LockMovement");
constexpr uint32_t kLB_If = 0x79522bab;

// The overlay is the bearer's own player's: only a local player's bearer
// publishes.
void overlay(G::EvalContext& context, bool visible)
{
    // Publishes nothing without a bearer or when the bearer belongs to another player. Showing and
    // hiding pass the same test, so a remote hero's buff neither opens nor closes this player's
    // overlay.
    G::CActor* bearer = context.getBearer();
    if (!bearer || !G::ActorHelpers::isLocalPlayerActor(bearer))
        return;
    Kiv::Base::gGameEventBus.publish(kEventHudElementVisibility, kWaitingForPlayersElement, visible);
}
void showOverlay(G::EvalContext& context) { overlay(context, true); }
void hideOverlay(G::EvalContext& context) { overlay(context, false); }

// May return null when the buff gives no operation. The add helpers below accept that, which is
// why buildTrapper can chain its calls without checks.
template <class Trigger>
G::BuffScript* operation(G::CBuff* buff, const Trigger& trigger)
{
    G::BuffScript* script = buff->appendOperation();
    if (script)
        script->addTrigger(trigger);
    return script;
}

void add(G::BuffScript* script, uint32_t hash, const void* params)
{
    if (script)
        script->addBlocks(G::createBuildingBlocks(hash, params));
}

void addCallback(G::BuffScript* script, void (*function)(G::EvalContext&))
{
    G::CallbackBlockParams params;
    params.mpfnCallback = function;
    add(script, kBB_Callback, &params);
}

std::array<G::BuffDefinitionRecord, 1> gBuffs{{
    {"Buff_RogueChapter_Trapper", &buffThunk<&buildTrapper>, nullptr},
}};
std::array<G::DefinitionListNode, 1> gLogics{{
    {"Junkyard_Entry_Camera", &levelLogicThunk<&buildJunkyardEntryCamera>, nullptr},
}};

// Runs as a static object before the game uses the definitions; the arrays stand above it, so they
// are initialised by then.
struct UnitLinker {
    UnitLinker()
    {
        GameStatics::initialize();
        linkDefinitions(std::span<G::BuffDefinitionRecord>(gBuffs));
        linkDefinitions(std::span<G::DefinitionListNode>(gLogics));
    }
};

UnitLinker gLinker;

} // namespace

void buildTrapper(G::CBuff* buff)
{
    G::BuffScript* start = operation(buff, G::OnApplyTrigger());
    // Cancelling and locking are separate blocks: this one deals with abilities under way and,
    // through mbCancelQueued, with queued ones, while the lock below deals with later ones.
    G::CancelAbilitiesBlockParams cancel;
    cancel.mbCancelQueued = 1;
    add(start, kBB_CancelAbilities, &cancel);
    addCallback(start, &showOverlay);
    // The default parameters take the lock; only the end operation has to set mbLock, to 0.
    G::LockAbilitiesBlockParams lock;
    add(start, kBB_LockAbilities, &lock);
    G::LockMovementBlockParams hold;
    hold.mbLock = 1;
    hold.mbMovementOnly = 1;
    add(start, kBB_LockMovement, &hold);

    // If the bearer was not yet the local player's actor when the buff was applied, showOverlay
    // published nothing then. This trigger repeats the attempt once the local player is set.
    addCallback(operation(buff, G::CustomEventTrigger::fromHash(G::BuffEvents::kOnLocalPlayerSet)), &showOverlay);

    // Mirrors the apply operation. Each lock taken there needs its release here, with the same
    // mbMovementOnly, or the hero could stay held after the buff ends. A lock added above needs a
    // partner here too.
    G::BuffScript* end = operation(buff, G::OnEndTrigger());
    addCallback(end, &hideOverlay);
    G::LockAbilitiesBlockParams unlock;
    unlock.mbLock = 0;
    add(end, kBB_LockAbilities, &unlock);
    G::LockMovementBlockParams release;
    release.mbLock = 0;
    release.mbMovementOnly = 1;
    add(end, kBB_LockMovement, &release);
}

void buildJunkyardEntryCamera(G::CLevelLogic* logic)
{
    auto* inside = G::createCallback<G::LevelLogicCallback_Custom>(logic, kVolumeInsideEvent);
    if (!inside)
        return;
    void* memory = G::ScratchArena::allocate(G::ScratchArena::current(), sizeof(G::ActorFlagsCondition),
                                             alignof(G::ActorFlagsCondition));
    // Without the condition the function leaves the callback empty, so the camera buff is never
    // applied unfiltered to whatever enters the volume.
    auto* hero = memory ? new (memory) G::ActorFlagsCondition(1) : nullptr;
    if (!hero)
        return;
    G::IfParams params;
    params.mpCondition = hero;
    G::ActorOfInterestParams target;
    // The selecting block goes in before the buff block, so the actor of interest is already
    // selected when the buff is applied. A block that could not be created is left out of the
    // list.
    if (G::LevelLogicBlock* select =
            G::LevelLogicBlockRegistry::create(G::LB_SelectActorOfInterest::kHash, "LB_SelectActorOfInterest", &target))
        params.mThen.append(select);
    G::ApplyBuffParams camera("Buff_Boss_Camera_JunkyardEntry");
    // The duration is short, 0.3 at a scale of 1.0, so the buff does not last long after the event
    // stops coming; while the actor stays inside, the event applies it again.
    camera.mDuration = G::makeFloatValue(0.3f);
    camera.mDurationScale = G::makeFloatValue(1.0f);
    camera.mStacks = G::makeIntValue(1);
    camera.mbAddStacks = 1;
    camera.mTarget = 1;
    if (G::LevelLogicBlock* apply = G::LevelLogicBlockRegistry::create(0xc3074731, "LB_ApplyBuff", &camera))
        params.mThen.append(apply);
    if (G::LevelLogicBlock* block = G::LevelLogicBlockRegistry::create(kLB_If, "LB_If", &params))
        inside->mBlocks.append(block);
}

} // namespace Kiv::Solvane::ChapterFlow
