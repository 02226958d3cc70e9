#pragma once
// Asking an actor to move, and what movement code asks about an actor's
// navigation: its mesh slot and whether a step crosses a blocker zone.
// Frame thread only.
#include "KivBase/Math/Vector.h"

#include <cstdint>

namespace Kiv::Gameplay {

class CActor;
class Component;

// The component message a move order sends to the actor's direct children:
// (pointer to the start, pointer to the destination, move sequence).
constexpr uint32_t kMsgMoveTo = 0x11d10338;

// When the actor may move (world state bit 11 clear, bit 17 set, and its
// movement controller, authoritative first, is enabled and not suspended),
// executes a move order from `start` to `point` with the mode as move
// sequence (-1 none): the order is applied at once and replicated as
// "PktMoveTo". Answers whether the order was executed.
bool requestMoveToPoint(CActor* actor, const Kiv::Math::Vector3& start, const Kiv::Math::Vector3& point,
                        int32_t mode);

// Whether a move request would be taken: the actor is alive (state bit 11
// clear), accepts move requests (bit 17 set) and its movement controller
// (authoritative first) is enabled, not suspended and not held by its move
// order (a jump in flight); an actor that walks takes a new request.
bool canRequestMove(CActor* actor);
// When canRequestMove: executes the move-request action toward `request`
// with the next move sequence number (a client replicates it as
// "PktMoveTo"). Answers whether the request was executed.
bool requestMoveTo(CActor* actor, const Kiv::Math::Vector3& request);
// Likewise the stop-request action at `request` facing `point` (a client
// replicates it as "PktStopAt").
bool requestStopAt(CActor* actor, const Kiv::Math::Vector3& request, const Kiv::Math::Vector3& point);
// The process-wide move sequence counter after raising it (from -2 it wraps
// to 0, so it never answers -1, "none").
int32_t nextMoveSequence();
// The counter and the impulse back to their start values (the world's
// start-up calls it, so each world numbers its moves as the first did).
void resetMoveRequests();

// The process-wide impulse vector (starts at zero).
void setImpulse(const Kiv::Math::Vector3& impulse);
// Writes it; whether it differs from zero.
bool getImpulse(Kiv::Math::Vector3* out);

// The navigation-mesh slot kept by the actor's movement controller
// (authoritative first); -1 without one.
int32_t getNavMeshIndexOfActor(Component* actor);

// Clips the horizontal step from start to end against the blocker zones,
// keeping `radius` from them (CBlockerZone::resolveMove without a mesh to
// bound a slide); writes the allowed position (the start when refused) and
// answers false when the step is refused.
bool clipAgainstBlockers(const Kiv::Math::Vector3& start, const Kiv::Math::Vector3& end, Kiv::Math::Vector3* out,
                         float radius);

} // namespace Kiv::Gameplay
