/*
 * Carries out the game's own level-logic blocks, for the most part by building a short-lived
 * action for each target and executing it at once. A shared helper decides between one action per
 * selected actor and a single action without one. The two speed ramps are different: they suspend
 * and are called again with the same timer until their duration has passed, while the other blocks
 * finish in a single call.
 */
#include "Common/Behaviors/LevelLogic/GameLevelLogicBlocks.h"

#include "Common/Actions/GameActions.h"
#include "Common/Components/CPickup.h"
#include "Common/Helpers/MenuPause.h"
#include "KivBase/Events/EventBus.h"
#include "KivBase/World/WorldFrame.h"
#include "KivGameplay/Common/Actions/ActionActorDestroy.h"
#include "KivGameplay/Common/Blocks/LevelLogicRunContext.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/CResponseManager.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/GameplayBehaviors/BehaviorBlocks.h"
#include "KivGameplay/Common/Session/ScriptVariables.h"

namespace Kiv::Solvane {

using namespace Kiv::Gameplay;

namespace {

// Executes the action made by make(reference) for each entry of the run's
// selection (stale and empty entries as they are), or once for no actor.
template <class Make>
void executeForSelection(LevelLogicRunContext& context, uint8_t forEachSelected, Make make,
                         ActorReference none = ActorReference())
{
    // With the flag off the action runs once, whatever is selected. With it on, an empty selection
    // runs nothing.
    if (!forEachSelected) {
        auto action = make(none);
        action.execute(false);
        return;
    }
    for (uint32_t i = 0; i < context.mSelection.count(); ++i) {
        auto action = make(ActorReference(context.mSelection.handleIndex(i)));
        action.execute(false);
    }
}

// (target - start) x timer / duration + start.
float rampValue(float start, float target, float timer, float duration)
{
    return (target - start) * timer / duration + start;
}

} // namespace

uint32_t LB_HighlightHUDElement::execute(LevelLogicRunContext& context)
{
    executeForSelection(context, mParams.mbForEachSelected, [this](ActorReference actor) {
        return ActionHighlightHudElement(mParams.mElementId, mParams.mHighlight, actor);
    });
    return kBlockDone;
}

uint32_t LB_GrantConquestPoints::execute(LevelLogicRunContext& context)
{
    const uint32_t selector = mParams.mActorSelector;
    // Other selectors end the block without granting anything. The test uses the full 32-bit
    // value, so a larger number cannot turn into a valid selector through the cast below.
    if (selector != kLevelTargetSelection && selector != kLevelTargetActorA && selector != kLevelTargetDelegate)
        return kBlockDone;
    ActorSelection scratch;
    ActorSelection* targets = selectTargets(context, static_cast<uint8_t>(selector), scratch);
    forEachTarget(targets, [this](CActor* actor) {
        // Each target gets the full points; they are not divided among the targets.
        ActionAddConquestPoints action(ActorReference(actor), mParams.mPoints);
        action.execute(false);
    });
    return kBlockDone;
}

uint32_t LB_ShowNarrativeDialog::execute(LevelLogicRunContext& context)
{
    executeForSelection(context, mParams.mbForEachSelected, [this](ActorReference actor) {
        return ActionNarrativeDialog(mParams.mSceneId, actor, -1, 0);
    });
    return kBlockDone;
}

// Closing uses the same action as showing, with scene id 0.
uint32_t LB_CloseNarrativeDialog::execute(LevelLogicRunContext& context)
{
    executeForSelection(context, mParams.mbForEachSelected,
                        [](ActorReference actor) { return ActionNarrativeDialog(0, actor, -1, 0); });
    return kBlockDone;
}

uint32_t LB_ShowHUDRewards::execute(LevelLogicRunContext& context)
{
    executeForSelection(context, mParams.mbForEachSelected,
                        [this](ActorReference actor) { return ActionHUDRewards(mParams.mValue, actor); });
    return kBlockDone;
}

uint32_t LB_ForceCloseStore::execute(LevelLogicRunContext& context)
{
    // The run without a selection passes a reference made from guid 0 instead of the default one
    // that the other blocks use.
    executeForSelection(
        context, mParams.mbForEachSelected, [](ActorReference actor) { return ActionForceCloseStore(actor); },
        ActorReference::fromGuid(0));
    return kBlockDone;
}

uint32_t LB_SetupBossHUDHealth::execute(LevelLogicRunContext& context)
{
    // The fixed 1 means one action per selected actor, so an empty selection sets up nothing.
    executeForSelection(context, 1, [](ActorReference actor) { return ActionHUDBossHealth(actor); });
    return kBlockDone;
}

uint32_t LB_CloseBossHUDHealth::execute(LevelLogicRunContext& context)
{
    // The fixed 0 runs the action once without an actor, whatever is selected; that is what sets
    // closing apart from setup.
    executeForSelection(context, 0, [](ActorReference actor) { return ActionHUDBossHealth(actor); });
    return kBlockDone;
}

uint32_t LB_SetSimulationSpeed::executeWithState(LevelLogicRunContext&, float& timer)
{
    // -1 marks a start speed not yet taken. It is read once, before the ramp changes anything;
    // reading it every frame would start each step from the speed already altered.
    if (mStartSpeed == -1.0f)
        mStartSpeed = static_cast<float>(getTimeScale());
    // The last call sets the exact target, as the timer usually steps past the duration. The
    // variable is written only here, so logic waiting on it sees the ramp finished; hash 0 means
    // no variable.
    if (timer >= mParams.mDuration) {
        ActionSetSimulationSpeed action(mParams.mTargetSpeed);
        action.execute(false);
        if (mParams.mVariableHash != 0)
            ScriptVariables::modifyLevelVariable(1, mParams.mVariableHash, mParams.mVariableValue);
        return kBlockDone;
    }
    ActionSetSimulationSpeed action(rampValue(mStartSpeed, mParams.mTargetSpeed, timer, mParams.mDuration));
    action.execute(false);
    // Advances by the raw frame delta, so that the speed being changed does not stretch or shorten
    // its own ramp.
    timer += getRawFrameDelta();
    return kBlockSuspend;
}

uint32_t LB_RampTimeScale::executeWithState(LevelLogicRunContext&, float& timer)
{
    // The start speed comes from the parameters here, so the first call may jump to it from the
    // current speed. A duration of zero sets the target at once.
    if (timer >= mParams.mDuration) {
        setSimulationSpeed(mParams.mTargetSpeed);
        return kBlockDone;
    }
    setSimulationSpeed(rampValue(mParams.mStartSpeed, mParams.mTargetSpeed, timer, mParams.mDuration));
    timer += getRawFrameDelta();
    return kBlockSuspend;
}

uint32_t LB_EmptyNarrativeQueue::execute(LevelLogicRunContext&)
{
    if (CResponseManager* manager = CResponseManager::findLive())
        manager->clearQueue();
    // Published even when no response manager is live, so captions are interrupted in either case.
    Kiv::Base::gGameEventBus.publish(kOnInterruptCaptions);
    return kBlockDone;
}

uint32_t LB_Pickup::execute(LevelLogicRunContext& context)
{
    // The pickup is looked for below the owner's delegate; if any link is absent, the block ends
    // without effect.
    Component* delegate = context.mpOwner ? context.mpOwner->getDelegate() : nullptr;
    CPickup* pickup = delegate ? findChild<CPickup>(delegate) : nullptr;
    if (!pickup)
        return kBlockDone;
    // Marked as taken before the destroy action, and also when the parent is not an actor and
    // nothing is destroyed.
    pickup->mbTaken = 1;
    if (CActor* actor = componentAs<CActor>(pickup->parent())) {
        ActionActorDestroy destroy(getWorldId(actor), false);
        destroy.execute(false);
    }
    return kBlockDone;
}

uint32_t LB_PublishFloatEvent::execute(LevelLogicRunContext&)
{
    Kiv::Base::gGameEventBus.publish(kOnFloatEvent, mParams.mValue, mParams.mbFlag);
    return kBlockDone;
}

} // namespace Kiv::Solvane
