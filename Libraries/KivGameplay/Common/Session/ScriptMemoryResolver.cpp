/*
 * Turns the scope, kind and source numbers that scripts carry into the memory table or actor
 * selection they stand for in the running context. The memory lookups give a borrowed pointer or
 * null, so callers must test the result before use.
 */
#include "KivGameplay/Common/Session/ScriptMemoryResolver.h"

#include "KivBase/Components/ComponentPool.h"
#include "KivGameplay/Common/Behavior/BehaviorTreeContext.h"
#include "KivGameplay/Common/Blocks/LevelLogicRunContext.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/CLevel.h"
#include "KivGameplay/Common/Components/CLevelLogic.h"
#include "KivGameplay/Common/Components/CScriptMemory.h"
#include "KivGameplay/Common/Components/CTeam.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"

namespace Kiv::Gameplay {

namespace {

BehaviorMemory* teamMemory(const CActor* actor)
{
    if (!actor)
        return nullptr;
    // An actor's team number may have no CTeam component, which ends in null just as a missing
    // actor does.
    CTeam* team = CTeam::findByTeam(actor->getTeam());
    return team ? findScriptMemory(team) : nullptr;
}

} // namespace

BehaviorMemory* resolveScriptMemory(BehaviorTreeContext& context, uint8_t scope)
{
    switch (scope) {
    case kTreeScopeLevel:
        return CLevel::findLiveMemory();
    case kTreeScopeOwnerTeam:
        return teamMemory(context.owner());
    case kTreeScopeTargetTeam:
        return teamMemory(context.mTarget.resolve());
    case kTreeScopeOwner:
        return findScriptMemory(context.owner());
    case kTreeScopeTarget:
        return findScriptMemory(context.mTarget.resolve());
    case kTreeScopeOwn:
        return &context.mMemory;
    default:
        return nullptr;
    }
}

// These kinds are a separate numbering from the tree scopes: 15 is the run's selection here but
// the target actor there.
BehaviorMemory* resolveContextTarget(LevelLogicRunContext& context, uint8_t kind)
{
    switch (kind) {
    case kRunTargetOwn:
        return context.mpOwner ? &context.mpOwner->mVariables : nullptr;
    case kRunTargetLevel:
        return CLevel::findLiveMemory();
    case kRunTargetContextTeam:
        // The third handle's component is used directly, whereas the first and second go through
        // findActor to reach their actor.
        return findScriptMemory(context.mArgs.mActorC.resolve());
    case kRunTargetFirstActor:
        return findScriptMemory(findActor(context.mArgs.mActorA.resolve()));
    case kRunTargetSecondActor:
        return findScriptMemory(findActor(context.mArgs.mActorB.resolve()));
    case kRunTargetSelected:
        return context.mSelection.count() ? findScriptMemory(findActor(context.mSelection.actorAt(0))) : nullptr;
    default:
        return nullptr;
    }
}

ActorSelection* selectionBySource(uint8_t source, LevelLogicRunContext& context, ActorSelection& scratch)
{
    // Clearing happens for every source, so the scratch must not be the run's own selection, or
    // source 1 would come back empty.
    scratch.clear();
    switch (source) {
    case kSelectionOfRun:
        // The caller gets the run's selection itself, so changes made through the pointer stay in
        // the run.
        return &context.mSelection;
    case kSelectionFirstActor:
        if (context.mArgs.mActorA.resolve())
            scratch.add(context.mArgs.mActorA.target());
        return &scratch;
    case kSelectionDelegate:
        if (context.mpOwner && context.mpOwner->mDelegate.resolve())
            scratch.add(context.mpOwner->mDelegate.target());
        return &scratch;
    default:
        return nullptr;
    }
}

} // namespace Kiv::Gameplay
