/*
 * Counts the capture and release requests separately; they are not paired, and nothing here resets
 * or limits the counts.
 */
#include "KivGameEntry/Input/PointerCapture.h"

namespace Kiv::Input {

namespace {
uint32_t gCaptureRequests = 0;
uint32_t gReleaseRequests = 0;
} // namespace

void capturePointer() { ++gCaptureRequests; }

void releasePointer() { ++gReleaseRequests; }

uint32_t pointerCaptureRequests() { return gCaptureRequests; }

uint32_t pointerReleaseRequests() { return gReleaseRequests; }

} // namespace Kiv::Input
