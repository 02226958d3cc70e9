// The chapter controller's start and wait: the build gate, where a loaded
// chapter resumes by its room state, the wait for rejoining heroes, the
// catch-up values of the local hero and the enemies' hidden armour count.
#include "Common/Behaviors/DefinitionThunks.h"
#include "Common/Behaviors/HeroCoreBuffs.h"
#include "Common/Behaviors/LevelLogic/LevelLogic_RogueChapterController.h"
#include "Common/Behaviors/LevelLogic/LevelLogic_RogueChapterSetup.h"
#include "Common/Behaviors/LevelLogic/LevelLogic_RogueResetRunData.h"
#include "Common/Components/CPlayerInfo.h"
#include "Common/Components/CSolvaneTagManager.h"
#include "Common/Actions/HudActions.h"
#include "Common/Helpers/PlayerSlots.h"
#include "Common/Helpers/PlayerStats.h"
#include "Common/Helpers/RogueHelpers.h"
#include "Common/Models/ProgressionStore.h"
#include "Common/Statics/GameStatics.h"
#include "Common/Statics/LevelVariableKeys.h"
#include "Common/Tests/RogueFlowWorld.h"
#include "Common/Tests/SwitchListener.h"
#include "Testing/Scenarios/BuffDescriptors.h"

#include "KivBase/Components/ComponentPool.h"
#include "KivBase/Events/EventBus.h"
#include "KivBase/Math/Random.h"
#include "KivGameplay/Common/Actions/ActionActorDie.h"
#include "KivGameplay/Common/Actions/ActionSwitchGameMode.h"
#include "KivGameplay/Common/Actions/ActorLifecycleEvents.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/CBuffSet.h"
#include "KivGameplay/Common/Components/CLevelLogic.h"
#include "KivGameplay/Common/Session/ActorHelpers.h"
#include "KivGameplay/Common/World/Definitions.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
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
        mFlow.world().setModeFlag(GameModeCompanion::kChapterCompletion, true);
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
    mFlow.world().setModeFlag(GameModeCompanion::kChapterCompletion, false);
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


// ------------------------------------------------ run-start bookkeeping

int gRoll = 0;
int fixedRoll() { return gRoll; }

// A ready hero's power categories: a fresh start gives the two fixed ones
// and the two ring neighbours of the roll, plus the equipped artifacts'
// (a category given twice raises its tag twice); a hero that already
// holds four keeps its statistics and only gets its tags back.
TEST(ChapterControllerRun, PowerCategoriesOfAReadyHero)
{
    HeroCore::linkDefinitions();
    struct Case {
        const char* what;
        int roll;
        bool lifetime; // carries Zevrakin's lifetime buff
        bool manhole; // carries the water artifact
        std::vector<uint32_t> before; // statistics held beforehand
        std::vector<uint32_t> after; // statistics at 1.0 afterwards
        std::vector<std::pair<int32_t, int32_t>> tags; // tag, count
    };
    const Case cases[] = {
        {"roll 4", 4, true, false, {}, {255, 256, 328, 254}, {{46, 1}, {20, 1}, {56, 1}, {7, 1}, {13, 0}}},
        {"roll 0", 0, true, false, {}, {255, 256, 252, 254}, {{46, 1}, {20, 1}, {13, 1}, {7, 1}, {56, 0}}},
        // The ring and the flow's count for the artifact, and the count the
        // equipped artifact holds itself.
        {"ring and artifact both give water", 4, true, true, {}, {255, 256, 328, 254}, {{7, 3}}},
        {"four held are kept", 4, true, false, {251, 254, 252, 253}, {251, 254, 252, 253},
         {{2, 1}, {7, 1}, {13, 1}, {32, 1}, {46, 0}}},
        {"three held start again", 0, false, false, {251, 254, 252}, {}, {{2, 0}, {7, 0}, {13, 0}}},
    };
    const Kiv::Gameplay::BuffDescriptor zevrakin{"Buff_Zevrakin_LifetimeBuff", 0, 1, 0, 1, {}, 0};
    const Kiv::Gameplay::BuffDescriptor manhole{"Buff_PermaUpgrade_Artifact_001_ManholeCover", 0, 1, 0, 1, {}, 0};
    const uint32_t categories[] = {251, 252, 253, 254, 255, 256, 328};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RogueFlowWorld flow("Sewers", 1);
        ASSERT_TRUE(flow.ready());
        flow.world().setModeFlag(GameModeCompanion::kChapterCompletion, true);
        flow.at({RogueFlowWorld::room(0, 2), RogueFlowWorld::room(5, 3)}, 1);
        CPlayerInfo* info = nullptr;
        CActor* actor = flow.world().addPlayer(&info);
        ASSERT_NE(info, nullptr);
        Kiv::Gameplay::changeWorldFlags(actor, 0x1 | 0x20 | 0x20000, true);
        Kiv::Gameplay::createComponent(actor, CSolvaneTagManager::sTypeIndex);
        flow.world().addBuff(actor, kVonnel, 1);
        if (c.lifetime)
            flow.world().addBuff(actor, zevrakin, 1);
        if (c.manhole)
            flow.world().addBuff(actor, manhole, 1);
        for (uint32_t statistic : c.before)
            info->mRunStats.setValue(statistic, 0, 1.0f);
        gRoll = c.roll;
        Kiv::Base::setRandomSource(&fixedRoll);
        flow.instantiate("Rogue_ChapterController");
        Kiv::Base::setRandomSource(nullptr);
        Kiv::Base::gGameEventBus.publish(Kiv::Gameplay::ActorLifecycle::kOnHeroReady, actor);
        for (float t = 0.0f; t < 0.2f; t += 0.05f)
            flow.frame(0.05f);
        for (uint32_t statistic : categories) {
            const bool held = std::find(c.after.begin(), c.after.end(), statistic) != c.after.end();
            EXPECT_EQ(info->mRunStats.getValue(statistic, 0), held ? 1.0f : 0.0f) << statistic;
        }
        const CSolvaneTagManager* tags = CSolvaneTagManager::findOn(actor);
        ASSERT_NE(tags, nullptr);
        for (const auto& [tag, count] : c.tags)
            EXPECT_EQ(tags->count(tag), count) << "tag " << tag;
    }
}

