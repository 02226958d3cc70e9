#pragma once
// Capturing and releasing the mouse pointer. The mouse device's capture
// operation does the work; this platform creates no mouse device, so the
// requests are only counted (the counts are what tests read). Frame thread.
#include <cstdint>

namespace Kiv::Input {

void capturePointer();
void releasePointer();
uint32_t pointerCaptureRequests();
uint32_t pointerReleaseRequests();

} // namespace Kiv::Input
