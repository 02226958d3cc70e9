// The chapter controller's start and wait: the build gate, where a loaded
// chapter resumes by its room state, the wait for rejoining heroes, the
// catch-up values of the local hero and the enemies' hidden armour count.
#include "Common/Behaviors/DefinitionThunks.h"
#include "Common/Behaviors/HeroCoreBuffs.h"
#include "Common/Behaviors/LevelLogic/LevelLogic_RogueChapterController.h"
#include "Common/Behaviors/LevelLogic/LevelLogic_RogueChapterSetup.h"
#include "Common/Behaviors/LevelLogic/LevelLogic_RogueResetRunData.h"
#include "Common/Components/CPlayerInfo.h"
#include "Common/Helpers/PlayerSlots.h"
#include "Common/Helpers/RogueHelpers.h"
#include "Common/Models/ProgressionStore.h"
#include "Common/Statics/GameStatics.h"
#include "Common/Statics/LevelVariableKeys.h"
#include "Common/Tests/RogueFlowWorld.h"
#include "Testing/Scenarios/BuffDescriptors.h"

#include "KivBase/Components/ComponentPool.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/CBuffSet.h"
#include "KivGameplay/Common/Components/CLevelLogic.h"
#include "KivGameplay/Common/Session/ActorHelpers.h"
#include "KivGameplay/Common/World/Definitions.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace Kiv::Solvane {
namespace {

using Kiv::Gameplay::CActor;
using Testing::RogueFlowWorld;
namespace CC = ChapterController;

const Kiv::Gameplay::BuffDescriptor kVonnel{"Buff_Vonnel", 0, 1, 0, 1, {}, 0};

TEST(ChapterController, RegisteredUnderItsId)
{
    EXPECT_EQ(CC::kDefinitionId, Kiv::Base::hashFnv1a("Rogue_ChapterController"));
    EXPECT_STREQ(levelLogicDefinitionName(CC::kDefinitionId), "Rogue_ChapterController");
}

TEST(ChapterController, HiddenArmourStacksByLivingAndDeadHeroes)
{
    const struct {
        int32_t living;
        int32_t dead;
        int32_t stacks;
    } cases[] = {{1, 0, 0}, {1, 1, 15}, {4, 0, 180}, {3, 1, 135}, {2, 0, 60}, {0, 0, 0}, {0, 2, 30}};
    for (const auto& c : cases)
        EXPECT_EQ(CC::hiddenArmorStacksFor(c.living, c.dead), c.stacks) << c.living << " " << c.dead;
}

class ChapterControllerTest : public ::testing::Test {
protected:
    ChapterControllerTest() : mFlow("Sewers", 1)
    {
        HeroCore::linkDefinitions();
        Kiv::Gameplay::foldBuffDefinitions();
        mFlow.world().setModeByte(GameModeLayout::kChapterCompletion, 1);
        mFlow.world().setModeI32(GameModeLayout::kSaveCompatibility, 5);
        mFlow.at({RogueFlowWorld::room(0, 2), RogueFlowWorld::room(5, 3), RogueFlowWorld::room(7, 3)}, 1);
    }
    ~ChapterControllerTest() override
    {
        PlayerSlots::assign(nullptr, 0);
        Kiv::Gameplay::ActorHelpers::setLocalPlayerActor(nullptr, 0, 0);
    }
    CActor* hero()
    {
        CPlayerInfo* info = nullptr;
        CActor* actor = mFlow.world().addPlayer(&info);
        if (!actor)
            return nullptr;
        actor->mTeam = 1;
        Kiv::Gameplay::changeWorldFlags(actor, 0x1 | 0x20 | 0x20000, true);
        Kiv::Gameplay::createComponent(actor, Kiv::Gameplay::CBuffSet::sTypeIndex);
        mFlow.world().addBuff(actor, kVonnel, 1);
        PlayerSlots::assign(actor, 0);
        return actor;
    }
    // A saved run in progress: the sequence was made for this chapter and
    // revision, so the set-up keeps it.
    void savedRun(int32_t state)
    {
        mFlow.world().setLevelInt(RogueVar_CurrentChapter, 1);
        mFlow.world().setLevelInt(RogueVar_CurrentGeneratedChapter, 1);
        mFlow.world().setLevelInt(RogueVar_GeneratedRunRevision, 5);
        mFlow.world().setLevelInt(kRogueVar_RoomState, state);
        // The chapter's start applies the saved run again.
        ProgressionStore::captureLevelState();
    }
    void run(float seconds)
    {
        for (float t = 0.0f; t < seconds - 0.0005f; t += 0.05f)
            mFlow.frame(0.05f);
    }
    bool heard(const char* name) const
    {
        const std::vector<std::string> events = mFlow.events();
        return std::find(events.begin(), events.end(), name) != events.end();
    }

