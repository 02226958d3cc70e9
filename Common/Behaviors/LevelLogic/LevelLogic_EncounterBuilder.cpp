#include "Common/Behaviors/LevelLogic/EncounterIds.h"

#include <cstdio>

namespace Kiv::Solvane {

uint32_t EncounterIds::waveEventId(int32_t wave)
{
    char text[48];
    std::snprintf(text, sizeof text, "encounterSpawner_TriggerWave_%d", wave);
    return Kiv::Base::hashFnv1a(text);
}

} // namespace Kiv::Solvane
