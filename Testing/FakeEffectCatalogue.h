#pragma once
// Effects for tests: the running particle system learns an effect's
// parameter list (the effect data it reads) without any effect file.
#include <cstdint>
#include <string>
#include <vector>

namespace Kiv::Testing {

// The six parameters the particle component feeds, in its slot order.
const std::vector<std::string>& standardEffectParameters();
// The effect data of a parameter list: each name followed by a zero byte.
std::vector<uint8_t> writeEffectParameters(const std::vector<std::string>& names);
// Registers the effect on the running particle system; false without one or
// when the system refuses the name.
bool registerFakeEffect(const char* name, const std::vector<std::string>& parameters);

} // namespace Kiv::Testing
