#pragma once
// The eight patrol markers the enemy behaviour trees choose patrol routes
// by: empty buffs, carried and tested by name. Linked at start-up.
#include "KivGameplay/Common/World/Definitions.h"

#include <span>

namespace Kiv::Solvane::PatrolMarkers {

std::span<const Kiv::Gameplay::BuffDefinitionRecord> links();

} // namespace Kiv::Solvane::PatrolMarkers
