/*
 * Protects or hides a buff's bearer by adding trigger and block operations to the buff; the
 * callbacks given to those operations do their work later, when the triggers fire. Invulnerability
 * and intangibility move counters held in script variables, while undying and immovable switch
 * flag bits directly. Some outer buffs only hold an internal buff by name, so the effect starts
 * and ends with that internal buff. A start and its end must stay paired, because nothing else
 * here undoes a count or a flag.
 */
#include "Common/Behaviors/SharedBuffs/ProtectionBuffs.h"

#include "Common/Helpers/BlockListBuilders.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivGameplay/Common/Actions/ActionModifyActorScript.h"
#include "KivGameplay/Common/Buffs/BuffScript.h"
#include "KivGameplay/Common/Buffs/EventTriggers.h"
#include "KivGameplay/Common/Buffs/TimerTriggers.h"
#include "KivGameplay/Common/Components/ActorFlags.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/CBuff.h"
#include "KivBase/Components/Component.h"
#include "KivGameplay/Common/GameplayBehaviors/AttributeBehaviors.h"
#include "KivGameplay/Common/GameplayBehaviors/BuffBehaviors.h"
#include "KivGameplay/Common/GameplayBehaviors/PresentationParams.h"
#include "KivGameplay/Common/World/BuildingBlockRegistry.h"
#include "KivGameplay/Common/World/BuildingBlocksEngine.h"
#include "KivGameplay/Common/World/EvalContext.h"

