// The area-effect unit: the carriers that place element areas beneath or
// on their bearers, the oil zone, the element areas and the lightning
// spawners, linked in this order when the program starts (the far spawner
// last).
#include "Common/Behaviors/AreaEffectBuffs/Carriers.h"
#include "Common/Behaviors/AreaEffectBuffs/ElementAreas.h"
#include "Common/Behaviors/AreaEffectBuffs/Ignition.h"
#include "Common/Behaviors/AreaEffectBuffs/RainShots.h"
#include "Common/Behaviors/DefinitionThunks.h"
#include "Common/Statics/GameStatics.h"

#include <array>

namespace Kiv::Solvane::AreaEffectBuffs {

namespace {

using Kiv::Gameplay::BuffDefinitionRecord;
using Kiv::Gameplay::CBuff;

// The thunk template takes a builder whose only argument is the buff, so each pairing of team and
// radius needs its own named function. Passing kBearerTeam instead of 0 is all that separates the
// friendly carriers from the neutral ones.
void neutralOnApply(CBuff* buff) { buildSpawnOnApply(buff, 0); }
void neutralOnTimeout(CBuff* buff) { buildSpawnOnTimeout(buff, 0); }
void neutralJitter(CBuff* buff) { buildJitterSpawn(buff, 1.0f, 0); }
void friendlyOnApply(CBuff* buff) { buildSpawnOnApply(buff, kBearerTeam); }
void friendlyOnTimeout(CBuff* buff) { buildSpawnOnTimeout(buff, kBearerTeam); }
void friendlyJitter(CBuff* buff) { buildJitterSpawn(buff, 1.0f, kBearerTeam); }

// These counts fix the table layout: seven carriers in slots 0 to 6, the oil zone in 7, elements
// in 8 to 45 and spawners in 46 to 48, 49 rows in all. A new carrier row must raise kCarriers, or
// fillElements overwrites the oil zone.
constexpr uint32_t kCarriers = 7;
constexpr uint32_t kElements = 38;

// Only the first eight rows are written here; the rest stay empty until fillElements runs.
std::array<BuffDefinitionRecord, kCarriers + 1 + kElements + 3> gLinks{{
    {"Buff_AreaEffect_PreSpawn", &buffThunk<&buildPreSpawn>, nullptr},
    {"Buff_AreaEffect_SpawnBeneathBearer_Neutral_OnApply", &buffThunk<&neutralOnApply>, nullptr},
    {"Buff_AreaEffect_SpawnBeneathBearer_Neutral_OnTimeout", &buffThunk<&neutralOnTimeout>, nullptr},
    {"Buff_AreaEffect_SpawnBeneathBearer_Neutral_Jitter", &buffThunk<&neutralJitter>, nullptr},
    {"Buff_AreaEffect_SpawnBeneathBearer_Friendly_OnApply", &buffThunk<&friendlyOnApply>, nullptr},
    {"Buff_AreaEffect_SpawnBeneathBearer_Friendly_OnTimeout", &buffThunk<&friendlyOnTimeout>, nullptr},
    {"Buff_AreaEffect_SpawnBeneathBearer_Friendly_Jitter", &buffThunk<&friendlyJitter>, nullptr},
    {"Buff_AOE_Oil_Zone_Default", &buffThunk<&buildOilZone>, nullptr},
}};

// The two fireballs the rain-of-fire areas drop.
std::array<Kiv::Gameplay::ShotDefinitionRecord, 2> gShots{{
    {"RainOfFire_Shot", &shotThunk<&buildRainOfFireShot>, nullptr},
    {"RainOfShadowFire_Shot", &shotThunk<&buildRainOfShadowFireShot>, nullptr},
}};

// The element rows follow the oil zone, then the three spawners.
void fillElements()
{
    const std::span<const ElementMember> members = elementMembers();
    // Bounded by both counts: surplus members are left out, and missing ones leave empty rows
    // before the spawners, whose slots do not move.
    for (uint32_t i = 0; i < members.size() && i < kElements; ++i)
        gLinks[kCarriers + 1 + i] = {members[i].mpName, elementBuilder(i), nullptr};
    const uint32_t at = kCarriers + 1 + kElements;
    gLinks[at] = {"Buff_AOE_Lightning_SpawnBeneathBearer_Neutral_Jitter", &buffThunk<&buildLightningJitter>, nullptr};
    gLinks[at + 1] = {"Buff_AOE_Lightning_SpawnBeneathBearer_Neutral_Jitter_BearerNear_LowChance",
                      &buffThunk<&buildLightningNearLowChance>, nullptr};
    gLinks[at + 2] = {"Buff_AOE_Lightning_SpawnBeneathBearer_Neutral_Jitter_BearerFar",
                      &buffThunk<&buildLightningFar>, nullptr};
}

struct UnitLinker {
    UnitLinker()
    {
        // The statics are set up before anything else, and the table must be complete before
        // linking, which receives the whole array.
        GameStatics::initialize();
        fillElements();
        linkDefinitions(std::span<BuffDefinitionRecord>(gLinks));
        linkDefinitions(std::span<Kiv::Gameplay::ShotDefinitionRecord>(gShots));
    }
};

// Must stay below both tables, because objects in one source file are initialized in the order of
// their definitions.
UnitLinker gLinker;

} // namespace

// Returns a view of the static table, not a copy. Element and spawner rows are present only once
// gLinker has been constructed.
std::span<const Kiv::Gameplay::BuffDefinitionRecord> links() { return gLinks; }

std::span<const Kiv::Gameplay::ShotDefinitionRecord> shotLinks() { return gShots; }

} // namespace Kiv::Solvane::AreaEffectBuffs
