#pragma once
// The game's visibility rules that a CVisibility can be given in place of its
// default test: mode 1 installs alwaysVisible as the force-visible test,
// mode 2 teamOrMask and mode 3 teamOrMaskWhileTransformed as the visibility
// test (each pushed, so the previous one comes back on pop).
#include <cstdint>

namespace Kiv::Gameplay {
class CActor;
class CVisibility;
}

namespace Kiv::Solvane::VisibilityRules {

// The world-table flag of an actor that shows it is transformed.
constexpr unsigned long long kTransformedFlag = 1ull << 32;

bool alwaysVisible(Kiv::Gameplay::CActor* viewer, Kiv::Gameplay::CActor* target);
// Visible when the viewer shares sight with its team and both are on one
// team, else when the target's visible-to set holds the viewer's group.
// Without a CVisibility on either side: the default test.
bool teamOrMask(Kiv::Gameplay::CActor* viewer, Kiv::Gameplay::CActor* target);
// teamOrMask while the target is transformed (a CTransformation child and
// the transformed flag in its world-table row); otherwise the default test.
bool teamOrMaskWhileTransformed(Kiv::Gameplay::CActor* viewer, Kiv::Gameplay::CActor* target);

// Pushes the rule of a vision mode onto the component: 1 always visible
// (forced), 2 team or mask, 3 team or mask while transformed; other modes
// push nothing.
void pushForMode(Kiv::Gameplay::CVisibility& visibility, int32_t mode);

} // namespace Kiv::Solvane::VisibilityRules
