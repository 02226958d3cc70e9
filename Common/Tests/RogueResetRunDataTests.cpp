// The run's reset: the variables and hero statistics a run leaves behind
// are cleared in one pass, the state is saved and the instance goes a
// second later; the run-start wrapper saves twice and clears the run's
// hard-mode wins; "RogueStats" hears room entries and changes nothing.
#include "Common/Behaviors/HeroCoreBuffs.h"
#include "Common/Behaviors/LevelLogic/LevelLogic_RogueResetRunData.h"
#include "Common/Components/CPlayerInfo.h"
#include "Common/Helpers/ChapterPlanPortals.h"
#include "Common/Helpers/PlayerSlots.h"
#include "Common/Helpers/RogueHelpers.h"
#include "Common/Models/ProgressionStore.h"
#include "Common/Statics/GameStatics.h"
#include "Common/Statics/LevelVariableKeys.h"
#include "Common/Tests/RogueFlowWorld.h"
#include "Common/Tests/SwitchListener.h"
#include "Common/Actions/HudActions.h"
#include "Testing/Scenarios/BuffDescriptors.h"

#include "KivBase/Events/EventBus.h"
#include "KivBase/Components/ComponentPool.h"
#include "KivGameplay/Common/Actions/ActionSwitchGameMode.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/CBuffSet.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/World/Definitions.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace Kiv::Solvane {
namespace {

using Kiv::Gameplay::CActor;
using Testing::RogueFlowWorld;

const Kiv::Gameplay::BuffDescriptor kVonnel{"Buff_Vonnel", 0, 1, 0, 1, {}, 0};

struct Saves {
    Saves() { Kiv::Base::gGameEventBus.subscribe(this, ProgressionStore::kSaveGameState, &on); }
    ~Saves() { Kiv::Base::gGameEventBus.unsubscribeAll(this); }
    Saves(const Saves&) = delete;
    Saves& operator=(const Saves&) = delete;
    static void on(void* self, GameStateRecord*, int32_t, uint32_t) { ++static_cast<Saves*>(self)->mCount; }
    int mCount = 0;
};

class RunResetTest : public ::testing::Test {
protected:
    RunResetTest()
    {
        HeroCore::linkDefinitions();
        Kiv::Gameplay::foldBuffDefinitions();
        mpAlive = hero(false);
        mpDead = hero(true);
        PlayerSlots::assign(mpAlive, 0);
    }
    ~RunResetTest() override { PlayerSlots::assign(nullptr, 0); }

    // A hero of team 1 with "Buff_Vonnel" and 250 coins of which 180 spent.
    CActor* hero(bool dead)
    {
        CPlayerInfo* info = nullptr;
        CActor* actor = mFlow.world().addPlayer(&info);
        if (!actor || !info)
            return nullptr;
        actor->mTeam = 1;
        Kiv::Gameplay::changeWorldFlags(actor, 0x1 | 0x20 | 0x20000, true);
        Kiv::Gameplay::createComponent(actor, Kiv::Gameplay::CBuffSet::sTypeIndex);
        mFlow.world().addBuff(actor, kVonnel, 1);
        if (dead)
            Kiv::Gameplay::changeWorldFlags(actor, 0x800, true);
        info->mRunStats.setValue(0, 0, 250.0f);
        info->mRunStats.setValue(1, 0, 180.0f);
        info->mRunStats.setValue(RunReset::kStatHardModeWinsThisRun, 0, 2.0f);
        return actor;
    }
    static float stat(CActor* actor, uint32_t statistic)
    {
        const CPlayerInfo* info = actor ? Kiv::Gameplay::findChild<CPlayerInfo>(actor) : nullptr;
        return info ? info->mRunStats.getValue(statistic, 0) : -1.0f;
    }
    static uint32_t logicCount()
    {
        std::vector<Kiv::Gameplay::Component*> all(64);
        return Kiv::Gameplay::enumerateComponents(all.data(), 64, Kiv::Gameplay::CLevelLogic::sTypeIndex, false);
    }
    void run(float seconds)
    {
        for (float t = 0.0f; t < seconds - 0.0005f; t += 0.05f)
            mFlow.frame(0.05f);
    }

