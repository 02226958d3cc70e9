#pragma once
// The lifetime of a session's simulation services: the 2D collision world,
// the gameplay action queue with its arena block pool, the peer manager and
// the archetype registry. startWorld makes them from the configuration,
// tickWorld steps what runs once per frame (before the component phases),
// runWorldFrame is a frame's whole simulation step, stopWorld destroys them.
// Frame thread only.
namespace Kiv::Gameplay {

class ArchetypeRegistry;
struct WorldConfig;

// Puts the world frame, the move requests' counter and the behaviour trees'
// evaluation pass back to their start values, copies the configuration's authority and networked-session flags
// into the roles, then makes the arena block pool, the peer manager (when asked),
// the collision world and the action queue, and replaces the archetype
// registry by an empty one, which it answers (null when it cannot be made).
// Archetypes are registered after this call.
ArchetypeRegistry* startWorld(const WorldConfig& config);
// Steps the collision world, then lets the peer manager close peers that
// stayed unidentified too long.
void tickWorld();
// Calls into a frame's step (each may be null): after the session
// services' step, before phase 2; after phase 5, before the decay grids
// (the network connection's pump); and between the frame's queued actions
// and its late phase.
using WorldFrameHook = void (*)(void* context);
struct WorldFrameHooks {
    WorldFrameHook afterSessionStep = nullptr;
    WorldFrameHook afterPhases = nullptr;
    WorldFrameHook beforeLate = nullptr;
    void* context = nullptr;
    // The session services were stepped earlier in the frame (the client
    // game's update ticks its world).
    bool sessionStepDone = false;
};
// One frame of the simulation once the frame's clock has begun and the
// network has been read: tickWorld (unless the hooks say it ran), the
// component phases 2 to 5, the decay grids by the game delta, the queued
// actions, then phase 6.
void runWorldFrame(const WorldFrameHooks& hooks = {});
// Destroys the archetype registry, the action queue, the collision world,
// the peer manager and the arena block pool, in that order. The role flags
// keep their values.
void stopWorld();

} // namespace Kiv::Gameplay
