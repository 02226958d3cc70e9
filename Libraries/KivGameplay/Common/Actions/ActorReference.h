#pragma once
// How actions hold an actor: by weak handle, or by its 48-bit world id (GUID)
// while it has not been looked up yet, as a packet receiver builds it. A
// reference is resolved from its GUID at most once; a copy keeps whichever
// form it has.
#include "KivBase/Components/WeakHandle.h"

#include <cstdint>

namespace Kiv::Gameplay {

class CActor;

class ActorReference {
public:
    ActorReference() = default;
    // A weak handle to the actor; empty for null.
    ActorReference(CActor* actor);
    explicit ActorReference(const WeakHandle& handle);
    static ActorReference fromGuid(uint64_t guid);

    // The actor, or null. From a GUID: the first CActor of the world with
    // that world id (none for 0), kept as a weak handle from then on (an
    // empty one when none was found). From a handle: its actor while it
    // lives; a dead one empties the handle.
    CActor* resolve();

    bool isGuid() const { return mbIsGuid != 0; }
    // The world id the reference was made for, whether or not that actor
    // still lives (what a packet about it carries); 0 for none.
    uint64_t guid() const { return mGuid; }
    const WeakHandle& handle() const { return mHandle; }

private:
    WeakHandle mHandle;
    uint64_t mGuid = 0;
    uint8_t mbIsGuid = 0;
};

} // namespace Kiv::Gameplay
