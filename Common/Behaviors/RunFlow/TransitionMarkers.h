#pragma once
// The run flow's least pieces that hero content names: the transition and
// indicator markers, linked by the source's static initialiser. (The hero
// selection is the room registry's ActorQueryPresets::allHeroes.)
namespace Kiv::Solvane::TransitionMarkers {
} // namespace Kiv::Solvane::TransitionMarkers
