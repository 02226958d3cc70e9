#pragma once
// The run flow's least pieces that hero content names: the transition and
// indicator markers (linked by the source's static initialiser) and the
// room registry's actor filter.
namespace Kiv::Gameplay {
class CActor;
}

namespace Kiv::Solvane::TransitionMarkers {

// Admits the actors that carry "Buff_Vonnel" (the heroes).
bool vonnelActorFilter(Kiv::Gameplay::CActor* actor);

} // namespace Kiv::Solvane::TransitionMarkers
