// The behaviour markers enemies carry by name: the standard enemy's plaque
// controller and the ten ability-disable buffs. Each is carried and tested
// by name and does nothing of its own.
#include "Common/Behaviors/DefinitionThunks.h"
#include "Common/Statics/GameStatics.h"

#include <array>

namespace Kiv::Solvane::MonsterBehaviors {

namespace {

using Kiv::Gameplay::BuffDefinitionRecord;

std::array<BuffDefinitionRecord, 11> gLinks{{
    {"Buff_PlaqueController_StandardEnemy", &markerBuffThunk, nullptr},
    {"Buff_NPC_Disable_Ultimate", &markerBuffThunk, nullptr},
    {"Buff_NPC_Disable_DashTargeted", &markerBuffThunk, nullptr},
    {"Buff_NPC_Disable_DashLocation", &markerBuffThunk, nullptr},
    {"Buff_NPC_Disable_AttackMelee", &markerBuffThunk, nullptr},
    {"Buff_NPC_Disable_AttackRanged", &markerBuffThunk, nullptr},
    {"Buff_NPC_Disable_SpecialMelee", &markerBuffThunk, nullptr},
    {"Buff_NPC_Disable_SpecialRanged", &markerBuffThunk, nullptr},
    {"Buff_NPC_Disable_Defense", &markerBuffThunk, nullptr},
    {"Buff_NPC_Disable_AllyTargeted", &markerBuffThunk, nullptr},
    {"Buff_NPC_Disable_AllyGroup", &markerBuffThunk, nullptr},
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

} // namespace Kiv::Solvane::MonsterBehaviors
