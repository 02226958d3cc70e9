#pragma once
// The game's set-up of a new actor: an observer group of its own and a
// CVisibility on the actor's navigation mesh, a CCombatable linked to the
// actor's attributes (left unlinked on a networked peer that is not the
// host, which takes its health from the authority), and a behaviour-tree
// controller when the definition names a tree. The group goes back to the
// allocator when the actor goes.
#include <cstdint>

namespace Kiv::Gameplay {
class CActor;
}

namespace Kiv::Solvane {

// What the set-up reads of an actor's definition.
struct ActorSetupDefinition {
    const char* mpNavMeshName = nullptr;     // null or empty: no mesh (id 0)
    const char* mpBehaviorTree = nullptr;    // null or empty: no controller
    const char* mpBehaviorArgument = nullptr;
};

// What the set-up made; a component whose pool was full is null (logged).
struct ActorSetupResult {
    int32_t mGroup = -1;
    uint32_t mMeshId = 0;
    bool mbVisibility = false;
    bool mbCombatable = false;
    bool mbLinked = false;
    bool mbBehaviorTree = false;
};

class ActorSetup {
public:
    // The FNV-1a hash of the mesh name, 0 for none.
    static uint32_t meshIdOf(const char* navMeshName);
    // Sets the actor up; nothing for a null actor.
    static ActorSetupResult setUp(Kiv::Gameplay::CActor* actor, const ActorSetupDefinition& definition);
    // Gives the actor's group back (also run when an actor goes while the
    // release hook is installed).
    static void release(Kiv::Gameplay::CActor* actor);
    // Installs or removes the hook that releases an actor's group when it
    // goes; setUp installs it.
    static void installReleaseHook();
    static void removeReleaseHook();
};

} // namespace Kiv::Solvane
