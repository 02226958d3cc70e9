#pragma once
// The rows of the input map's two binding sets, as the builders walk them
// (InputMap::registerMenuBindings and registerGameplayBindings). A family
// row stands for three events per pad slot, named from its prefix, the slot
// and the mode ("GamepadDpadLeft_3_held"); the names are formatted and
// hashed while the set is built and not kept.
#include <cstdint>
#include <string>

namespace Kiv::Solvane::InputBindings {

// The event name of a family member: prefix, "_", slot, "_", the mode's
// word (held, released, triggered).
std::string familyEventName(const char* prefix, uint32_t slot, uint32_t mode);

// The analog region of the gameplay set's mouse rows.
inline constexpr const char* kGameViewRegion = "hover_gameview";

} // namespace Kiv::Solvane::InputBindings
