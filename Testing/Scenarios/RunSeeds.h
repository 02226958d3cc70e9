#pragma once
// The draws of a run scenario from one seed: the C library's generator
// (the gameplay draws), the shuffle generators of the engine and of the
// game rules, and the spawn shuffles of the calling thread. Call it after
// the world's start, which seeds them from the clock and the random device.
namespace Kiv::Testing {

void seedRunDraws(unsigned seed);

} // namespace Kiv::Testing
