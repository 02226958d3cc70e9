// The seven-condition builder shared with the final boss's level logic:
// seven records make seven "LB_If" blocks in their order, each running its
// own list; a record without a condition makes none.
#include "Common/Behaviors/LevelLogic/LevelLogic_RogueBoss_Morthane.h"
#include "Common/Behaviors/LevelLogic/RogueBlockSteps.h"
#include "Common/Behaviors/ValueConditions.h"
#include "Common/Statics/LevelVariableKeys.h"
#include "Common/Tests/RogueFlowWorld.h"

#include "KivGameplay/Common/Components/CLevelLogic.h"
#include "KivGameplay/Common/GameplayBehaviors/ConditionBehaviors.h"
#include "KivGameplay/Common/LevelLogic/LevelLogicCallbacks.h"
#include "KivGameplay/Common/Session/ScratchArena.h"

#include <gtest/gtest.h>

#include <array>

namespace Kiv::Solvane {
namespace {

namespace G = Kiv::Gameplay;
using namespace RogueSteps;

constexpr uint32_t kSum = 0x51a3e001;
constexpr uint32_t kGo = 0x51a3e002;

// Seven checks of one variable against 0..6; each true one adds 2^i.
void buildSeven(G::CLevelLogic* logic)
{
    G::ScratchArena scope;
    G::ScratchArena::open(&scope, &logic->mArena);
    auto* node = G::createCallback<G::LevelLogicCallback_Custom>(logic, kGo);
    std::array<G::IfParams, 7> records;
    for (int32_t i = 0; i < 7; ++i) {
        if (i == 3)
            continue; // no condition: no block
        records[size_t(i)].mpCondition = compareLevelInt(kRogueVar_RoomId, kCompareLess, i + 1);
        if (G::LevelLogicBlock* add = addLevelInt(kSum, 1 << i))
            records[size_t(i)].mThen.append(add);
    }
    if (node)
        LevelLogicList::appendIfBlocks7(node->mBlocks, records);
    G::ScratchArena::close(&scope);
}

TEST(BossLevelLogic, SevenRecordsMakeTheirIfBlocksInOrder)
{
    Testing::RogueFlowWorld flow;
    ASSERT_TRUE(flow.ready());
    Kiv::Gameplay::LevelLogicDefinitionRegistry::registerDefinition(0x51a3e000, &buildSeven);
    auto* logic = G::componentAs<G::CLevelLogic>(G::createComponent(flow.world().mpLevel, G::CLevelLogic::sTypeIndex));
    ASSERT_NE(logic, nullptr);
    logic->start(nullptr, 0x51a3e000);
    flow.world().setLevelInt(kRogueVar_RoomId, 4); // 4 < i + 1 for i = 4, 5, 6
    flow.world().setLevelInt(kSum, 0);
    flow.raiseOnAll(kGo);
    flow.frame(0.05f);
    EXPECT_EQ(flow.levelInt(kSum, -1), (1 << 4) | (1 << 5) | (1 << 6));
    EXPECT_EQ(BossEvents::kMorthaneGroup, Kiv::Base::hashFnv1a("Morthane"));
}

} // namespace
} // namespace Kiv::Solvane
