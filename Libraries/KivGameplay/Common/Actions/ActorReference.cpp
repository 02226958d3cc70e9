/*
 * Lets an action name an actor before it is looked up, and moves from the id to a weak handle on
 * the first resolve().
 */
#include "KivGameplay/Common/Actions/ActorReference.h"

#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"

namespace Kiv::Gameplay {

ActorReference::ActorReference(CActor* actor) : mHandle(actor), mGuid(actor ? getWorldId(actor) : 0) {}

ActorReference::ActorReference(const WeakHandle& handle) : mHandle(handle)
{
    if (CActor* actor = componentAs<CActor>(mHandle.resolve()))
        mGuid = getWorldId(actor);
}

ActorReference ActorReference::fromGuid(uint64_t guid)
{
    ActorReference reference;
    reference.mGuid = guid;
    reference.mbIsGuid = 1;
    return reference;
}

CActor* ActorReference::resolve()
{
    if (mbIsGuid) {
        // Cleared before the lookup, so a miss is final: later calls take the empty handle and
        // return null even if such an actor appears afterwards. mGuid stays as it was.
        mbIsGuid = 0;
        CActor* actor = mGuid ? findByWorldId<CActor>(mGuid) : nullptr;
        mHandle.reset();
        if (actor)
            mHandle.set(actor);
        return actor;
    }
    return componentAs<CActor>(mHandle.resolve());
}

} // namespace Kiv::Gameplay
