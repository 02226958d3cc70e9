/*
 * Fans one seed out over several random generators by adding small offsets, so that a scenario run
 * again with the same seed repeats its draws.
 */
#include "Testing/Scenarios/RunSeeds.h"

#include "Common/Helpers/GameRandom.h"
#include "Common/Helpers/ShuffleInts.h"
#include "KivBase/Math/ShuffleGenerator.h"
#include "KivGameplay/Common/GameplayBehaviors/SpawnBlocks.h"

#include <cstdlib>

namespace Kiv::Testing {

void seedRunDraws(unsigned seed)
{
    namespace S = Kiv::Solvane;
    std::srand(seed);
    Kiv::Base::seedShuffleGenerator(seed);
    // The offsets keep these engines from sharing a seed: 100 gives 101 to ProgressionShuffle, 106
    // to ByteShuffle and 107 to the spawn shuffles.
    S::ShuffleEngine<S::ProgressionShuffle>::seedForTest(seed + 1);
    S::ShuffleEngine<S::RewardShuffle>::seedForTest(seed + 2);
    S::ShuffleEngine<S::FlowShuffle>::seedForTest(seed + 3);
    S::ShuffleEngine<S::PowerChoiceShuffle>::seedForTest(seed + 4);
    S::ShuffleEngine<S::UpgradeChoiceShuffle>::seedForTest(seed + 5);
    S::ShuffleEngine<S::ByteShuffle>::seedForTest(seed + 6);
    Kiv::Gameplay::seedSpawnShuffles(seed + 7);
}

} // namespace Kiv::Testing
