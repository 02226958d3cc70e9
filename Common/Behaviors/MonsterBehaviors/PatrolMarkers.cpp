// The patrol markers' unit: eight empty buffs in link order.
#include "Common/Behaviors/MonsterBehaviors/PatrolMarkers.h"

#include "Common/Behaviors/DefinitionThunks.h"
#include "Common/Statics/GameStatics.h"

#include <array>

namespace Kiv::Solvane::PatrolMarkers {

namespace {

using Kiv::Gameplay::BuffDefinitionRecord;

// The rows differ in name alone: they share one thunk and carry a null third field. The array is
// not const because linkDefinitions takes a span of mutable records.
std::array<BuffDefinitionRecord, 8> gBuffs{{
    {"Buff_Rogue_Patrol_A", &markerBuffThunk, nullptr},
    {"Buff_Rogue_Patrol_B", &markerBuffThunk, nullptr},
    {"Buff_Rogue_Patrol_C", &markerBuffThunk, nullptr},
    {"Buff_Rogue_Patrol_D", &markerBuffThunk, nullptr},
    {"Buff_Defense_Patrol_A", &markerBuffThunk, nullptr},
    {"Buff_Defense_Patrol_B", &markerBuffThunk, nullptr},
    {"Buff_Defense_Patrol_C", &markerBuffThunk, nullptr},
    {"Buff_Defense_Patrol_D", &markerBuffThunk, nullptr},
}};

// Its constructor does the linking during static initialization, with GameStatics brought up
// first.
struct Linker {
    Linker()
    {
        GameStatics::initialize();
        linkDefinitions(std::span<BuffDefinitionRecord>(gBuffs));
    }
};
// Has to stay below gBuffs, since objects in one unit are initialized in order of declaration.
const Linker gLinker;

} // namespace

std::span<const BuffDefinitionRecord> links() { return gBuffs; }

} // namespace Kiv::Solvane::PatrolMarkers
