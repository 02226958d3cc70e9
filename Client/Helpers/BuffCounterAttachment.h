#pragma once
// The game's side of the buff-counter plaque: what it counts, where its
// control stands, and what the control does when the counted value
// changes. Frame thread only.
#include <cstdint>

namespace Kiv::Gameplay {
class BuffCounterControl;
class CBuffCounterPlaque;
} // namespace Kiv::Gameplay

namespace Kiv::Client {

// With a style record on the control: writes the number ("%i") into its
// label, stores it as the control's count and asks for a new layout (the
// label's place depends on the count). Without one nothing changes.
void setBuffCounterCount(Kiv::Gameplay::BuffCounterControl& control, int32_t count);

// What the counter counts, and its control onto the plaque of the actor
// above it (no plaque: nothing is shown). A variable hash other than 0
// counts that integer variable of the buff, else the first or the second
// counter when its flag is set, else the stacks.
void watchBuff(Kiv::Gameplay::CBuffCounterPlaque& counter, uint32_t buffId, uint32_t variableHash,
               bool firstCounter, bool secondCounter);
// The control's style by name; null or empty changes nothing.
void setBuffCounterIcon(Kiv::Gameplay::CBuffCounterPlaque& counter, const char* styleName);

} // namespace Kiv::Client
