/*
 * Holds two independent process-wide weak handles behind static methods; setting or resetting one
 * leaves the other as it was.
 */
#include "Common/Components/LocalPlayerHandles.h"

#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Session/ActorHelpers.h"

namespace Kiv::Solvane {

namespace {

Kiv::Gameplay::WeakHandle gLocalActor;
Kiv::Gameplay::WeakHandle gPlayerReference;

} // namespace

void LocalActorHandle::set(Kiv::Gameplay::WeakTarget* actor) { gLocalActor.set(actor); }

void LocalActorHandle::reset() { gLocalActor.reset(); }

Kiv::Gameplay::Component* LocalActorHandle::resolve()
{
    if (Kiv::Gameplay::Component* actor = gLocalActor.resolve())
        return actor;
    // The fallback is not stored in the handle, so it is looked up anew on each call, and resolve
    // can still return an actor after reset.
    return Kiv::Gameplay::ActorHelpers::getLocalPlayerActor(0);
}

void PlayerReference::set(Kiv::Gameplay::WeakTarget* actor) { gPlayerReference.set(actor); }

void PlayerReference::reset() { gPlayerReference.reset(); }

Kiv::Gameplay::Component* PlayerReference::resolve() { return gPlayerReference.resolve(); }

} // namespace Kiv::Solvane
