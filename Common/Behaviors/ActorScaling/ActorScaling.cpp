/*
 * Ties the unit's buff names to their builders and registers them during static initialisation.
 * The constructor of a file-scope object brings up the game statics first and then hands the table
 * to linkDefinitions; links() exposes that same table read-only.
 */
#include "Common/Behaviors/ActorScaling/ActorScaling.h"

#include "Common/Behaviors/DefinitionThunks.h"
#include "Common/Statics/GameStatics.h"

#include <array>

namespace Kiv::Solvane::ActorScaling {

namespace {

using Kiv::Gameplay::BuffDefinitionRecord;

// Entries with markerBuffThunk have no builder in this unit. The array is not const because
// linkDefinitions takes a span of mutable records.
std::array<BuffDefinitionRecord, 14> gLinks{{
    {"Buff_ActorScaling_Base", &buffThunk<&buildBase>, nullptr},
    {"Buff_ActorScaling_HealthCalculator", &buffThunk<&buildHealthCalculator>, nullptr},
    {"Buff_ActorScaling_Radar", &buffThunk<&buildRadar>, nullptr},
    {"Buff_ActorScaling_BossRadar", &buffThunk<&buildBossRadar>, nullptr},
    {"Buff_ActorScaling_PortalsOfPower", &buffThunk<&buildPortalsOfPower>, nullptr},
    {"Buff_HandleActorStatsOnDeath", &buffThunk<&buildStatsOnDeath>, nullptr},
    {"Buff_ActorScaling_Grading", &markerBuffThunk, nullptr},
    {"Buff_ActorScaling_Eliteness", &buffThunk<&buildEliteness>, nullptr},
    {"Buff_Marker_ActorScalingApplied", &markerBuffThunk, nullptr},
    {"Buff_ActorScaling_NonElite", &buffThunk<&buildNonElite>, nullptr},
    {"Buff_ActorScaling_Elite1", &buffThunk<&buildElite1>, nullptr},
    {"Buff_ActorScaling_Elite2", &buffThunk<&buildElite2>, nullptr},
    {"Buff_ActorScaling_IdBuffUnset", &markerBuffThunk, nullptr},
    {"Buff_ActorScaling_HiddenArmor", &buffThunk<&buildHiddenArmor>, nullptr},
}};

struct UnitLinker {
    UnitLinker()
    {
        GameStatics::initialize();
        linkDefinitions(std::span<BuffDefinitionRecord>(gLinks));
    }
};

// Must stay below gLinks: objects in one file initialise in order of definition, and this
// constructor reads the table.
UnitLinker gLinker;

} // namespace

std::span<const BuffDefinitionRecord> links() { return gLinks; }

} // namespace Kiv::Solvane::ActorScaling