    RogueFlowWorld mFlow;
};

TEST_F(ChapterControllerTest, WithoutTheChapterFlagNothingIsBuilt)
{
    ASSERT_TRUE(mFlow.ready());
    mFlow.world().setModeByte(GameModeLayout::kChapterCompletion, 0);
    mFlow.world().setLevelInt(kRogueVar_CurrentRoomSequenceIndex, 2);
    Kiv::Gameplay::WeakHandle handle = mFlow.instantiate("Rogue_ChapterController");
    auto* logic = Kiv::Gameplay::componentAs<Kiv::Gameplay::CLevelLogic>(handle.resolve());
    ASSERT_NE(logic, nullptr);
    EXPECT_EQ(logic->callbackCount(), 0u);
    run(0.2f);
    EXPECT_EQ(mFlow.levelInt(kRogueVar_CurrentRoomSequenceIndex, -1), 2);
    EXPECT_EQ(mFlow.levelInt(kRogueVar_ChapterSetupDone, -1), -1);
}

TEST_F(ChapterControllerTest, AClearedRoomResumesAtItsClearCompletionOnly)
{
    ASSERT_TRUE(mFlow.ready());
    ASSERT_NE(hero(), nullptr);
    savedRun(2);
    mFlow.instantiate("Rogue_ChapterController");
    run(0.3f);
    EXPECT_EQ(mFlow.levelInt(kRogueVar_ChapterSetupDone, -1), 1);
    EXPECT_EQ(mFlow.levelInt(kRogueVar_WaitingForPlayers, -1), -1);
    EXPECT_TRUE(heard("ClearComplete"));
    EXPECT_FALSE(heard("InStart"));
}

TEST_F(ChapterControllerTest, ALaterStateRestartsTheRoomsEntry)
{
    ASSERT_TRUE(mFlow.ready());
    ASSERT_NE(hero(), nullptr);
    savedRun(5);
    mFlow.instantiate("Rogue_ChapterController");
    run(0.3f);
    EXPECT_TRUE(heard("InRequest"));
    EXPECT_FALSE(heard("ClearComplete"));
    EXPECT_EQ(mFlow.levelInt(kRogueVar_RoomState, -1), 5);
}

TEST_F(ChapterControllerTest, WithoutHeroesTheChapterWaits)
{
    ASSERT_TRUE(mFlow.ready());
    savedRun(2);
    PlayMenu::setDirectStart(1);
    mFlow.instantiate("Rogue_ChapterController");
    run(0.3f);
    PlayMenu::setDirectStart(0);
    EXPECT_EQ(mFlow.levelInt(kRogueVar_WaitingForPlayers, -1), 1);
    EXPECT_EQ(mFlow.levelInt(kRogueVar_ChapterSetupDone, -1), 0);
    EXPECT_FALSE(heard("ClearComplete"));
}

TEST_F(ChapterControllerTest, CatchUpFollowsTheLocalHerosOfferedPowers)
{
    ASSERT_TRUE(mFlow.ready());
    EXPECT_EQ(CC::localHeroCatchUp(), 0);
    EXPECT_EQ(CC::localHeroCatchUpLevel(), 0);
    CPlayerInfo* info = nullptr;
    CActor* actor = mFlow.world().addPlayer(&info);
    ASSERT_NE(info, nullptr);
    Kiv::Gameplay::ActorHelpers::setLocalPlayerActor(actor, 0, 0);
    info->mRunStats.setValue(CC::kStatPowerRewardsOffered, 0, 3.0f);
    EXPECT_EQ(CC::localHeroCatchUp(), 3);
    EXPECT_EQ(CC::localHeroCatchUpLevel(), 3); // ceil(2.4)
    info->mRunStats.setValue(CC::kStatPowerRewardsOffered, 0, 5.0f);
    EXPECT_EQ(CC::localHeroCatchUpLevel(), 4);
}

TEST_F(ChapterControllerTest, CountsLivingAndDeadHeroesEveryHalfSecond)
{
    ASSERT_TRUE(mFlow.ready());
    CActor* first = hero();
    CActor* second = hero();
    ASSERT_NE(second, nullptr);
    Kiv::Gameplay::changeWorldFlags(second, 0x800, true);
    // Exits open: the room's clear (which revives) is over.
    savedRun(3);
    mFlow.instantiate("Rogue_ChapterController");
    run(0.6f);
    EXPECT_EQ(mFlow.levelInt(kRogueVar_CurrentLivingPlayers, -1), 1);
    EXPECT_EQ(mFlow.levelInt(kRogueVar_CurrentDeadPlayers, -1), 1);
    EXPECT_EQ(CC::hiddenArmorStacks(), 15);
    Kiv::Gameplay::changeWorldFlags(first, 0x800, true);
    run(0.5f);
    EXPECT_EQ(mFlow.levelInt(kRogueVar_CurrentLivingPlayers, -1), 0);
    EXPECT_EQ(mFlow.levelInt(kRogueVar_CurrentDeadPlayers, -1), 2);
}

// The enemies' hidden armour follows the counts of the same tick: 60
// stacks for two living heroes, topped down to 15 when one of them falls,
// and cancelled once a single player is left in the chapter. Heroes and
// other actors without the enemy mark never get it.
TEST_F(ChapterControllerTest, HiddenArmourIsAppliedToEnemiesWithinHalfASecond)
{
    ASSERT_TRUE(mFlow.ready());
    ASSERT_TRUE(Kiv::Testing::loadBuffDescriptors(
        {{"Buff_Vonnel"}, {"Buff_EnemyActor"}, {"Buff_ActorScaling_HiddenArmor", 0, 1000}}));
    const Kiv::Gameplay::BuffDescriptor enemyMark{"Buff_EnemyActor", 0, 1, 0, 1, {}, 0};
    CActor* first = hero();
    ASSERT_NE(hero(), nullptr);
    auto spawnActor = [&](bool enemy) {
        auto* actor = Kiv::Gameplay::componentAs<CActor>(
            Kiv::Gameplay::spawnComponent(CActor::sTypeIndex, nullptr));
        if (!actor)
            return actor;
        // Bit 17 marks an actor every selection may see.
        Kiv::Gameplay::changeWorldFlags(actor, 0x20 | 0x20000, true);
        Kiv::Gameplay::createComponent(actor, Kiv::Gameplay::CBuffSet::sTypeIndex);
        if (enemy)
            mFlow.world().addBuff(actor, enemyMark, 1);
        return actor;
    };
    CActor* enemy = spawnActor(true);
    ASSERT_TRUE(Kiv::Gameplay::findBuffSet(enemy)->hasBuff(Kiv::Base::hashFnv1a("Buff_EnemyActor")));
    CActor* bystander = spawnActor(false);
    ASSERT_NE(bystander, nullptr);
    const uint32_t armour = Kiv::Base::hashFnv1a("Buff_ActorScaling_HiddenArmor");
    auto stacks = [&](CActor* actor) {
        const Kiv::Gameplay::CBuffSet* set = Kiv::Gameplay::findBuffSet(actor);
        return set ? static_cast<int32_t>(set->getStacks(armour)) : -1;
    };
    savedRun(3);
    mFlow.instantiate("Rogue_ChapterController");
    run(0.1f);
    // Two heroes became ready.
    mFlow.world().setLevelInt(RogueVar_CurrentPlayerCount, 2);
    run(0.5f);
    EXPECT_EQ(stacks(enemy), 60);
    EXPECT_EQ(stacks(first), 0);
    EXPECT_EQ(stacks(bystander), 0);
    Kiv::Gameplay::changeWorldFlags(first, 0x800, true);
    run(0.5f);
    EXPECT_EQ(stacks(enemy), 15);
    mFlow.world().setLevelInt(RogueVar_CurrentPlayerCount, 1);
    run(0.5f);
    EXPECT_EQ(stacks(enemy), 0);
}

} // namespace
} // namespace Kiv::Solvane
