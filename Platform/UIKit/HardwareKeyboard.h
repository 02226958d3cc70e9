#pragma once
// Whether a hardware keyboard is attached: what the game-controller
// framework's coalesced keyboard answers on system version 14 and later.
// False at start; the host's injector and tests set it. Any thread.

namespace Kiv::Platform {

bool isHardwareKeyboardAttached();
void setHardwareKeyboardAttached(bool attached);

} // namespace Kiv::Platform