    RogueFlowWorld mFlow;
    CActor* mpAlive = nullptr;
    CActor* mpDead = nullptr;
};

TEST_F(RunResetTest, OneResetClearsTheRunsTracesAndKeepsChapterAndIndex)
{
    ASSERT_TRUE(mFlow.ready());
    ASSERT_NE(mpAlive, nullptr);
    ASSERT_NE(mpDead, nullptr);
    auto& world = mFlow.world();
    const std::vector<uint32_t> traces = {kRogueVar_CurrentLivingPlayers,
                                          kRogueVar_CurrentDeadPlayers,
                                          RogueVar_CurrentGeneratedChapter,
                                          kRogueVar_CurrentRoomChallenge,
                                          kRogueVar_CurrentRoomShimmering,
                                          kRogueVar_CurrentRoomWeather,
                                          kRogueVar_LastRoomWeather,
                                          kRogueVar_CurrentRoomLightning,
                                          kRogueVar_HasDeclined_Shimmering_Portal};
    for (uint32_t key : traces)
        world.setLevelInt(key, 3);
    for (int32_t kind : {0, 7, 18}) {
        world.setLevelInt(ShimmeringPortals::consumedFlagKey(kind), 1);
        world.setLevelInt(ShimmeringPortals::activatedFlagKey(kind), 1);
    }
    world.setLevelInt(RogueVar_CurrentChapter, 2);
    world.setLevelInt(kRogueVar_CurrentRoomSequenceIndex, 4);
    const size_t before = logicCount();
    Saves saves;

    mFlow.instantiate("RogueResetRunData");
    mFlow.frame(0.05f);
    for (uint32_t key : traces)
        EXPECT_EQ(mFlow.levelInt(key, -1), 0) << std::hex << key;
    for (int32_t kind = 0; kind < 19; ++kind) {
        EXPECT_EQ(mFlow.levelInt(ShimmeringPortals::consumedFlagKey(kind), -1), 0) << kind;
        EXPECT_EQ(mFlow.levelInt(ShimmeringPortals::activatedFlagKey(kind), -1), 0) << kind;
    }
    EXPECT_EQ(mFlow.levelInt(RogueVar_CurrentChapter, -1), 2);
    EXPECT_EQ(mFlow.levelInt(kRogueVar_CurrentRoomSequenceIndex, -1), 4);
    for (CActor* actor : {mpAlive, mpDead}) {
        EXPECT_EQ(stat(actor, 0), 0.0f);
        EXPECT_EQ(stat(actor, 1), 0.0f);
        // The reset alone leaves the run's hard-mode wins.
        EXPECT_EQ(stat(actor, RunReset::kStatHardModeWinsThisRun), 2.0f);
    }
    EXPECT_EQ(saves.mCount, 1);
    // Gone once a second has passed, not before.
    run(0.9f);
    EXPECT_EQ(logicCount(), before + 1);
    run(0.2f);
    EXPECT_EQ(logicCount(), before);
    EXPECT_EQ(saves.mCount, 1);
}

TEST_F(RunResetTest, RunStartSavesTwiceAndClearsTheHardModeWins)
{
    ASSERT_TRUE(mFlow.ready());
    const size_t before = logicCount();
    Saves saves;
    mFlow.instantiate("RogueResetRunData_OnRunStart");
    mFlow.frame(0.05f);
    EXPECT_EQ(saves.mCount, 2);
    for (CActor* actor : {mpAlive, mpDead}) {
        EXPECT_EQ(stat(actor, 0), 0.0f);
        EXPECT_EQ(stat(actor, RunReset::kStatHardModeWinsThisRun), 0.0f);
    }
    EXPECT_EQ(logicCount(), before + 2);
    run(1.2f);
    EXPECT_EQ(logicCount(), before);
}

TEST_F(RunResetTest, RoomEntriesLeaveRogueStatsAsItWas)
{
    ASSERT_TRUE(mFlow.ready());
    mFlow.world().setLevelInt(kRogueVar_RoomState, 5);
    mFlow.instantiate("RogueStats");
    mFlow.raiseOnAll(RoomEvents::RogueEvent_OnRoomEnterStart);
    mFlow.frame(0.05f);
    EXPECT_EQ(mFlow.levelInt(kRogueVar_RoomState, -1), 5);
    EXPECT_EQ(stat(mpAlive, 0), 250.0f);
}


// ---------------------------------------------------------------- run ends


// A won run marks the run as ended, shows its screen on every hero, dead
// or alive, saves twice and waits; only the closing of its own screen
// takes everyone to the home lair of the player's stage.
TEST_F(RunResetTest, AVictoryWaitsForItsScreenToClose)
{
    ASSERT_TRUE(mFlow.ready());
    // The screen's data lets it reach dead heroes.
    ASSERT_TRUE(Kiv::Testing::loadBuffDescriptors({{"Buff_Vonnel"}, {"Buff_ShowVictoryScreen", 0, 1, false, true}}));
    const struct {
        float stage;
        const char* lair;
    } stages[] = {{7.5f, "*GameMode_HomeLair_8*"}, {11.0f, "*GameMode_HomeLair_8*"}, {0.0f, "*GameMode_HomeLair_0*"}};
    for (const auto& stage : stages) {
        SCOPED_TRACE(stage.lair);
        GameStateRecord::instance()->mLifetime.mStats.setValue(257, 0, stage.stage);
        mFlow.world().setLevelInt(RogueVar_CurrentChapter, 5);
        mFlow.world().setLevelInt(kRogueVar_CurrentRoomSequenceIndex, 3);
        Saves saves;
        Testing::SwitchListener switches;
        Kiv::Gameplay::WeakHandle logic = mFlow.instantiate("RogueResetRunData_OnSuccessfulRun_AndReturnToLair");
        run(0.1f);
        EXPECT_EQ(saves.mCount, 2);
        EXPECT_EQ(mFlow.levelInt(kRogueVar_CurrentRoomSequenceIndex, 9), -1);
        EXPECT_EQ(mFlow.levelInt(RogueVar_CurrentChapter, 9), 0);
        for (CActor* actor : {mpAlive, mpDead}) {
            const Kiv::Gameplay::CBuffSet* set = Kiv::Gameplay::findBuffSet(actor);
            ASSERT_NE(set, nullptr);
            EXPECT_TRUE(set->hasBuff(Kiv::Base::hashFnv1a("Buff_ShowVictoryScreen")));
        }
        Kiv::Base::gGameEventBus.publish(kOnCloseHUDElement, uint32_t(36), mpAlive);
        run(0.1f);
        EXPECT_TRUE(switches.mModes.empty());
        EXPECT_NE(logic.resolve(), nullptr);
        Kiv::Base::gGameEventBus.publish(kOnCloseHUDElement, uint32_t(26), mpDead);
        run(0.1f);
        ASSERT_EQ(switches.mModes.size(), 1u);
        EXPECT_EQ(switches.mModes[0], stage.lair);
        EXPECT_EQ(logic.resolve(), nullptr);
        run(1.2f);
    }
    GameStateRecord::instance()->mLifetime.mStats.setValue(257, 0, 0.0f);
}

// A lost run resets, marks the run as ended (the same chapter keeps its
// number), saves twice and switches at once.
TEST_F(RunResetTest, ADefeatSwitchesAtOnce)
{
    struct Case {
        const char* definition;
        const char* mode;
        int32_t chapter;
    };
    const Case cases[] = {
        {"RogueResetRunData_OnDefeat_AndReturnToLair", "*GameMode_HomeLair_0*", 0},
        {"RogueResetRunData_OnDefeat_AndReturnToSublair", "*GameMode_SubLair_Base*", 0},
        {"RogueResetRunData_OnDefeat_AndReturnToSameChapter", "*GameMode_Rogue_Sewers*", 1},
    };
    ASSERT_TRUE(mFlow.ready());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.definition);
        mFlow.world().setLevelInt(RogueVar_CurrentChapter, 1);
        mFlow.world().setLevelInt(kRogueVar_CurrentRoomSequenceIndex, 3);
        PlayMenu::setDirectStart(1);
        Saves saves;
        Testing::SwitchListener switches;
        Kiv::Gameplay::WeakHandle logic = mFlow.instantiate(c.definition);
        run(0.1f);
        EXPECT_EQ(saves.mCount, 2);
        EXPECT_EQ(mFlow.levelInt(kRogueVar_CurrentRoomSequenceIndex, 9), -1);
        EXPECT_EQ(mFlow.levelInt(RogueVar_CurrentChapter, 9), c.chapter);
        ASSERT_EQ(switches.mModes.size(), 1u);
        EXPECT_EQ(switches.mModes[0], c.mode);
        EXPECT_EQ(logic.resolve(), nullptr);
        // Only a return to the same chapter keeps the mode choice.
        EXPECT_EQ(PlayMenu::isDirectStart(), c.chapter == 1 ? 1 : 0);
        PlayMenu::setDirectStart(0);
        run(1.2f);
    }
}


