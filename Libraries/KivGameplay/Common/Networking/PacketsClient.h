#pragma once
// The client's table of engine packets: each received packet rebuilds the
// gameplay action the server replicated and posts it local-only and
// immediate, so the client applies it once and never sends it on. The
// handlers trust their sender: a client's one peer is the server, which
// decided the change.
namespace Kiv::Gameplay {

// Registers the handlers with the packet router (world role). Called once,
// right after the gameplay world starts.
void registerClientPackets();

} // namespace Kiv::Gameplay
