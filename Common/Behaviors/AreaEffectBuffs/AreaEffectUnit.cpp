// The area-effect unit: the carriers that place element areas beneath or
// on their bearers, linked in this order when the program starts.
#include "Common/Behaviors/AreaEffectBuffs/Carriers.h"
#include "Common/Behaviors/DefinitionThunks.h"
#include "Common/Statics/GameStatics.h"

#include <array>

namespace Kiv::Solvane::AreaEffectBuffs {

namespace {

using Kiv::Gameplay::BuffDefinitionRecord;
using Kiv::Gameplay::CBuff;

void neutralOnApply(CBuff* buff) { buildSpawnOnApply(buff, 0); }
void neutralOnTimeout(CBuff* buff) { buildSpawnOnTimeout(buff, 0); }
void neutralJitter(CBuff* buff) { buildJitterSpawn(buff, 1.0f, 0); }
void friendlyOnApply(CBuff* buff) { buildSpawnOnApply(buff, kBearerTeam); }
void friendlyOnTimeout(CBuff* buff) { buildSpawnOnTimeout(buff, kBearerTeam); }
void friendlyJitter(CBuff* buff) { buildJitterSpawn(buff, 1.0f, kBearerTeam); }

std::array<BuffDefinitionRecord, 7> gLinks{{
    {"Buff_AreaEffect_PreSpawn", &buffThunk<&buildPreSpawn>, nullptr},
    {"Buff_AreaEffect_SpawnBeneathBearer_Neutral_OnApply", &buffThunk<&neutralOnApply>, nullptr},
    {"Buff_AreaEffect_SpawnBeneathBearer_Neutral_OnTimeout", &buffThunk<&neutralOnTimeout>, nullptr},
    {"Buff_AreaEffect_SpawnBeneathBearer_Neutral_Jitter", &buffThunk<&neutralJitter>, nullptr},
    {"Buff_AreaEffect_SpawnBeneathBearer_Friendly_OnApply", &buffThunk<&friendlyOnApply>, nullptr},
    {"Buff_AreaEffect_SpawnBeneathBearer_Friendly_OnTimeout", &buffThunk<&friendlyOnTimeout>, nullptr},
    {"Buff_AreaEffect_SpawnBeneathBearer_Friendly_Jitter", &buffThunk<&friendlyJitter>, nullptr},
}};

struct UnitLinker {
    UnitLinker()
    {
        GameStatics::initialize();
        linkDefinitions(std::span<BuffDefinitionRecord>(gLinks));
    }
};

UnitLinker gLinker;

} // namespace

} // namespace Kiv::Solvane::AreaEffectBuffs