// ---------------------------------------------------------- the demo's end

// Every hero gets the demo end screen within half a second; closing it on
// the host kills the players; with one hero dead then, every player dies
// again 30 s later (a second raise starts the wait again); with two dead,
// no countdown starts.
TEST_F(RunResetTest, TheDemoEndsOnItsScreen)
{
    ASSERT_TRUE(mFlow.ready());
    ASSERT_TRUE(Kiv::Testing::loadBuffDescriptors({{"Buff_Vonnel"}, {"Buff_ShowDemoEndScreen", 0, 1, false, true}}));
    const uint32_t screen = Kiv::Base::hashFnv1a("Buff_ShowDemoEndScreen");
    const uint32_t countdown = Kiv::Base::hashFnv1a("TriggerEndOfDemoCountdown");
    auto dead = [](CActor* actor) { return (Kiv::Gameplay::getWorldFlags(actor) & 0x800) != 0; };
    auto revive = [](CActor* actor) { Kiv::Gameplay::changeWorldFlags(actor, 0x800, false); };
    // Bit 18 marks a player's actor.
    for (CActor* actor : {mpAlive, mpDead})
        Kiv::Gameplay::changeWorldFlags(actor, 0x40000, true);

    // Two heroes, one of them already down: both see the screen.
    Kiv::Gameplay::WeakHandle logic = mFlow.instantiate("RogueResetRunData_OnSuccesfulDemoRun");
    run(0.4f);
    EXPECT_FALSE(Kiv::Gameplay::findBuffSet(mpAlive)->hasBuff(screen));
    run(0.2f);
    for (CActor* actor : {mpAlive, mpDead})
        EXPECT_TRUE(Kiv::Gameplay::findBuffSet(actor)->hasBuff(screen));

    // Two heroes dead after the closing: no countdown.
    Kiv::Base::gGameEventBus.publish(kOnCloseHUDElement, uint32_t(34), mpAlive);
    run(0.1f);
    EXPECT_TRUE(dead(mpAlive));
    revive(mpAlive);
    revive(mpDead);
    run(31.0f);
    EXPECT_FALSE(dead(mpAlive));

    // One hero dead after the closing (the other one is not a hero any
    // more): the countdown, restarted by a second raise.
    Kiv::Gameplay::changeWorldFlags(mpDead, 0x1, false);
    Kiv::Base::gGameEventBus.publish(kOnCloseHUDElement, uint32_t(34), mpAlive);
    run(0.1f);
    ASSERT_TRUE(dead(mpAlive));
    revive(mpAlive);
    run(20.0f);
    auto* demo = Kiv::Gameplay::componentAs<Kiv::Gameplay::CLevelLogic>(logic.resolve());
    ASSERT_NE(demo, nullptr);
    Kiv::Gameplay::LevelEventArgs arguments;
    demo->fire(countdown, &arguments);
    run(15.0f);
    EXPECT_FALSE(dead(mpAlive)) << "the second raise started the wait again";
    run(15.5f);
    EXPECT_TRUE(dead(mpAlive));
}

} // namespace
} // namespace Kiv::Solvane
