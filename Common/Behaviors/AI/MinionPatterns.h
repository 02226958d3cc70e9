#pragma once
// Subtrees the minion trees share, each added with one call as the next
// child of the builder's open node; the builder's stack is left as found.
#include <optional>

namespace Kiv::Gameplay {
class BehaviorTreeBuilder;
}

namespace Kiv::Solvane {

// At most once per a-b seconds of real time (drawn once, at build) the
// actor picks its place `distance` from its target (or, without one, from
// the player the combat manager assigns it), `spacing` from the other
// attackers, and walks there.
void addSurroundStep(Kiv::Gameplay::BehaviorTreeBuilder& builder, float a, float b, float distance, float spacing);

// Turns once towards the nearest enemy within 100, at the first tick there
// is one.
void addFaceOnce(Kiv::Gameplay::BehaviorTreeBuilder& builder);

// Once every t seconds of game time: faces an enemy within `near`, or walks
// to a point on its own side of the nearest enemy within 100, `spread` out
// at most, `range` in at least and within `arc` degrees (node defaults
// where not given).
void addApproachAround(Kiv::Gameplay::BehaviorTreeBuilder& builder, float t, float near, float spread,
                       std::optional<float> range, std::optional<float> arc);

} // namespace Kiv::Solvane
