#include "KivGameplay/Common/Actions/ActorReference.h"

#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"

namespace Kiv::Gameplay {

ActorReference::ActorReference(CActor* actor) : mHandle(actor) {}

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
        mbIsGuid = 0;
        mHandle.reset();
        CActor* actor = findByWorldId<CActor>(mGuid);
        mHandle.set(actor);
        return actor;
    }
    return componentAs<CActor>(mHandle.resolve());
}

} // namespace Kiv::Gameplay