namespace Kiv::Solvane::ProtectionBuffs {

namespace {

using Kiv::Gameplay::BuffScript;
using Kiv::Gameplay::CBuff;
using Kiv::Gameplay::EvalContext;
namespace StateFlags = Kiv::Gameplay::ActorStateFlags;

// Block names and their hashes, written where they are created.
constexpr uint32_t kCallback = Kiv::Base::hashFnv1a("BB_Callback");
constexpr uint32_t kLockMovement = Kiv::Base::hashFnv1a("BB_LockMovement");
constexpr uint32_t kApplyBuff = Kiv::Base::hashFnv1a("BB_ApplyBuff");
constexpr uint32_t kModifyAttribute = Kiv::Base::hashFnv1a("BB_ModifyAttribute");
constexpr uint32_t kHideMesh = Kiv::Base::hashFnv1a("BB_HideMesh");
constexpr uint32_t kHidePlaque = Kiv::Base::hashFnv1a("BB_HidePlaque");
constexpr uint32_t kTargetBearer = 2;

void changeCount(EvalContext& context, uint32_t variable, int32_t delta)
{
    // The action is replicated, so a peer that does not simulate must leave the count alone;
    // otherwise its own change would come on top of the one it receives.
    if (!context.simulates())
        return;
    Kiv::Gameplay::CActor* bearer = context.getBearer();
    if (!bearer)
        return;
    Kiv::Gameplay::ActionModifyActorScriptInt action(bearer, Kiv::Gameplay::ScriptVariables::kOpAdd, variable, delta);
    action.mSourceActorGuid = context.getAuthorityActorId();
    action.execute(false);
}

// A flag has no memory of how many buffs set it: the first clear turns it off, whereas a counter
// stays above zero until the last removal.
void changeState(EvalContext& context, uint64_t bits, bool on)
{
    if (Kiv::Gameplay::CActor* bearer = context.getBearer())
        Kiv::Gameplay::Component::setFlags(bearer, bits, on);
}

// One operation with one trigger; the operation, or null.
template <class Trigger>
BuffScript* operation(CBuff* buff, Trigger trigger)
{
    // The buff must not be null here. A null operation is passed on to the caller, and addBlocks
    // then skips it, so the builders need no check of their own.
    BuffScript* script = buff->appendOperation();
    if (script)
        script->addTrigger(trigger);
    return script;
}

void addBlocks(BuffScript* script, uint32_t hash, const void* params)
{
    // The test comes before the creation, so no blocks are made when there is no operation to take
    // them.
    if (script)
        script->addBlocks(Kiv::Gameplay::createBuildingBlocks(hash, params));
}

void addCallback(BuffScript* script, void (*function)(EvalContext&))
{
    Kiv::Gameplay::CallbackBlockParams params;
    params.mpfnCallback = function;
    addBlocks(script, kCallback, &params);
}

// An apply trigger running the first function and an end trigger running
// the second.
void applyAndEnd(CBuff* buff, void (*onApply)(EvalContext&), void (*onEnd)(EvalContext&))
{
    addCallback(operation(buff, Kiv::Gameplay::OnApplyTrigger()), onApply);
    addCallback(operation(buff, Kiv::Gameplay::OnEndTrigger()), onEnd);
}

// The bearer holds the internal buff for as long as this one runs.
void holdBuff(CBuff* buff, const char* internal, bool restart = false)
{
    Kiv::Gameplay::WhileActiveTrigger active;
    if (restart)
        active.setRestartOnChange();
    Kiv::Gameplay::ApplyBuffParams params(internal);
    params.mTarget = kTargetBearer;
    addBlocks(operation(buff, active), kApplyBuff, &params);
}

} // namespace

// These eight functions are four pairs, and an operation that runs one half needs another that
// runs its partner. Two overlapping invulnerability buffs take the count 0, 1, 2, 1, 0, so
// protection lasts until the second one ends.
void addInvulnerable(EvalContext& context) { changeCount(context, kInvulnerableCount, 1); }
void removeInvulnerable(EvalContext& context) { changeCount(context, kInvulnerableCount, -1); }
void addIntangible(EvalContext& context) { changeCount(context, kIntangibleCount, 1); }
void removeIntangible(EvalContext& context) { changeCount(context, kIntangibleCount, -1); }
void setUndying(EvalContext& context) { changeState(context, StateFlags::Undying, true); }
void clearUndying(EvalContext& context) { changeState(context, StateFlags::Undying, false); }
void setImmovable(EvalContext& context) { changeState(context, StateFlags::Immovable, true); }
void clearImmovable(EvalContext& context) { changeState(context, StateFlags::Immovable, false); }

void buildLockMovement(CBuff* buff)
{
    Kiv::Gameplay::LockMovementBlockParams lock;
    lock.mbLock = 1;
    lock.mbMovementOnly = 0; // turning is locked too
    addBlocks(operation(buff, Kiv::Gameplay::OnApplyTrigger()), kLockMovement, &lock);
    Kiv::Gameplay::LockMovementBlockParams unlock;
    // The release carries the same movement-only value as the lock, so it covers turning as well.
    unlock.mbLock = 0;
    unlock.mbMovementOnly = 0;
    addBlocks(operation(buff, Kiv::Gameplay::OnEndTrigger()), kLockMovement, &unlock);
    BehaviorList::appendExpandDuration(buff);
}

void buildExpandOnly(CBuff* buff) { BehaviorList::appendExpandDuration(buff); }

void buildUndyingInternal(CBuff* buff)
{
    // Setting a flag again changes nothing, so this can run on a reapply too. A counter could not:
    // one apply and one reapply would add 2, and the single end would take back only 1.
    addCallback(operation(buff, Kiv::Gameplay::OnApplyOrReapplyTrigger()), &setUndying);
    addCallback(operation(buff, Kiv::Gameplay::OnEndTrigger()), &clearUndying);
}

void buildUndying(CBuff* buff)
{
    // The name must match a row of the shared-buff table, where it leads to buildUndyingInternal;
    // a misspelling here still compiles.
    holdBuff(buff, "Buff_Undying_Internal");
    BehaviorList::appendExpandDuration(buff);
}

void buildInvulnerability(CBuff* buff)
{
    // The count goes up on the apply trigger only; applying the buff again lengthens it through
    // the duration step below and does not count twice.
    applyAndEnd(buff, &addInvulnerable, &removeInvulnerable);
    BehaviorList::appendExpandDuration(buff);
}

// No duration step is added here, unlike the invulnerability and intangibility builders.
void buildImmovable(CBuff* buff) { applyAndEnd(buff, &setImmovable, &clearImmovable); }

void buildIncreaseStance(CBuff* buff)
{
    Kiv::Gameplay::WhileActiveTrigger active;
    active.setRestartOnChange();
    Kiv::Gameplay::ModifyAttributeParams stance;
    stance.mTargets = kTargetBearer;
    stance.mMode = Kiv::Gameplay::ModifyAttributeParams::kModeSlot;
    stance.mAttributeIndex = kAttributeStance;
    stance.mScalingAttributeIndex = 0;
    stance.mSlot = 0;
    // The bearer's stance gets 2.0 while the buff is active, and the immovable flag comes from the
    // separate buff held below.
    stance.mValue = Kiv::Gameplay::makeFloatValue(2.0f);
    addBlocks(operation(buff, active), kModifyAttribute, &stance);
    holdBuff(buff, "Buff_Immovable");
}

void buildHideMesh(CBuff* buff)
{
    holdBuff(buff, "Buff_HideMesh_Internal");
    BehaviorList::appendExpandDuration(buff);
}

void buildHideMeshInternal(CBuff* buff)
{
    Kiv::Gameplay::HideMeshParams hide;
    hide.init();
    // Hiding is repeated each frame, so a mesh that something else shows in the meantime is hidden
    // again on the next one.
    addBlocks(operation(buff, Kiv::Gameplay::EveryFrameTrigger()), kHideMesh, &hide);
    Kiv::Gameplay::HideMeshParams show;
    show.init();
    // This field is the one difference between the two records, and it turns the block from hiding
    // into showing. Without the end operation nothing here would bring the mesh back.
    show.mFirst = 1;
    addBlocks(operation(buff, Kiv::Gameplay::OnEndTrigger()), kHideMesh, &show);
    BehaviorList::appendExpandDuration(buff);
}

void buildHidePlaqueInternal(CBuff* buff)
{
    Kiv::Gameplay::HidePlaqueParams plaque; // the whole plaque
    // The while-active trigger covers the whole run of the buff, so there is no end operation as
    // there is for the mesh.
    addBlocks(operation(buff, Kiv::Gameplay::WhileActiveTrigger()), kHidePlaque, &plaque);
    BehaviorList::appendExpandDuration(buff);
}

void buildHidePlaque(CBuff* buff)
{
    holdBuff(buff, "Buff_HidePlaque_Internal");
    BehaviorList::appendExpandDuration(buff);
}

void buildIntangibility(CBuff* buff)
{
    applyAndEnd(buff, &addIntangible, &removeIntangible);
    BehaviorList::appendExpandDuration(buff);
}

} // namespace Kiv::Solvane::ProtectionBuffs
