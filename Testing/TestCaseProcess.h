#pragma once
// Another process of the running test program that runs one of its test
// cases: the two-device cases start their second device so, with this
// process's environment and the given extra "NAME=value" entries.
#include <string>
#include <sys/types.h>
#include <vector>

namespace Kiv::Testing {

// The child's pid, or -1 when it could not be started.
pid_t spawnTestCase(const std::string& testName, const std::vector<std::string>& extraEnvironment);
// Spawns the case and waits: true when it ran and exited with 0.
bool runTestCase(const std::string& testName, const std::vector<std::string>& extraEnvironment);

} // namespace Kiv::Testing
