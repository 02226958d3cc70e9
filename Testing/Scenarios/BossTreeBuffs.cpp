#include "Testing/Scenarios/BossTreeBuffs.h"

#include "KivGameplay/Common/World/Definitions.h"
#include "Testing/Scenarios/BuffDescriptors.h"

namespace Kiv::Testing {

namespace {

constexpr const char* kNames[] = {"Buff_Boss_Ruzz_BelowNibbotIntervalSpawnThreshold", "Buff_Boss_Mirefang_Phase1",
                                  "Buff_Boss_Mirefang_Phase2", "Buff_Boss_Mirefang_Phase3"};

void buildPlain(Kiv::Gameplay::CBuff*) {}

Kiv::Gameplay::BuffDefinitionLink gThreshold(kNames[0], &buildPlain);
Kiv::Gameplay::BuffDefinitionLink gPhase1(kNames[1], &buildPlain);
Kiv::Gameplay::BuffDefinitionLink gPhase2(kNames[2], &buildPlain);
Kiv::Gameplay::BuffDefinitionLink gPhase3(kNames[3], &buildPlain);

// The markers the cases put on in the middle of a fight, as the encounters'
// content does (their descriptors are the game's own).
Kiv::Gameplay::BuffDefinitionLink gZorvaHardMode("Buff_Zorva_HardMode_Marker", &buildPlain);
Kiv::Gameplay::BuffDefinitionLink gMirefangEnrage("Buff_Boss_Mirefang_Enrage", &buildPlain);

} // namespace

bool loadBossTreeBuffs()
{
    std::vector<TestBuff> buffs;
    for (const char* name : kNames)
        buffs.push_back({name});
    const bool loaded = loadBuffDescriptors(buffs);
    Kiv::Gameplay::foldBuffDefinitions();
    return loaded;
}

} // namespace Kiv::Testing
