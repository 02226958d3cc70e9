#pragma once
// The game's side of the in-game flow: what the root hands every in-game
// coordinator it makes. The local factory makes the co-op delegate for the
// match's input devices, the online factory the delegate of a remote
// server's match, the view hand-over and the leave reach the delegate, a
// spawned local player's controller is attached to the view's world view, and
// the analytics sender records the flow's start and end events (each also
// a trace line "analytics event NAME", its parameters after it).
#include "Client/Flows/InGame/InGameCoordinator.h"

#include <cstdint>
#include <vector>

namespace Kiv::Solvane {

InGameHooks gameInGameHooks();

// The local player slots the input devices play, one per device in order:
// the first device plays slot 0, the next slot 1, and so on up to the four
// slots; devices past them play none. Slot 0 plays even without a device.
std::vector<uint32_t> localSlotsOfDevices(const std::vector<uint32_t>& inputDevices);

} // namespace Kiv::Solvane
