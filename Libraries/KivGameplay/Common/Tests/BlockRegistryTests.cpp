/*
 * Checks the static registries that find block factories and level-logic definitions by the hash
 * of their name. Their contents outlive a single test, so the tests clear a registry before or
 * after using it. Block factories are registered directly, while definitions are linked into a
 * static list at program start and can be built only after registerAll() has taken them over.
 */
#include "KivBase/Hash/Fnv1a.h"
#include "KivGameplay/Common/Blocks/BlockRegistries.h"
#include "KivGameplay/Common/Blocks/LevelLogicBlock.h"
#include "KivGameplay/Common/Blocks/ShotBlock.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace Kiv::Gameplay;
using Kiv::Base::hashFnv1a;

namespace {

// Stand-in blocks: the factories hand back fixed objects and note the record
// they were given.
LevelLogicBlock gLevelBlock;
ShotBlock gShotBlock;
// Keeps the address a factory was given, which shows that the registry passes the record on
// untouched.
const void* gLastParams = nullptr;

LevelLogicBlock* makeLevelBlock(const void* params)
{
    gLastParams = params;
    return &gLevelBlock;
}

ShotBlock* makeShotBlock(const void* params)
{
    gLastParams = params;
    return &gShotBlock;
}

// Filled in call order, so a test sees both which builders ran and in what sequence.
std::vector<std::string> gBuilt;

void buildAlpha(CLevelLogic*) { gBuilt.push_back("alpha"); }
void buildBeta(CLevelLogic*) { gBuilt.push_back("beta"); }

LevelLogicDefinitionLink gAlpha("RegistryTestAlpha", &buildAlpha);
LevelLogicDefinitionLink gBeta("RegistryTestBeta", &buildBeta);

} // namespace

TEST(BlockRegistries, CreateFindsTheFactoryByHashAndHandsTheRecordOn)
{
    LevelLogicBlockRegistry::clear();
    const uint32_t delay = hashFnv1a("LB_Delay");
    EXPECT_EQ(LevelLogicBlockRegistry::create(delay, "LB_Delay", nullptr), nullptr);
    LevelLogicBlockRegistry::registerFactory(delay, &makeLevelBlock);
    int record = 0;
    // The name passed here does not match the registered one, and the factory is still found: only
    // the hash selects it.
    EXPECT_EQ(LevelLogicBlockRegistry::create(delay, "ignored", &record), &gLevelBlock);
    EXPECT_EQ(gLastParams, &record);
    EXPECT_EQ(LevelLogicBlockRegistry::create(hashFnv1a("LB_Unknown"), "LB_Unknown", &record), nullptr);
    // A key whose probe wraps below slot 0 is still found.
    LevelLogicBlockRegistry::registerFactory(0, &makeLevelBlock);
    EXPECT_EQ(LevelLogicBlockRegistry::create(0, nullptr, nullptr), &gLevelBlock);
    LevelLogicBlockRegistry::clear();
    EXPECT_EQ(LevelLogicBlockRegistry::create(delay, "LB_Delay", nullptr), nullptr);
}

TEST(BlockRegistries, NineKeysGrowTheSlotsBeforeTheFifthAndTheNinthAndClearKeepsThem)
{
    // This suite alone registers shot blocks in this program.
    ASSERT_EQ(ShotBlockRegistry::slotCount(), 0u);
    // A lookup has to cope with a registry that has no slots yet. The check above needs that
    // untouched state, which clear() cannot bring back because it keeps the slots.
    EXPECT_EQ(ShotBlockRegistry::create(1, "SB_Any", nullptr), nullptr);
    std::vector<uint32_t> slotsAfter;
    for (uint32_t key = 1; key <= 9; ++key) {
        // The multiplier is odd, so the wrapped 32-bit products stay distinct. The result is the
        // entry's index, counted from 0.
        EXPECT_EQ(ShotBlockRegistry::registerFactory(key * 0x9e3779b1u, &makeShotBlock), key - 1);
        slotsAfter.push_back(ShotBlockRegistry::slotCount());
    }
    // The slots never get more than half full: 8 hold four entries, the fifth brings 16, and the
    // ninth brings 32.
    EXPECT_EQ(slotsAfter, (std::vector<uint32_t>{8, 8, 8, 8, 16, 16, 16, 16, 32}));
    for (uint32_t key = 1; key <= 9; ++key)
        EXPECT_EQ(ShotBlockRegistry::create(key * 0x9e3779b1u, nullptr, nullptr), &gShotBlock);

    ShotBlockRegistry::clear();
    EXPECT_EQ(ShotBlockRegistry::slotCount(), 32u);
    for (uint32_t key = 1; key <= 9; ++key)
        EXPECT_EQ(ShotBlockRegistry::create(key * 0x9e3779b1u, nullptr, nullptr), nullptr);
    // Indices start again at 0 after a clear, and the kept 32 slots need no new growth.
    EXPECT_EQ(ShotBlockRegistry::registerFactory(5, &makeShotBlock), 0u);
    EXPECT_EQ(ShotBlockRegistry::slotCount(), 32u);
    ShotBlockRegistry::clear();
}

TEST(BlockRegistries, DefinitionsRegisterFromTheStaticListAndBuildByHash)
{
    LevelLogicDefinitionRegistry::clear();
    gBuilt.clear();
    // The link exists already, but without registerAll() the hash is unknown and nothing is built.
    LevelLogicDefinitionRegistry::build(nullptr, hashFnv1a("RegistryTestAlpha"));
    EXPECT_TRUE(gBuilt.empty());

    LevelLogicDefinitionRegistry::registerAll();
    LevelLogicDefinitionRegistry::build(nullptr, hashFnv1a("RegistryTestBeta"));
    LevelLogicDefinitionRegistry::build(nullptr, hashFnv1a("RegistryTestAlpha"));
    // An unknown hash is passed over silently and leaves no entry in the result.
    LevelLogicDefinitionRegistry::build(nullptr, hashFnv1a("RegistryTestGamma"));
    EXPECT_EQ(gBuilt, (std::vector<std::string>{"beta", "alpha"}));

    // The nodes stay linked for the next session.
    bool listed = false;
    for (const DefinitionListNode* node = LevelLogicDefinitionRegistry::list(); node; node = node->mpNext)
        listed = listed || std::string(node->mpName) == "RegistryTestAlpha";
    EXPECT_TRUE(listed);
    LevelLogicDefinitionRegistry::clear();
    gBuilt.clear();
    // The node is still listed, but the cleared registry no longer finds it until it is registered
    // again.
    LevelLogicDefinitionRegistry::build(nullptr, hashFnv1a("RegistryTestAlpha"));
    EXPECT_TRUE(gBuilt.empty());
}