// Crates credit every hero, dead ones too, with the crate's own count and
// the count of any crate.
TEST_F(ChapterControllerTest, CratesAreCountedForEveryHero)
{
    ASSERT_TRUE(mFlow.ready());
    CActor* living = hero();
    CActor* dead = hero();
    ASSERT_NE(dead, nullptr);
    Kiv::Gameplay::changeWorldFlags(dead, 0x800, true);
    savedRun(3);
    mFlow.instantiate("Rogue_ChapterController");
    run(0.1f);
    mFlow.raiseOnAll(CC::RogueEvent_CrateDestroyed);
    mFlow.raiseOnAll(CC::RogueEvent_LargeCrateDestroyed);
    mFlow.raiseOnAll(CC::RogueEvent_LargeCrateDestroyed);
    run(0.1f);
    for (CActor* actor : {living, dead}) {
        const CPlayerInfo* info = PlayerInfo::find(actor);
        ASSERT_NE(info, nullptr);
        const float small = info->mRunStats.getValue(196, 0) + info->mLifetimeStats.getValue(196, 0);
        const float large = info->mRunStats.getValue(197, 0) + info->mLifetimeStats.getValue(197, 0);
        const float any = info->mRunStats.getValue(198, 0) + info->mLifetimeStats.getValue(198, 0);
        EXPECT_EQ(small, 1.0f);
        EXPECT_EQ(large, 2.0f);
        EXPECT_EQ(any, 3.0f);
    }
}

// ------------------------------------------------- completion and defeat

using Testing::SwitchListener;

// A saved run of the chapter and revision in its second room (of the type),
// with one hero; the set-up keeps its plan. Answers the hero's player
// information (null when the hero could not be made).
CPlayerInfo* savedBossRoomWithHero(RogueFlowWorld& flow, int32_t kind, int32_t roomType)
{
    flow.world().setModeFlag(GameModeCompanion::kChapterCompletion, true);
    flow.at({RogueFlowWorld::room(0, 2), RogueFlowWorld::room(5, roomType)}, 1);
    CPlayerInfo* info = nullptr;
    CActor* actor = flow.world().addPlayer(&info);
    if (!info)
        return nullptr;
    Kiv::Gameplay::changeWorldFlags(actor, 0x1 | 0x20 | 0x20000, true);
    flow.world().addBuff(actor, kVonnel, 1);
    flow.world().setModeI32(GameModeLayout::kSaveCompatibility, 5);
    flow.world().setLevelInt(RogueVar_CurrentGeneratedChapter, kind);
    flow.world().setLevelInt(RogueVar_GeneratedRunRevision, 5);
    flow.world().setLevelInt(RogueVar_CurrentChapter, kind);
    flow.world().setLevelInt(kRogueVar_RoomState, 3);
    return info;
}

