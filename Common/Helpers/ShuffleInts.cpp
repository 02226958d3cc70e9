/*
 * Shuffles integer and byte ranges in place through one shared routine, with the tag type choosing
 * which engine is advanced.
 */
#include "Common/Helpers/ShuffleInts.h"

#include "Common/Helpers/GameRandom.h"

#include <random>
#include <utility>

namespace Kiv::Solvane {

namespace {

// Fisher-Yates from the front over [first, last) on the tag's engine.
template <class Tag, class T>
void shuffleRange(T* first, T* last)
{
    if (!first || !last || last - first < 2)
        return;
    std::mt19937& engine = ShuffleEngine<Tag>::engine();
    const auto n = static_cast<uint32_t>(last - first);
    for (uint32_t i = 0; i + 1 < n; ++i) {
        // Draws from the places not yet settled, i included. With n = 3 the draws are 0..2, then
        // 0..1; the last element has no choice left. Always drawing from the whole range would
        // favour some orders.
        const uint32_t k = std::uniform_int_distribution<uint32_t>(0, n - 1 - i)(engine);
        if (k != 0)
            std::swap(first[i], first[i + k]);
    }
}

} // namespace

template <class Tag>
void shuffleInts(int32_t* first, int32_t* last)
{
    shuffleRange<Tag>(first, last);
}

// The template body is visible only here, so a new tag needs its own line here and in the header.
template void shuffleInts<ProgressionShuffle>(int32_t*, int32_t*);
template void shuffleInts<RewardShuffle>(int32_t*, int32_t*);
template void shuffleInts<FlowShuffle>(int32_t*, int32_t*);
template void shuffleInts<PowerChoiceShuffle>(int32_t*, int32_t*);
template void shuffleInts<UpgradeChoiceShuffle>(int32_t*, int32_t*);

void shuffleIntegers(uint32_t* first, uint32_t* last)
{
    // Signed and unsigned forms of one type may alias.
    shuffleInts<FlowShuffle>(reinterpret_cast<int32_t*>(first), reinterpret_cast<int32_t*>(last));
}

void shuffleBytes(uint8_t* first, uint8_t* last) { shuffleRange<ByteShuffle>(first, last); }

} // namespace Kiv::Solvane
