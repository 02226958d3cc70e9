#pragma once
// The generator of shuffles: one 32-bit Mersenne Twister per thread, seeded
// once when the thread first draws (shuffleEngineSeed: the system's random
// device unless a run fixed its seed). Tests seed it for a reproducible
// order.
#include <cstdint>
#include <random>

namespace Kiv::Base {

std::mt19937& shuffleGenerator();
// Reseeds the calling thread's generator.
void seedShuffleGenerator(uint32_t seed);

} // namespace Kiv::Base
