// The outlines of the minion, mover and final-boss trees as built through
// the game's table, the boss approach block with each boss's row, the
// attack band, and the builder stack each builder leaves.
#include "Common/Behaviors/AI/BehaviorTreeRegistration.h"
#include "Common/Behaviors/AI/BossPatterns.h"
#include "Common/Behaviors/AI/TreeBuilding.h"
#include "KivGameplay/Common/Behavior/BehaviorTree.h"
#include "KivGameplay/Common/Behavior/BehaviorTreeBuilder.h"
#include "KivGameplay/Common/Behavior/CompositeNodes.h"
#include "KivGameplay/Common/Behavior/DecoratorNodes.h"
#include "Testing/Scenarios/TreePrinter.h"
#include "Testing/SourceTree.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <map>
#include <optional>
#include <utility>
#include <string>
#include <vector>

namespace Kiv::Solvane {
namespace {

using namespace Kiv::Gameplay;

// Builds behavior trees, prints them as indented text and compares the text with sections of a
// golden file or with an outline written in the test. Whole trees are built by name through the
// global registry or by calling a table row's builder directly, and the two ways must agree. The
// shared blocks are added under a root the test opens itself. After a builder has run, the stack
// depth must be 1, meaning that everything but the root was closed again.
const std::vector<std::string>& knownNames()
{
    // The printer receives this list with every tree. Event_Low, which is in it, appears as text
    // in the attack band test, while the variable 0x1234, which has no entry, appears as hex.
    static const std::vector<std::string> names = {
        "Buff_Daggers_Vanished", "Buff_Engaged", "Buff_Marker_DoNotTarget", "Buff_Vonnel",
        "GC_DualSword_Rebooting", "Buff_LockMovement", "Buff_Phase2_TWFight", "Buff_Boss_Morthane_P1",
        "Buff_Boss_Morthane_P3", "Buff_SpiritualAttunement_Fire", "Buff_SpiritualAttunement_Zhelk",
        "Buff_SpiritualAttunement_Astral", "Buff_SpiritualAttunement_Water", "Buff_SpiritualAttunement_Ninja",
        "Buff_DontDash_Marker", "Boss_Morthane_Phase2_Transition", "Buff_Wait", "Buff_Phase", "Event_Low",
    };
    return names;
}

// Bypasses the registry and reads the table itself. An unknown name gives null, so callers assert
// the result before calling it.
BehaviorTreeRegistry::BuildFn builderOf(const char* name)
{
    const BehaviorTreeRow* rows = behaviorTreeTable();
    for (uint32_t i = 0; i < kBehaviorTreeCount; ++i)
        if (std::strcmp(rows[i].mpName, name) == 0)
            return rows[i].mBuilder;
    return nullptr;
}

std::string outlineOf(const char* treeName)
{
    // The registry is global, so it is emptied before registering and again after the build. No
    // test then depends on what an earlier one left behind, and the printed tree has to stand
    // without the registry.
    BehaviorTreeRegistry::clear();
    registerBehaviorTrees();
    BehaviorTree tree;
    BehaviorTreeRegistry::build(&tree, treeName, "Ignored_Config");
    BehaviorTreeRegistry::clear();
    return Kiv::Testing::printTreeOutline(tree.mpRoot, knownNames());
}

// The golden file's sections by their heading.
std::map<std::string, std::string> goldenSections()
{
    // A whole tree is filed under its plain name and an approach block under "approach " plus the
    // row name, so Boss_Morthane has two separate sections.
    return Kiv::Testing::readOutlineSections(Kiv::Testing::sourcePath("Common/Tests/AiTreeOutlines.golden"));
}

// Every name here needs both a row in the behavior tree table and a section in the golden file,
// since the loops below look it up in each.
const char* const kTrees[] = {"TS_Daggers", "TS_Shuriken", "SuperSoldier", "TS_Sword", "TS_Spear", "RabidRat",
                              "FeralRat", "Nibbots", "GC_DualSword", "GV_Axe", "GV_Crossbow", "GV_Mace",
                              "GV_Polearm", "SimpleMover_Whirlwind", "SimpleMover_Chaser", "Boss_Morthane"};

TEST(AiTreeOutlineTest, EachTreeBuiltByNameEqualsItsOutline)
{
    const std::map<std::string, std::string> golden = goldenSections();
    for (const char* name : kTrees) {
        auto found = golden.find(name);
        ASSERT_NE(found, golden.end()) << name;
        EXPECT_EQ(outlineOf(name), found->second) << name;
    }
}

TEST(AiTreeOutlineTest, TheApproachBlockFollowsEachBossRow)
{
    const std::map<std::string, std::string> golden = goldenSections();
    const std::pair<const char*, const BossApproachParams*> rows[] = {
        {"Boss_Morthane", &kMorthaneApproach}, {"Boss_Tazlo", &kTazloApproach},
        {"Boss_Wendolvast", &kWendolvastApproach}, {"Boss_Zorva", &kZorvaApproach},
        {"Ruzz_Default", &kRuzzApproach},
    };
    for (const auto& [name, row] : rows) {
        BehaviorTree tree;
        BehaviorTreeBuilder builder(&tree);
        // The approach block needs an open parent to attach to. This Sequence provides it, and is
        // therefore part of each expected outline.
        TreeBuilding::root<SequenceNode>(builder);
        addBossApproachBlock(builder, *row);
        EXPECT_EQ(builder.depth(), 1u) << name;
        auto found = golden.find(std::string("approach ") + name);
        ASSERT_NE(found, golden.end()) << name;
        EXPECT_EQ(Kiv::Testing::printTreeOutline(tree.mpRoot, knownNames()), found->second) << name;
    }
}

TEST(AiTreeOutlineTest, NibbotsIsASequenceOfTwoSucceeders)
{
    BehaviorTreeRegistry::clear();
    registerBehaviorTrees();
    BehaviorTree tree;
    ASSERT_TRUE(BehaviorTreeRegistry::build(&tree, "Nibbots", nullptr));
    BehaviorTreeRegistry::clear();
    // Casting a null root also yields null, so this assertion covers a missing root before the
    // next line dereferences it.
    ASSERT_NE(dynamic_cast<SequenceNode*>(tree.mpRoot), nullptr);
    ASSERT_EQ(tree.mpRoot->childCount(), 2u);
    for (BehaviorTreeNode* child = tree.mpRoot->firstChild(); child; child = child->nextSibling())
        EXPECT_NE(dynamic_cast<SucceederNode*>(child), nullptr);
}

TEST(AiTreeOutlineTest, TheConfigNameChangesNothing)
{
    for (const char* name : kTrees) {
        BehaviorTreeRegistry::BuildFn build = builderOf(name);
        ASSERT_NE(build, nullptr) << name;
        BehaviorTree plain;
        BehaviorTreeBuilder plainBuilder(&plain);
        // Null is passed here, whereas outlineOf passes "Ignored_Config". Equal outlines show that
        // neither the config nor the route through the registry affects the tree.
        build(plainBuilder, nullptr);
        EXPECT_EQ(Kiv::Testing::printTreeOutline(plain.mpRoot, knownNames()), outlineOf(name)) << name;
    }
}

TEST(AiTreeOutlineTest, AttackBandAndHealthEventPatterns)
{
    // Band_A is listed twice on purpose: duplicates must stay separate children of the
    // RandomSelector and not be merged.
    static const char* const kAbilities[] = {"Band_A", "Band_B", "Band_A"};
    BehaviorTree tree;
    BehaviorTreeBuilder builder(&tree);
    TreeBuilding::root<SelectorNode>(builder);
    // A minimum distance becomes an inverted search. With 4 and 9, a target at 6 is not found
    // within 4, so the Inverter succeeds, and is then found within 9. A target at 3 fails at the
    // Inverter.
    addAttackBand(builder, 4.0f, 9.0f, AttackBandAbilities{kAbilities, 3});
    // Without a minimum the Inverter is left out entirely. The count of 1 limits the band to the
    // first array entry.
    addAttackBand(builder, std::nullopt, 4.0f, AttackBandAbilities{kAbilities, 1});
    // The variable makes the event fire once: the Sequence passes the comparison while it is 0,
    // sends Event_Low and then sets it to 1, so a later run stops at the comparison. The first two
    // numbers are the cooldown range, and the third is the health limit.
    addHealthEventPattern(builder, {0.5f, 1.0f, "Buff_Wait", "Buff_Phase", 0.5f, 0x1234u, "Event_Low"});
    EXPECT_EQ(builder.depth(), 1u);
    EXPECT_EQ(Kiv::Testing::printTreeOutline(tree.mpRoot, knownNames()),
              "Selector\n"
              "  Sequence\n"
              "    Inverter\n"
              "      FindTarget enemies(1,0) visibility(1,0) max=4 excluded=Buff_Marker_DoNotTarget\n"
              "    FindTarget enemies(1,0) visibility(1,0) max=9 excluded=Buff_Marker_DoNotTarget\n"
              "    PickPointNearTarget navmesh=0\n"
              "    RandomSelector\n"
              "      UseAbilityOnTarget Band_A checked\n"
              "      UseAbilityOnTarget Band_B checked\n"
              "      UseAbilityOnTarget Band_A checked\n"
              "  Sequence\n"
              "    FindTarget enemies(1,0) visibility(1,0) max=4 excluded=Buff_Marker_DoNotTarget\n"
              "    PickPointNearTarget navmesh=0\n"
              "    RandomSelector\n"
              "      UseAbilityOnTarget Band_A checked\n"
              "  Succeeder\n"
              "    Cooldown mode 0 0.5-1\n"
              "      Selector\n"
              "        Sequence\n"
              "          Inverter\n"
              "            TargetSelf buff=Buff_Wait\n"
              "          TargetSelf buff=Buff_Phase\n"
              "          TargetSelf health<=0.5\n"
              "          Compare 0 == var(0x00001234)\n"
              "          SendLevelEvent Event_Low\n"
              "          SetVariable 0x00001234 := 1\n");
}

TEST(AiTreeOutlineTest, EveryBuilderLeavesOnlyTheRootOnTheStack)
{
    for (const char* name : kTrees) {
        BehaviorTreeRegistry::BuildFn build = builderOf(name);
        ASSERT_NE(build, nullptr) << name;
        BehaviorTree tree;
        BehaviorTreeBuilder builder(&tree);
        build(builder, nullptr);
        // A depth above 1 would mean that a builder left a composite or decorator open, so nodes
        // added afterwards would land inside it instead of under the root.
        EXPECT_EQ(builder.depth(), 1u) << name;
        EXPECT_NE(tree.mpRoot, nullptr) << name;
    }
}

} // namespace
} // namespace Kiv::Solvane
