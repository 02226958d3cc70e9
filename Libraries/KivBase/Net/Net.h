#pragma once
// Process-wide network start-up: after startup a write to a closed connection
// returns an error instead of ending the process (SIGPIPE is ignored).
// The started mark is written when the platform kernel starts and stops and
// only read otherwise.
#include <cstdint>

namespace Kiv::Base::Net {

void startup();
void shutdown();
bool isStarted();
// Writes 1 into `supported` and the started mark into `started`, each when
// given.
void query(int32_t* supported, int32_t* started);

} // namespace Kiv::Base::Net
