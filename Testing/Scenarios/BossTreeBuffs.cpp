/*
 * Turns a fixed list of buff names into descriptors, loads them and then folds the buff
 * definitions.
 */
#include "Testing/Scenarios/BossTreeBuffs.h"

#include "KivGameplay/Common/World/Definitions.h"
#include "Testing/Scenarios/BuffDescriptors.h"

namespace Kiv::Testing {

namespace {

constexpr const char* kNames[] = {"Buff_Boss_Ruzz_BelowNibbotIntervalSpawnThreshold"};

} // namespace

bool loadBossTreeBuffs()
{
    std::vector<TestBuff> buffs;
    for (const char* name : kNames)
        buffs.push_back({name});
    const bool loaded = loadBuffDescriptors(buffs);
    // Runs even after a failed load; the result returned is the load's alone.
    Kiv::Gameplay::foldBuffDefinitions();
    return loaded;
}

} // namespace Kiv::Testing
