#pragma once
// The client's gameplay start: the world's services, then the client's
// packet table (once: it stays registered until the router forgets it) and
// the client's visibility test.
namespace Kiv::Gameplay {

class ArchetypeRegistry;
struct WorldConfig;

// Starts the world (startWorld) and registers what a client receives;
// answers startWorld's registry (null when the world could not start).
ArchetypeRegistry* startClientGameplay(const WorldConfig& config);

// Every packet the client receives: the engine's table and the camera
// packets. Used by the start; registering twice keeps the first handlers.
void registerAllClientPackets();

} // namespace Kiv::Gameplay
