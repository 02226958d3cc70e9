#pragma once
// Puts a range of 32-bit integers into a uniformly random order with a
// Fisher-Yates shuffle over a per-thread engine. Three copies, one per user,
// each with its own engine on each thread, so that one user's shuffles never
// advance another's: progression (candidate entries before a pick), rewards
// (room rewards and response matching) and flow (common gameplay and the
// chapter flow). None draws from the process-wide rule source.
#include <cstdint>

namespace Kiv::Solvane {

struct ProgressionShuffle {};
struct RewardShuffle {};
struct FlowShuffle {};
// The room rewards' power-choice and upgrade-choice shuffles.
struct PowerChoiceShuffle {};
struct UpgradeChoiceShuffle {};

// Permutes [first, last) in place. Fewer than two elements draw nothing.
template <class Tag>
void shuffleInts(int32_t* first, int32_t* last);

extern template void shuffleInts<ProgressionShuffle>(int32_t*, int32_t*);
extern template void shuffleInts<RewardShuffle>(int32_t*, int32_t*);
extern template void shuffleInts<FlowShuffle>(int32_t*, int32_t*);
extern template void shuffleInts<PowerChoiceShuffle>(int32_t*, int32_t*);
extern template void shuffleInts<UpgradeChoiceShuffle>(int32_t*, int32_t*);

// The game's shuffle of unsigned integers: the flow engine's Fisher-Yates
// from the front over [first, last) (ShuffleEngine<FlowShuffle>::seedForTest
// seeds it for tests).
void shuffleIntegers(uint32_t* first, uint32_t* last);

// The engine of the byte shuffle (ShuffleEngine<ByteShuffle>).
struct ByteShuffle {};

// Fisher-Yates over [first, last) on the calling thread's byte-shuffle
// engine. Fewer than two bytes draw nothing.
void shuffleBytes(uint8_t* first, uint8_t* last);

} // namespace Kiv::Solvane
