#pragma once
// Marker definitions of the power, upgrade and enemy buffs hero content
// names (linked by the source's static initialiser).
namespace Kiv::Solvane::PowerMarkers {

// Keeps the source (and its definitions) in every program that links the
// hero core file.
void link();

} // namespace Kiv::Solvane::PowerMarkers
