#pragma once
// What the buff-counter plaque does to its control when the counted value
// changes. Frame thread only.
#include <cstdint>

namespace Kiv::Gameplay {
class BuffCounterControl;
}

namespace Kiv::Client {

// With a style record on the control: writes the number ("%i") into its
// label, stores it as the control's count and asks for a new layout (the
// label's place depends on the count). Without one nothing changes.
void setBuffCounterCount(Kiv::Gameplay::BuffCounterControl& control, int32_t count);

} // namespace Kiv::Client
