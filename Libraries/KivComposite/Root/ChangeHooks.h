#pragma once
// Process-wide change hooks: a fixed set of callback slots that a layer
// which changes what every screen shows (a new language) runs afterwards.
// Frame thread only.
#include <cstdint>

namespace Kiv::Composite {

using ChangeHook = void (*)(void* argument);

inline constexpr uint32_t kChangeHookSlots = 8;

// Takes the first free slot; false (logged) when every slot is taken or the
// function is null.
bool addChangeHook(ChangeHook function, void* argument);
// Clears the slot that holds the function; nothing when none does.
void removeChangeHook(ChangeHook function);
// Calls every set slot in slot order.
void runChangeHooks();

} // namespace Kiv::Composite
