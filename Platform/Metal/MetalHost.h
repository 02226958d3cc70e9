#pragma once
// The Metal stand-in's host settings, set like the host's other "--set
// key=value" values:
//   metal_capture_frames  presented frames (numbered from 1) written as PNG,
//                         a comma-separated list such as "1,3"
//   metal_capture_dir     where "frame-NNNNNN.png" files go (default ".")
//   metal_drawable_wait   seconds nextDrawable waits for a free drawable (1)
// and the host clock that paces presents (the display link's; tests set a
// fake one).
#include <cstdint>
#include <functional>
#include <string>

namespace Kiv::Platform::MetalHost {

// False for an unknown key or a bad value (nothing changes then).
bool setValue(const std::string& key, const std::string& value);
bool isCaptureFrame(uint64_t frame);
std::string captureDir();
double drawableWait();

using Clock = std::function<double()>;
// Null puts the steady clock back.
void setHostClock(Clock clock);
double hostTime();

// Back to the defaults (tests).
void reset();

} // namespace Kiv::Platform::MetalHost
