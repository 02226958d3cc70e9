#pragma once
// The numbered values that the client's description texts of upgrades,
// powers and artifacts show, evaluated for the local player's actor (null
// when none is in play) from the definition pool set being shown.
#include <cstdint>

namespace Kiv::Gameplay {
class CActor;
}

namespace Kiv::Solvane::DescriptionValues {

constexpr int32_t kValueCount = 27;

// Value `kind` (0 to 26); 0 for any other kind, with a Warning line.
float evaluate(int32_t kind, Kiv::Gameplay::CActor* actor, int32_t pool);

} // namespace Kiv::Solvane::DescriptionValues
