#pragma once
// Effects for tests: the running particle system learns an effect without
// any effect file, compiled by the effect compiler (EffectWriter.h).
#include <cstdint>
#include <string>
#include <vector>

namespace Kiv::Testing {

// The six parameters the particle component feeds, in its slot order.
const std::vector<std::string>& standardEffectParameters();
// A compiled effect that declares the parameters (one component each) and
// has no emitters.
std::vector<uint8_t> writeEffectParameters(const std::vector<std::string>& names);
// Registers the effect on the running particle system; false without one or
// when the system refuses the name.
bool registerFakeEffect(const char* name, const std::vector<std::string>& parameters);
// The same for an effect source; false also when it does not compile.
bool registerFakeEffectSource(const char* name, const std::string& source);

} // namespace Kiv::Testing
