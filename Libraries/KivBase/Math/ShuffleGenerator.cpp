#include "KivBase/Math/ShuffleGenerator.h"

namespace Kiv::Base {

std::mt19937& shuffleGenerator()
{
    thread_local std::mt19937 generator{std::random_device{}()};
    return generator;
}

void seedShuffleGenerator(uint32_t seed) { shuffleGenerator().seed(seed); }

} // namespace Kiv::Base
