/*
 * Links four buff definitions into the engine during static initialisation; each builder fills the
 * CBuff it is given with operations, pairing a trigger with the blocks that trigger runs. Three of
 * the builders work on the bearer alone, while the applicator reaches outward: its timer selects
 * actors around the bearer and gives them the marker buff built here too. The applicator and the
 * marker thus form a pair, one re-applying what the other stretches.
 */
#include "Common/Behaviors/LevelLogic/PortalTransitionBuffs.h"

#include "Common/Behaviors/Abilities_Common/TimelineSteps.h"
#include "Common/Behaviors/DefinitionThunks.h"
#include "Common/Behaviors/LevelLogic/PortalLogic.h"

#include "KivGameplay/Common/Buffs/EventTriggers.h"
#include "KivGameplay/Common/Buffs/TimerTriggers.h"
#include "KivGameplay/Common/Components/CBuff.h"
#include "KivGameplay/Common/GameplayBehaviors/BuffBehaviors.h"
#include "KivGameplay/Common/GameplayBehaviors/PfxParams.h"
#include "KivGameplay/Common/GameplayBehaviors/SelectActors.h"
#include "KivGameplay/Common/World/ActorQuery.h"
#include "KivGameplay/Common/World/BuildingBlocksEngine.h"
#include "KivGameplay/Common/World/EvalContext.h"

namespace Kiv::Solvane::RoguePortals {

namespace G = Kiv::Gameplay;
using Kiv::Base::hashFnv1a;

namespace {


constexpr uint32_t kLockAbilities = hashFnv1a("BB_LockAbilities");
constexpr uint32_t kLockMovement = hashFnv1a("BB_LockMovement");
constexpr uint32_t kCancelAbilities = hashFnv1a("BB_CancelAbilities");
constexpr uint32_t kTimerFireAtStart = 1;

// Serves both the taking and the release of the locks, so the two directions cannot drift apart: a
// lock added here is also lifted by the end operation of buildQueueTeleport.
void locks(G::BuffScript* operation, bool lock)
{
    G::LockAbilitiesBlockParams abilities;
    abilities.mbLock = lock ? 1 : 0;
    Steps::block(operation, kLockAbilities, &abilities);
    G::LockMovementBlockParams movement;
    movement.mbLock = lock ? 1 : 0;
    movement.mbMovementOnly = 1;
    Steps::block(operation, kLockMovement, &movement);
}

void buildQueueTeleport(G::CBuff* buff)
{
    G::BuffScript* start = Steps::operation(buff, G::OnApplyTrigger());
    // The locks go in ahead of the cancel, so no new ability can slip in between the cancel and
    // the lock.
    locks(start, true);
    G::CancelAbilitiesBlockParams cancel;
    Steps::block(start, kCancelAbilities, &cancel);
    locks(Steps::operation(buff, G::OnEndTrigger()), false);
}

// Either team, the bearer itself excluded, state flag 0 required.
void aroundChosenPortal(G::BlockContextRef context, G::ActorQuery& query) { bearerCircle(context, query); }

void buildApplicator(G::CBuff* buff)
{
    // Sweeps every 0.1 s, about ten times a second, so actors who walk into the circle after the
    // start are marked too.
    G::RepeatingTimerTrigger every(G::makeFloatValue(0.1f), kTimerFireAtStart, true);
    G::BuffScript* spread = Steps::operation(buff, every);
    G::SelectActorsParams select;
    select.configure(kReadyToMoveRadius, 0, true, true, true, false, G::SelectActorsParams::kRelateToOrigin, 0.0f,
                     -1.0f);
    // Must follow configure(), which holds the radius; the filter function supplies only the
    // circle around the bearer.
    select.setCircleFilter(&aroundChosenPortal, 0);
    Steps::block(spread, hashFnv1a("BB_SelectActorsFromFilter"), &select);
    G::ApplyBuffParams marker(kBuffReadyToMoveMarker);
    // Aims the marker at what the previous block selected, so the order select, apply, clear
    // matters: clearing earlier would leave the marker without targets.
    marker.mTarget = G::kTargetsSelection;
    Steps::block(spread, hashFnv1a("BB_ApplyBuff"), &marker);
    Steps::block(spread, hashFnv1a("BB_ClearSelection"), nullptr);
}

void buildReadyToMoveMarker(G::CBuff* buff)
{
    G::ApplyBuffParams hide = Steps::bearerApply(kBuffHideHeroIndicator);
    Steps::block(Steps::operation(buff, G::WhileActiveTrigger()), hashFnv1a("BB_ApplyBuff"), &hide);
    // An actor who stays in the circle gets the marker again on each sweep; expanding the running
    // buff keeps the indicator hidden without a break.
    Steps::expandOnReapply(buff);
}

// Neither follows nor is parented to the actor, so each burst stays where the chest joint was when
// it was played.
G::PfxParams teleportEffect()
{
    G::PfxParams effect;
    effect.setPath("build://Effects/Prototyping/FromEmberwake/Portal_Teleport/Portal_Teleport.pfx");
    effect.setJointHash("Chest").setFollow(false).setParentToActor(false);
    effect.setColorFloat(0.05f, 0.8f, 0.7f).setAlpha(1.0f);
    return effect;
}

void buildActorTeleported(G::CBuff* buff)
{
    G::BuffScript* start = Steps::operation(buff, G::OnApplyTrigger());
    G::PfxParams effect = teleportEffect();
    Steps::block(start, hashFnv1a("BB_PlayPfx"), &effect);
    // Passes 0 where the applicator passes kTimerFireAtStart, because the apply operation has
    // already played the first burst; the repeats then fall at 0.5 s, 1.0 s and so on.
    G::BuffScript* again = Steps::operation(buff, G::RepeatingTimerTrigger(G::makeFloatValue(0.5f), 0));
    Steps::block(again, hashFnv1a("BB_PlayPfx"), &effect);
}

G::BuffDefinitionRecord gRecords[] = {
    {"Buff_Rogue_Portal_QueueTeleport", &buffThunk<&buildQueueTeleport>, nullptr},
    {"Buff_Rogue_Portal_Logic_ReadyToMove_Applicator", &buffThunk<&buildApplicator>, nullptr},
    {"Buff_Rogue_Portal_Logic_ReadyToMove_Marker", &buffThunk<&buildReadyToMoveMarker>, nullptr},
    {"Buff_Rogue_Portal_ActorTeleported", &buffThunk<&buildActorTeleported>, nullptr},
};

struct Linker {
    Linker() { linkDefinitions(std::span<G::BuffDefinitionRecord>(gRecords)); }
};
const Linker gLinker;

} // namespace

} // namespace Kiv::Solvane::RoguePortals
