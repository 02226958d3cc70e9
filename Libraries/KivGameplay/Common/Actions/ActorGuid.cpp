/*
 * Gives the world id to write into a packet, resolving the reference on the way.
 */
#include "KivGameplay/Common/Actions/ActorGuid.h"

#include "KivGameplay/Common/Actions/ActorReference.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"

namespace Kiv::Gameplay {

uint64_t actorGuidOf(ActorReference& reference)
{
    // Read before resolve(), which clears the GUID form even when it finds nobody.
    const uint64_t held = reference.isGuid() ? reference.guid() : 0;
    if (CActor* actor = reference.resolve())
        return getWorldId(actor);
    return held;
}

} // namespace Kiv::Gameplay
