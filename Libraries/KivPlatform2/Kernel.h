#pragma once
// The platform layer's kernel. This is its least form: it exists between
// createKernel and destroyKernel and counts the connection work it was
// given; the connections it serves come later.
#include <cstdint>

namespace Kiv::Platform {

// The client's data version number, sent with what the kernel connects.
constexpr uint32_t kClientDataVersion = 1;

// Makes the kernel; false when it exists already (it is kept).
bool createKernel();
// Destroys the kernel; nothing when there is none.
void destroyKernel();
bool kernelExists();
// The kernel's work of one update; nothing without a kernel.
void connectionWork();
// The updates worked since the kernel was made (0 without one).
uint64_t connectionWorkCount();

} // namespace Kiv::Platform
