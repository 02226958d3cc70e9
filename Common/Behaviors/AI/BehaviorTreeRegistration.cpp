/*
 * Pairs the game's tree names with the functions that build them and hands the pairs to the
 * engine's tree registry. The pairs sit in one constant table, which can be read as it stands or
 * registered from the first row to the last. Registering passes on a name and a function pointer;
 * no builder is called here. The same loop serves the game's own table and rows passed in by a
 * caller.
 */
#include "Common/Behaviors/AI/BehaviorTreeRegistration.h"

#include "Common/Behaviors/AI/BossTrees.h"
#include "Common/Behaviors/AI/BotAbilitySubtrees.h"
#include "Common/Behaviors/AI/MinionTrees.h"

#include <iterator>

namespace Kiv::Solvane {

namespace {

// The builders come with the trees they build; until then a row stays
// empty.
constexpr BehaviorTreeRow kRows[] = {
    {"Nibbots", &buildNibbotsTree},
    {"SuperSoldier", &buildSuperSoldierTree},
    {"RabidRat", &buildRabidRatTree},
    {"FeralRat", &buildFeralRatTree},
    {"TS_Daggers", &buildTSDaggersTree},
    {"TS_Shuriken", &buildTSShurikenTree},
    {"TS_Sword", &buildTSSwordTree},
    {"TS_Spear", &buildTSSpearTree},
    {"GV_Axe", &buildGVAxeTree},
    {"GV_Crossbow", &buildGVCrossbowTree},
    {"GV_Mace", &buildGVMaceTree},
    {"GV_Polearm", &buildGVPolearmTree},
    {"GC_DualSword", &buildGCDualSwordTree},
    {"AstralWraith", &buildAstralWraithTree},
    {"SimpleMover_Whirlwind", &buildSimpleMoverWhirlwindTree},
    {"SimpleMover_Chaser", &buildSimpleMoverChaserTree},
    {"Boss_Morthane", &buildBossMorthaneTree},
    {"Boss_Zorva", &buildBossZorvaTree},
    {"Boss_Tazlo", &buildBossTazloTree},
    {"Boss_Wendolvast", &buildBossWendolvastTree},
    {"Mirefang", &buildMirefangTree},
    {"Mirefang_AmbushTest", &buildMirefangAmbushTree},
    {"Ruzz_Default", &buildRuzzDefaultTree},
    {"Boss_GrimVelkMech", &buildGrimVelkMechTree},
    {"Unified_Combat", &buildUnifiedCombatTree},
    {"Unified_Support", &buildUnifiedSupportTree},
};
// The registration call below walks the table by the header's count, so a row added or removed
// without changing that count stops the build.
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
