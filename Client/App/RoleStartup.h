#pragma once
// How a game world starts, by role. The program's own modes (the offline
// host, "--server", "--connect"), the session delegates and every world the
// tests, scenarios and benchmarks build go through these functions, so a
// world holds the same services wherever it runs.
//
// A world is built with registerComponentTypes as its registration callback
// (the world module does that at start-up). Then startRole: the role flags,
// the sound system on roles that present when none exists yet (the
// presentation module's, with its block, is kept: one system, one owner;
// one made here stays while worlds come and go and goes at exit),
// the world's services (startWorld; the client's packet table; the client's
// visibility test on roles that present), the damage and heal pipelines and,
// on roles that present, the actor facing update. A session then runs
// startSession: the attribute schema and the behaviour trees, the game's
// block registrars (the authority's own where the role holds it), the
// client's blocks and timeline elements, the archetypes (their extensions
// where the role holds the authority) and the static definitions.
// On roles that present, the session adds the client world's archetype
// decorators after the built-in archetypes. stopSession and stopRole undo
// each in reverse. Frame thread only.
#include <cstdint>

namespace Kiv::Gameplay {
class ComponentRegistry;
struct WorldConfig;
} // namespace Kiv::Gameplay

namespace Kiv::Solvane {

enum class GameRole : uint8_t {
    kHost,   // server and client in one process: local play
    kServer, // "--server": the authority for remote clients, no presentation
    kClient, // "--connect": a client of a remote server
};

const char* roleName(GameRole role);
// Host and server hold the simulation's authority.
bool roleHasAuthority(GameRole role);
// Host and client present the world (the client's blocks create components
// only there).
bool rolePresents(GameRole role);

// The world start record of the client application, which the host and the
// client use: networking on, peer time-out 5 s, no peer limit, immediate
// actions, local player authority, no networked session.
Kiv::Gameplay::WorldConfig roleWorldConfig();

// The world's component types, the same for every role: the game's pool
// capacities, the client's capacities, the engine's gameplay types, the
// engine's 23 client types, the game's common types, the game's client types
// (with the player controller) and the death sinker.
// A type's index is its place in this order. Capacity overrides set on the
// registry before the call win over the game's.
void registerComponentTypes(Kiv::Gameplay::ComponentRegistry& registry);

// Sets the role flags (server, client) of the role.
void applyRoleFlags(GameRole role);

// Starts the world's services for the role with the record; false, with an
// Error line, when the world could not start.
bool startRole(GameRole role, const Kiv::Gameplay::WorldConfig& config);
// Stops what startRole started (the client's visibility test and facing
// update too), clears every role flag and forgets the game's state of the
// world that ended (resetAtWorldEnd), so that the next world starts as the
// process's first did.
void stopRole(GameRole role);

// The session set-up of the role (sets the role flags first).
void startSession(GameRole role);
// Clears what the session registered and the role flags.
void stopSession(GameRole role);

} // namespace Kiv::Solvane