// A completed chapter leads to the next one (or the Junkyard after its
// portal), counts a clear of the completed chapter for every hero and
// starts the index again; the last chapter ends the run instead of
// switching.
TEST(ChapterControllerRun, ACompletedChapterLeadsToTheNext)
{
    HeroCore::linkDefinitions();
    struct Case {
        const char* what;
        int32_t kind;
        int32_t portalType;
        int32_t nextChapter;
        const char* mode; // null: no switch
    };
    const Case cases[] = {
        {"Sewers", 1, -1, 2, "*GameMode_Rogue_Docks*"},
        {"Streets", 3, -1, 5, "*GameMode_Rogue_Rooftops*"},
        {"Streets by the Junkyard portal", 3, 16, 4, "*GameMode_Rogue_Junkyard*"},
        {"Junkyard", 4, -1, 5, "*GameMode_Rogue_Rooftops*"},
        {"Rooftops", 5, -1, 0, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RogueFlowWorld flow("Sewers", c.kind);
        ASSERT_TRUE(flow.ready());
        CPlayerInfo* info = savedBossRoomWithHero(flow, c.kind, 6);
        ASSERT_NE(info, nullptr);
        if (c.portalType >= 0)
            flow.world().setLevelInt(kScriptVar_Transitions_PortalType, c.portalType);
        ProgressionStore::captureLevelState();
        Kiv::Gameplay::WeakHandle controller = flow.instantiate("Rogue_ChapterController");
        for (float t = 0.0f; t < 0.2f; t += 0.05f)
            flow.frame(0.05f);
        SwitchListener switches;
        flow.raiseOnAll(CC::kChapterCompleteEvent);
        for (float t = 0.0f; t < 0.8f; t += 0.05f)
            flow.frame(0.05f);
        EXPECT_EQ(flow.levelInt(RogueVar_CurrentChapter, -9), c.nextChapter);
        // The last chapter's success ends the run: its index goes to -1.
        EXPECT_EQ(flow.levelInt(kRogueVar_CurrentRoomSequenceIndex, -9), c.mode ? 0 : -1);
        EXPECT_EQ(info->mRunStats.getValue(11, static_cast<uint32_t>(c.kind)), 1.0f);
        if (c.mode) {
            ASSERT_EQ(switches.mModes.size(), 1u);
            EXPECT_EQ(switches.mModes[0], c.mode);
        } else {
            EXPECT_TRUE(switches.mModes.empty());
        }
        EXPECT_EQ(controller.resolve(), nullptr);
    }
}

// A wipe: a closed boss room answers with its boss's line and counts the
// boss's win; anywhere else the general line follows. The reset comes 1 s
// (boss room) or 3 s (elsewhere) after the line, and ends the controller.
TEST(ChapterControllerRun, APartyWipeEndsTheChapter)
{
    HeroCore::linkDefinitions();
    struct Case {
        const char* what;
        int32_t kind;
        int32_t roomType;
        int32_t canOpen;
        bool bossWin; // "BossDeaths" counted under the Docks' boss
        float gone; // seconds after the line until the controller ends
    };
    const Case cases[] = {
        {"Docks boss room, portal closed", 2, 6, 0, true, 1.0f},
        {"combat room, portal flag 0", 2, 3, 0, false, 3.0f},
        {"combat room, portal open", 2, 3, 1, false, 3.0f},
    };
    const uint32_t zorva = Kiv::Base::hashFnv1a("*Boss_Zorva*");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RogueFlowWorld flow("Docks", c.kind);
        ASSERT_TRUE(flow.ready());
        CPlayerInfo* info = savedBossRoomWithHero(flow, c.kind, c.roomType);
        ASSERT_NE(info, nullptr);
        ProgressionStore::captureLevelState();
        PlayerProgression::setFlag(3);
        PlayerProgression::clearFlag(34);
        Kiv::Gameplay::WeakHandle controller = flow.instantiate("Rogue_ChapterController");
        for (float t = 0.0f; t < 0.2f; t += 0.05f)
            flow.frame(0.05f);
        // The controller's start opened the portal; the boss room closes it.
        flow.world().setLevelInt(kRogueVar_BossRoom_CanOpenExitPortal, c.canOpen);
        flow.raiseOnAll(CC::LevelEvent_AllVonnelsDowned);
        // 1 s before the line is asked; without a line the reset waits
        // from there.
        const int frames = static_cast<int>(std::lround((1.0f + c.gone) / 0.05f));
        for (int i = 0; i < frames - 2; ++i)
            flow.frame(0.05f);
        EXPECT_NE(controller.resolve(), nullptr);
        const float wins = info->mRunStats.getValue(9, zorva) + info->mLifetimeStats.getValue(9, zorva);
        EXPECT_EQ(wins, c.bossWin ? 1.0f : 0.0f);
        EXPECT_EQ(PlayerProgression::testFlag(3), !c.bossWin);
        EXPECT_EQ(PlayerProgression::testFlag(34), c.bossWin);
        for (int i = 0; i < 4; ++i)
            flow.frame(0.05f);
        EXPECT_EQ(controller.resolve(), nullptr);
        EXPECT_TRUE(PlayerProgression::testFlag(17));
        PlayerProgression::clearFlag(17);
        PlayerProgression::clearFlag(34);
    }
}


