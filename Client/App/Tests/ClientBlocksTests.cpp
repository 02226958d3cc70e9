#include "Client/App/ClientBlocks.h"
#include "Common/Behaviors/GameBlocks.h"
#include "KivBase/Arena/LinearArena.h"
#include "KivGameplay/Common/Blocks/BlockRegistries.h"
#include "KivGameplay/Common/Session/ScratchArena.h"
#include "KivGameplay/Common/World/BuildingBlockRegistry.h"

#include <gtest/gtest.h>

using namespace Kiv::Solvane;

namespace {

class ClientBlocksTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        clear();
        Kiv::Gameplay::ScratchArena::open(&mScope, &mArena);
    }
    void TearDown() override
    {
        Kiv::Gameplay::ScratchArena::close(&mScope);
        mArena.reset(false);
        clear();
    }
    static void clear()
    {
        Kiv::Gameplay::clearBuildingBlockFactories();
        Kiv::Gameplay::LevelLogicBlockRegistry::clear();
    }

    Kiv::Base::LinearArena mArena{&Kiv::Base::LinearArena::growHeap, 4000};
    Kiv::Gameplay::ScratchArena mScope{};
};

template <class Block>
bool createsOne(uint32_t hash)
{
    Kiv::Gameplay::BuildingBlockList list = Kiv::Gameplay::createBuildingBlocks(hash, nullptr);
    return list.mCount == 1 && dynamic_cast<Block*>(list.mpFirst) != nullptr;
}

template <class Block>
bool createsLevelBlock(uint32_t hash)
{
    return dynamic_cast<Block*>(Kiv::Gameplay::LevelLogicBlockRegistry::create(hash, "", nullptr)) != nullptr;
}

} // namespace

TEST_F(ClientBlocksTest, RegistersTheEightBlocksOnce)
{
    EXPECT_EQ(Kiv::Gameplay::createBuildingBlocks(BB_ShowHUDElement::kHash, nullptr).mCount, 0u);
    registerClientBlocks();
    EXPECT_TRUE(createsOne<BB_ShowHUDElement>(Kiv::Base::hashFnv1a("BB_ShowHUDElement")));
    EXPECT_TRUE(createsOne<BB_HideHUDElement>(Kiv::Base::hashFnv1a("BB_HideHUDElement")));
    EXPECT_TRUE(createsLevelBlock<LB_ShowHUDElement>(Kiv::Base::hashFnv1a("LB_ShowHUDElement")));
    EXPECT_TRUE(createsLevelBlock<LB_HideHUDElement>(Kiv::Base::hashFnv1a("LB_HideHUDElement")));
    EXPECT_TRUE(createsLevelBlock<LB_JoystickDemo>(Kiv::Base::hashFnv1a("LB_JoystickDemo")));
    EXPECT_TRUE(createsLevelBlock<LB_NotifyIdList>(0xdf241f67));
    EXPECT_TRUE(createsLevelBlock<LB_NotifySignal>(0xb1fc1ec2));
    EXPECT_TRUE(createsLevelBlock<LB_NotifyFlag>(0x06d059f3));

    // The next session registers them again into emptied registries.
    clear();
    registerClientBlocks();
    EXPECT_TRUE(createsOne<BB_ShowHUDElement>(BB_ShowHUDElement::kHash));
}
