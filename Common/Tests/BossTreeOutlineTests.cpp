// The outlines of the two-boss, Zorva, Ruzz, Mirefang, mech and wraith
// trees as built through the game's table, against outlines written from
// their designs: every option table in order, the shared patterns in
// place, the mech's intro taking its point on the enemy.
#include "Common/Behaviors/AI/BehaviorTreeRegistration.h"
#include "KivGameplay/Common/Behavior/BehaviorTree.h"
#include "KivGameplay/Common/Behavior/BehaviorTreeBuilder.h"
#include "Testing/Scenarios/TreePrinter.h"
#include "Testing/SourceTree.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace Kiv::Solvane {
namespace {

using namespace Kiv::Gameplay;

// One list serves every printTreeOutline call here, so the comparison with the golden file and the
// one between two builds print from the same names.
const std::vector<std::string>& knownNames()
{
    // The function-local static is filled on the first call and lives until exit, so the returned
    // reference stays valid.
    static const std::vector<std::string> names = {
        "Buff_Engaged", "Buff_Marker_DoNotTarget", "Buff_LockMovement",
        // The two-boss fight.
        "Buff_Phase1_TWFight_WaitForHealthBar", "Buff_Phase1_TWFight", "Buff_Phase2_TWFight",
        "Buff_Phase3_TWFight", "CompletePhase1_TazloInjured", "CompletePhase1_WendolvastInjured",
        // Zorva.
        "Buff_Zorva_HardMode_Marker", "Buff_Zorva_Enraged", "Buff_Zorva_Variant_Flame", "Buff_Zorva_Variant_Kunai",
        "HardZorva_InitialAdds", "HardZorva_FinalAdds",
        // Ruzz.
        "Buff_Boss_Ruzz_BelowNibbotIntervalSpawnThreshold",
        // Mirefang.
        "Buff_Boss_NarrativeWait", "Buff_Boss_Mirefang_Phase1", "Buff_Boss_Mirefang_Phase2",
        "Buff_Boss_Mirefang_Phase3", "Buff_Boss_Mirefang_Enrage", "Buff_Boss_Mirefang_HardMode",
        "Buff_Boss_Mirefang_PostZorva", "Buff_Boss_Mirefang_RangeSuppressor", "Buff_Boss_Mirefang_Variant_Waves",
        "Mirefang_Ambush_EndedInCollision", "Mirefang_Ambush_EndedInWater",
        "LevelEvent_Mirefang_AmbushDiveNarrative", "LevelEvent_Mirefang_AmbushStage_Start",
        // The mech and the wraith.
        "GrimVelkMech_PartialDMGTaken_Narrative", "GrimVelkMech_PartialDMGLeft_Narrative",
        "Buff_Marker_AstralWraithJustTeleported",
    };
    return names;
}

// Both tests walk this list. A name added here needs a row in behaviorTreeTable() and a section in
// the golden file, or an ASSERT ends the test at that name.
const char* const kTrees[] = {"Boss_Tazlo", "Boss_Wendolvast", "Boss_Zorva", "Ruzz_Default",
                              "Mirefang", "Mirefang_AmbushTest", "Boss_GrimVelkMech", "AstralWraith"};

BehaviorTreeRegistry::BuildFn builderOf(const char* name)
{
    const BehaviorTreeRow* rows = behaviorTreeTable();
    for (uint32_t i = 0; i < kBehaviorTreeCount; ++i)
        if (std::strcmp(rows[i].mpName, name) == 0)
            return rows[i].mBuilder;
    // An unknown name gives null, which the caller must check before calling through it.
    return nullptr;
}

// Built through the registry, with a configuration name.
std::string outlineOf(const char* treeName)
{
    // The registry is shared by the whole process: clearing before registration drops rows left by
    // other tests, and clearing again after the build leaves nothing for the next one.
    BehaviorTreeRegistry::clear();
    registerBehaviorTrees();
    BehaviorTree tree;
    const bool built = BehaviorTreeRegistry::build(&tree, treeName, "Some_Config");
    BehaviorTreeRegistry::clear();
    // The registry is already empty when the outline is printed, so the built tree must stand on
    // its own. The root is read only if the build succeeded.
    return built ? Kiv::Testing::printTreeOutline(tree.mpRoot, knownNames()) : std::string();
}

TEST(BossTreeOutlineTest, EachTreeBuiltByNameEqualsItsOutline)
{
    const std::map<std::string, std::string> golden =
        Kiv::Testing::readOutlineSections(Kiv::Testing::sourcePath("Common/Tests/BossTreeOutlines.golden"));
    for (const char* name : kTrees) {
        auto found = golden.find(name);
        // ASSERT rather than EXPECT, since the next line reads through the iterator, which must
        // not be end().
        ASSERT_NE(found, golden.end()) << name;
        EXPECT_EQ(outlineOf(name), found->second) << name;
    }
}

TEST(BossTreeOutlineTest, EachBuilderIgnoresTheConfigNameAndLeavesOnlyTheRoot)
{
    for (const char* name : kTrees) {
        SCOPED_TRACE(name);
        BehaviorTreeRegistry::BuildFn build = builderOf(name);
        ASSERT_NE(build, nullptr);
        BehaviorTree tree;
        BehaviorTreeBuilder builder(&tree);
        // A null configuration name here against "Some_Config" in outlineOf(): equal outlines at
        // the end show that neither value shapes the tree.
        build(builder, nullptr);
        // Depth 1 means that only the root is still open in the builder; a nested node left open
        // would raise it.
        EXPECT_EQ(builder.depth(), 1u);
        ASSERT_NE(tree.mpRoot, nullptr);
        EXPECT_EQ(Kiv::Testing::printTreeOutline(tree.mpRoot, knownNames()), outlineOf(name));
    }
}

} // namespace
} // namespace Kiv::Solvane
