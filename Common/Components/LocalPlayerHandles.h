#pragma once
// Process-wide weak references to the local player's actor, set by the
// game's player actions:
// - LocalActorHandle: the actor that stands for the local player; when it is
//   empty or stale the actor of local player slot 0 stands in;
// - PlayerReference: a player actor {target, serial}, valid while the serial
//   matches.
// Frame thread.
#include "KivBase/Components/WeakHandle.h"

namespace Kiv::Gameplay {
class CActor;
}

namespace Kiv::Solvane {

class LocalActorHandle {
public:
    static void set(Kiv::Gameplay::WeakTarget* actor);
    static void reset();
    // The handle's live target, else the actor of local slot 0 (or null).
    static Kiv::Gameplay::Component* resolve();
};

class PlayerReference {
public:
    static void set(Kiv::Gameplay::WeakTarget* actor);
    static void reset();
    // The target while its serial matches; a stale reference is emptied.
    static Kiv::Gameplay::Component* resolve();
};

} // namespace Kiv::Solvane
