#include "Common/Behaviors/AI/BehaviorTreeRegistration.h"

#include <iterator>

namespace Kiv::Solvane {

namespace {

// The builders come with the trees they build; until then a row stays
// empty.
constexpr BehaviorTreeRow kRows[] = {
    {"Nibbots", nullptr},
    {"SuperSoldier", nullptr},
    {"RabidRat", nullptr},
    {"FeralRat", nullptr},
    {"TS_Daggers", nullptr},
    {"TS_Shuriken", nullptr},
    {"TS_Sword", nullptr},
    {"TS_Spear", nullptr},
    {"GV_Axe", nullptr},
    {"GV_Crossbow", nullptr},
    {"GV_Mace", nullptr},
    {"GV_Polearm", nullptr},
    {"GC_DualSword", nullptr},
    {"AstralWraith", nullptr},
    {"SimpleMover_Whirlwind", nullptr},
    {"SimpleMover_Chaser", nullptr},
    {"Boss_Morthane", nullptr},
    {"Boss_Zorva", nullptr},
    {"Boss_Tazlo", nullptr},
    {"Boss_Wendolvast", nullptr},
    {"Mirefang", nullptr},
    {"Mirefang_AmbushTest", nullptr},
    {"Ruzz_Default", nullptr},
    {"Boss_GrimVelkMech", nullptr},
    {"Unified_Combat", nullptr},
    {"Unified_Support", nullptr},
};
static_assert(std::size(kRows) == kBehaviorTreeCount);

} // namespace

const BehaviorTreeRow* behaviorTreeTable() { return kRows; }

void registerBehaviorTreeRows(const BehaviorTreeRow* rows, uint32_t count)
{
    if (!rows)
        return;
    for (uint32_t i = 0; i < count; ++i)
        if (rows[i].mpName && rows[i].mBuilder)
            Kiv::Gameplay::BehaviorTreeRegistry::add(rows[i].mpName, rows[i].mBuilder);
}

void registerBehaviorTrees() { registerBehaviorTreeRows(kRows, kBehaviorTreeCount); }

} // namespace Kiv::Solvane