// ----------------------------------------------- portal lines, shop radar

// The portal lines leave their story flags even without a line; the radar
// flag follows the radar's event and the closing of its element; closing
// element 29 raises the radar only while local player 0's hero has an
// artifact it has not seen.
TEST_F(ChapterControllerTest, PortalFlagsAndTheShopRadar)
{
    ASSERT_TRUE(mFlow.ready());
    CActor* first = hero();
    ASSERT_NE(first, nullptr);
    Kiv::Gameplay::ActorHelpers::setLocalPlayerActor(first, 0, 0);
    savedRun(3);
    for (uint32_t bit : {18u, 19u, 38u})
        PlayerProgression::clearFlag(bit);
    mFlow.instantiate("Rogue_ChapterController");
    run(0.1f);

    mFlow.raiseOnAll(0xcb8200eb);
    run(0.05f);
    EXPECT_TRUE(PlayerProgression::testFlag(18));
    EXPECT_FALSE(PlayerProgression::testFlag(19));
    mFlow.raiseOnAll(0x9f660b2d);
    run(0.05f);
    EXPECT_TRUE(PlayerProgression::testFlag(19));

    mFlow.raiseOnAll(CC::RogueEvent_ShowShopRadar);
    run(0.05f);
    EXPECT_TRUE(PlayerProgression::testFlag(38));
    Kiv::Base::gGameEventBus.publish(kOnCloseHUDElement, uint32_t(25), first);
    run(0.05f);
    EXPECT_FALSE(PlayerProgression::testFlag(38));

    // Every artifact seen: nothing.
    CPlayerInfo* info = PlayerInfo::find(first);
    ASSERT_NE(info, nullptr);
    info->mLifetimeStats.setValue(265, Kiv::Base::hashFnv1a("Artifact_A"), 1.0f);
    Kiv::Base::gGameEventBus.publish(kOnCloseHUDElement, uint32_t(29), first);
    run(0.05f);
    EXPECT_FALSE(PlayerProgression::testFlag(38));
    // One not yet seen: the radar comes on.
    info->mLifetimeStats.setValue(265, Kiv::Base::hashFnv1a("Artifact_B"), 0.0f);
    Kiv::Base::gGameEventBus.publish(kOnCloseHUDElement, uint32_t(29), first);
    run(0.05f);
    EXPECT_TRUE(PlayerProgression::testFlag(38));
    for (uint32_t bit : {18u, 19u, 38u})
        PlayerProgression::clearFlag(bit);
}


// A hero's death adds one to the run's deaths; another actor's
// death changes nothing.
TEST_F(ChapterControllerTest, OnlyHeroDeathsAreCounted)
{
    ASSERT_TRUE(mFlow.ready());
    CActor* first = hero();
    ASSERT_NE(first, nullptr);
    auto* enemy = Kiv::Gameplay::componentAs<CActor>(Kiv::Gameplay::spawnComponent(CActor::sTypeIndex, nullptr));
    ASSERT_NE(enemy, nullptr);
    savedRun(3);
    mFlow.instantiate("Rogue_ChapterController");
    run(0.1f);
    mFlow.world().setLevelInt(RogueVar_TotalPlayerDeaths, 4);
    const auto die = [](CActor* actor) {
        Kiv::Gameplay::ActionActorDie(Kiv::Gameplay::ActorReference(actor), Kiv::Gameplay::ActorReference(), 0,
                                      Kiv::Math::Vector3{}, 0.0f)
            .execute(true);
    };
    die(enemy);
    run(0.05f);
    EXPECT_EQ(mFlow.levelInt(RogueVar_TotalPlayerDeaths, -1), 4);
    die(first);
    run(0.05f);
    EXPECT_EQ(mFlow.levelInt(RogueVar_TotalPlayerDeaths, -1), 5);
}

} // namespace
} // namespace Kiv::Solvane
