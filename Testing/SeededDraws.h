#pragma once
// A small linear-congruential draw for tests that want the program's random
// numbers to repeat: seed it, then take draws from it directly or install it
// as the program's random source.
#include <cstdint>

namespace Kiv::Testing {

inline uint32_t gSeededDrawState = 0;

inline void seedDraws(uint32_t seed) { gSeededDrawState = seed; }

// The next draw of a sequence kept in state, 0 to 2^31 - 1.
inline int nextSeededDraw(uint32_t& state)
{
    state = state * 1103515245u + 12345u;
    return int((state >> 1) & 0x7fffffff);
}

// The next draw of the shared sequence.
inline int seededDraw() { return nextSeededDraw(gSeededDrawState); }

} // namespace Kiv::Testing
