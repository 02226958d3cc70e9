/*
 * Keeps one Mersenne Twister per thread, whose hashed name sets its fixed-seed order apart from
 * engines with other tags.
 */
#include "KivBase/Math/ShuffleGenerator.h"

#include "KivBase/Hash/Fnv1a.h"
#include "KivBase/Math/Random.h"

namespace Kiv::Base {

std::mt19937& shuffleGenerator()
{
    thread_local std::mt19937 generator{shuffleEngineSeed(hashFnv1a("shuffleGenerator"))};
    return generator;
}

void seedShuffleGenerator(uint32_t seed) { shuffleGenerator().seed(seed); }

} // namespace Kiv::Base
