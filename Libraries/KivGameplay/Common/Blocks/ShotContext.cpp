/*
 * Sets up the context of a shot's block list and resolves what its blocks refer to: variable
 * memories by scope and target actors by kind. The answers come from the shot, the context actor
 * and the run's selection, so init has to run before the others. A missing link in a lookup gives
 * null or an empty selection.
 */
#include "KivGameplay/Common/Blocks/ShotContext.h"

#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/CLevel.h"
#include "KivGameplay/Common/Components/CScriptMemory.h"
#include "KivGameplay/Common/Components/CShot.h"
#include "KivGameplay/Common/Components/CTeam.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/World/EvalContext.h"
#include "KivGameplay/Common/World/WorldRoles.h"

namespace Kiv::Gameplay {

void ShotContext::init(CShot* shot, float value)
{
    mpShot = shot;
    mpContextActor = nullptr;
    mPayload = 0;
    mSelection.clear();
    mFactor = 0.65f;
    mValue = value;
    mbPayloadPresent = 0;
    // getShotActor reads mpShot, so the shot must be set by now. Without an actor the decision is
    // made for world id 0.
    CActor* actor = getShotActor();
    mbSimulate = shouldSimulateActor(actor ? getWorldId(actor) : 0) ? 1 : 0;
}

CActor* ShotContext::getShotActor() const { return mpShot ? findActor(mpShot) : nullptr; }

bool ShotContext::shouldApplyEffects() const { return !(isNetworkedNonHost() && !isSimulating()); }

BehaviorMemory* ShotContext::getVariables() const { return mpShot ? &mpShot->mVariables : nullptr; }

BehaviorMemory* ShotContext::resolveVariables(uint8_t scope)
{
    switch (scope) {
    case kScopeOwnerVariables:
        return getVariables();
    case kScopeLevel:
        return CLevel::findLiveMemory();
    case kScopeSelectedTeam: {
        // The team scope needs the first selected component to be a CActor, since it asks for its
        // team; kScopeSelectedActor below takes any component.
        auto* actor = componentAs<CActor>(mSelection.actorAt(0));
        CTeam* team = actor ? CTeam::findByTeam(actor->getTeam()) : nullptr;
        return team ? findScriptMemory(team) : nullptr;
    }
    case kScopeSelectedActor: {
        Component* actor = mSelection.actorAt(0);
        return actor ? findScriptMemory(actor) : nullptr;
    }
    default:
        return nullptr;
    }
}

ActorSelection* ShotContext::collectTargets(uint8_t kind, ActorSelection& scratch)
{
    // The scratch is emptied even when the answer is null or the context's own selection, so
    // callers must use the returned pointer and must not pass mSelection as scratch.
    scratch.clear();
    if (kind == kShotTargetSelection)
        return &mSelection;
    if (kind < kShotTargetContextActor || kind > kShotTargetAimedAt)
        return nullptr;
    CActor* actor = nullptr;
    if (kind == kShotTargetContextActor)
        actor = mpContextActor;
    else if (mpShot && kind == kShotTargetOwner)
        actor = mpShot->getOwner();
    else if (mpShot && kind == kShotTargetLauncher)
        actor = mpShot->getLauncher();
    else if (mpShot)
        actor = mpShot->getTarget();
    // A missing shot or actor gives an empty selection here, not null; null means the kind itself
    // is unknown.
    if (actor)
        scratch.add(actor);
    return &scratch;
}

} // namespace Kiv::Gameplay
