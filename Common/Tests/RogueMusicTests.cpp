// The run's music: the track chosen by kind, room stage, music state and
// arena stage, and the commands the music level logics send.
#include "Common/Actions/PingPetActions.h"
#include "Common/Behaviors/LevelLogic/LevelLogic_RogueMusic.h"
#include "Common/Components/CArenaManager.h"
#include "Common/Tests/RogueFlowWorld.h"

#include "KivBase/Events/EventBus.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace Kiv::Solvane {
namespace {

using Testing::RogueFlowWorld;

// Checks the run's music in two ways: by asking RunMusic directly for track and intensity, and by
// recording the commands that the level logics publish on the game event bus. MusicListener
// subscribes onMusic, which turns each command into one string in this shared list, and the tests
// drain it with take() after each event to compare exact sequences. placeAt, setArenaStage and the
// music state variable set up what the choice depends on, so they come before the query or event
// under test.
std::vector<std::string> gMusic;
// Writes "command name parameter" with single spaces and drops both floats. to_string prints the
// small integers as numbers, so command 3 becomes "3". A null name and an empty one look alike:
// both leave two spaces in a row, as in "5  0".
void onMusic(void*, uint8_t command, float, float, const char* name, int8_t parameter)
{
    gMusic.push_back(std::to_string(command) + " " + (name ? name : "") + " " + std::to_string(parameter));
}

// Declared ahead of the world in the tests, so it hears commands sent while a logic is being
// created, and it is destroyed after the world. It clears the list at both ends, so nothing
// carries over from one test or loop pass to the next.
struct MusicListener {
    MusicListener()
    {
        gMusic.clear();
        // The list's address doubles as the subscriber key; the destructor passes the same address
        // to remove the subscription.
        Kiv::Base::gGameEventBus.subscribe(&gMusic, kOnControlMusic, &onMusic);
    }
    ~MusicListener()
    {
        Kiv::Base::gGameEventBus.unsubscribeAll(&gMusic);
        gMusic.clear();
    }
    std::vector<std::string> take()
    {
        // Swapping empties the shared list, so each call returns just the commands since the
        // previous one.
        std::vector<std::string> taken;
        taken.swap(gMusic);
        return taken;
    }
};

// A chapter level of the kind at a room of the stage and type.
void placeAt(RogueFlowWorld& flow, int32_t stage, int32_t type)
{
    PlannedRoom room = RogueFlowWorld::room(5, type);
    room.mChapterState = stage;
    flow.at({room}, 0);
}

void setArenaStage(RogueFlowWorld& flow, ArenaStageType type)
{
    auto* arena = Kiv::Gameplay::componentAs<CArenaManager>(
        Kiv::Gameplay::createComponent(flow.world().mpLevel, CArenaManager::sTypeIndex));
    // A gtest fatal assert needs a void function and leaves this helper only; the calling test
    // goes on.
    ASSERT_NE(arena, nullptr);
    arena->mCurrentStage.mType = type;
}

TEST(RunMusic, TrackByKindStageStateAndArenaStage)
{
    // Marks rows that get no arena manager at all, which differs from a manager with some stage
    // type.
    constexpr int32_t kNoArena = -1;
    // Rows pin the order of choice. For kind 1, state 1 gives the dialogue track at stage 6 but
    // the main track at stage 5, and state 2 gives no track at either stage tried. Kind 9 keeps
    // its track even in states 2 and 7. For kind 12 the arena stage decides: Shop has its own
    // track, Boss and Miniboss share var2, Combat and no arena give var1. Intensity follows the
    // stage: 2 gives 1, 3 gives 2, 5 gives 3, and 0, 1 and 6 give 0.
    const struct Case {
        int32_t kind;
        int32_t stage;
        int32_t state;
        int32_t arenaStage;
        const char* track;
        uint8_t intensity;
    } cases[] = {
        {1, 2, 0, kNoArena, "track_sewers_main", 1},
        {1, 5, 1, kNoArena, "track_sewers_main", 3},
        {1, 3, 0, kNoArena, "track_sewers_main", 2},
        {1, 6, 1, kNoArena, "track_sewers_dialog", 0},
        {1, 6, 0, kNoArena, "track_sewers_boss", 0},
        {4, 6, 1, kNoArena, "track_junkyard_dialog", 0},
        {2, 6, 1, kNoArena, "track_sewers_dialog", 0},
        {5, 6, 1, kNoArena, "track_sewers_dialog", 0},
        {6, 1, 0, kNoArena, "track_homelair_main", 0},
        {6, 6, 0, kNoArena, "track_rooftops_boss", 0},
        {9, 6, 2, kNoArena, "track_thin_sublair", 0},
        {9, 2, 7, kNoArena, "track_thin_sublair", 1},
        {1, 2, 2, kNoArena, "", 1},
        {1, 6, 2, kNoArena, "", 0},
        {13, 2, 0, kNoArena, "", 1},
        {-1, 1, 0, kNoArena, "", 0},
        {12, 0, 0, static_cast<int32_t>(ArenaStageType::Shop), "track_thin_sewers_shop", 0},
        {12, 0, 0, static_cast<int32_t>(ArenaStageType::Boss), "track_thin_sewers_var2", 0},
        {12, 0, 0, static_cast<int32_t>(ArenaStageType::Miniboss), "track_thin_sewers_var2", 0},
        {12, 0, 0, static_cast<int32_t>(ArenaStageType::Combat), "track_thin_sewers_var1", 0},
        {12, 0, 0, kNoArena, "track_thin_sewers_var1", 0},
        {11, 0, 0, static_cast<int32_t>(ArenaStageType::Shop), "track_thin_city_shop", 0},
        {10, 0, 0, static_cast<int32_t>(ArenaStageType::Shop), "track_thin_docks_shop", 0},
        {8, 0, 0, static_cast<int32_t>(ArenaStageType::Shop), "", 0},
        {8, 0, 0, static_cast<int32_t>(ArenaStageType::Boss), "", 0},
        {8, 0, 0, static_cast<int32_t>(ArenaStageType::Combat), "track_thin_sublair", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "kind " << c.kind << " stage " << c.stage << " state " << c.state
                                        << " arena " << c.arenaStage);
        // A new world per row keeps one row's arena manager out of the next. The level name stays
        // "Sewers" while the expected tracks change, so the track must come from the kind and not
        // from the name.
        RogueFlowWorld flow("Sewers", c.kind);
        ASSERT_TRUE(flow.ready());
        // The room type is 3 in every row, stage 6 included, so the boss and dialogue tracks here
        // are picked by stage and not by room type.
        placeAt(flow, c.stage, 3);
        LevelVariables::setInt(kRogueVar_MusicState, c.state);
        if (c.arenaStage != kNoArena)
            setArenaStage(flow, static_cast<ArenaStageType>(c.arenaStage));
        // Compares text, and a null pointer does not equal "": having no track must be reported as
        // an empty string.
        EXPECT_STREQ(RunMusic::currentTrack(), c.track);
        EXPECT_EQ(RunMusic::intensity(), c.intensity);
    }
}

TEST(RunMusic, TablesAndShopTracksAtTheirEdges)
{
    EXPECT_STREQ(RunMusic::mainTableTrack(12), "track_thin_sewers_var1");
    // 12 is the last kind with a main track; one past it must give the empty name.
    EXPECT_STREQ(RunMusic::mainTableTrack(13), "");
    EXPECT_STREQ(RunMusic::bossTableTrack(8), "");
    EXPECT_STREQ(RunMusic::dialogueTableTrack(8), "");
    // This is what a kind of -1 becomes as an unsigned 32-bit index, so a missing kind must also
    // end in the empty name.
    EXPECT_STREQ(RunMusic::dialogueTableTrack(0xffffffffu), "");
    EXPECT_STREQ(RunMusic::shopTrack(9), "");
    EXPECT_STREQ(RunMusic::shopTrack(12), "track_thin_sewers_shop");
    // Without a level or mode: kind 0, stage 0.
    EXPECT_STREQ(RunMusic::mainTrack(), "track_homelair_main");
    EXPECT_EQ(RunMusic::intensity(), 0);
}

TEST(RunMusic, RoomEntryPicksDialogueInTheBossRoomUntilTheEncounterAsksForNormal)
{
    MusicListener music;
    RogueFlowWorld flow("Sewers", 1);
    ASSERT_TRUE(flow.ready());
    placeAt(flow, 2, 3);
    flow.instantiate("RogueMusic");
    // The fallback of -1 tells a variable that was set to 0 from one that was not set. Creating
    // the logic writes the state but sends no command.
    EXPECT_EQ(flow.levelInt(kRogueVar_MusicState, -1), 0);
    EXPECT_TRUE(music.take().empty());

    flow.raiseOnAll(RoomEvents::RogueEvent_OnRoomEnterStart);
    // Each change is a pair in fixed order: command 3 with the track, then command 5 with the same
    // track and the intensity, here 1 for stage 2.
    EXPECT_EQ(music.take(), (std::vector<std::string>{"3 track_sewers_main 6", "5 track_sewers_main 1"}));

    placeAt(flow, 6, 6);
    flow.raiseOnAll(RoomEvents::RogueEvent_OnRoomEnterStart);
    EXPECT_EQ(flow.levelInt(kRogueVar_MusicState, -1), 1);
    EXPECT_EQ(music.take(), (std::vector<std::string>{"3 track_sewers_dialog 6", "5 track_sewers_dialog 0"}));

    // The room has not changed, so the switch from dialogue to boss track comes from the state
    // going from 1 to 0.
    flow.raiseOnAll(RunMusic::kEventStateNormal);
    EXPECT_EQ(flow.levelInt(kRogueVar_MusicState, -1), 0);
    EXPECT_EQ(music.take(), (std::vector<std::string>{"3 track_sewers_boss 6", "5 track_sewers_boss 0"}));

    flow.raiseOnAll(RunMusic::kEventStateDialogue);
    EXPECT_EQ(music.take(), (std::vector<std::string>{"3 track_sewers_dialog 6", "5 track_sewers_dialog 0"}));

    // Each of these events sends one command, not a pair. The intensity events carry an empty name
    // and their own value, whatever the room's stage would give; the play-main event names the
    // main track even though this is the boss room.
    const struct {
        uint32_t event;
        const char* command;
    } fixed[] = {{RunMusic::kEventIntensityLow, "5  0"},
                 {RunMusic::kEventIntensityMid, "5  1"},
                 {RunMusic::kEventIntensityHigh, "5  2"},
                 {RunMusic::kEventPlayMain, "3 track_sewers_main 6"}};
    for (const auto& f : fixed) {
        flow.raiseOnAll(f.event);
        EXPECT_EQ(music.take(), std::vector<std::string>{f.command});
    }

    // Music state 2 (set by other content) sends the empty name: no change.
    LevelVariables::setInt(kRogueVar_MusicState, 2);
    flow.raiseOnAll(RunMusic::kEventRefresh);
    // The intensity still follows the room: stage 6 gives 0, as in the table row for kind 1, stage
    // 6, state 2.
    EXPECT_EQ(music.take(), (std::vector<std::string>{"3  6", "5  0"}));
}

TEST(RunMusic, AReadyHeroGetsTheCurrentMusic)
{
    MusicListener music;
    RogueFlowWorld flow("Docks", 2);
    ASSERT_TRUE(flow.ready());
    placeAt(flow, 3, 5);
    flow.instantiate("RogueMusic");
    Kiv::Gameplay::CActor* hero = flow.world().addPlayer();
    ASSERT_NE(hero, nullptr);
    Kiv::Base::gGameEventBus.publish(Kiv::Gameplay::kEventOnHeroReady, hero);
    // The list was not drained before, so this also shows that creating the logic and adding the
    // player sent nothing of their own. Stage 3 gives the 2 at the end.
    EXPECT_EQ(music.take(), (std::vector<std::string>{"3 track_docks_main 6", "5 track_docks_main 2"}));
}

TEST(RunMusic, OneShotsPlayTheirTrackAndLeaveAfterASecond)
{
    const struct {
        const char* definition;
        const char* track;
    } cases[] = {
        {"RogueMusic_Victory_Game", "track_stinger_win"},
        {"RogueMusic_Victory_Chapter", "track_stinger_win"},
        {"RogueMusic_Defeat", "track_stinger_loss"},
        {"RogueMusic_Tutorial_Lair_Main", "track_homelair_main"},
        {"RogueMusic_Tutorial_Rooftops_Main", "track_homelair_main"},
        {"RogueMusic_Tutorial_Rooftops_Boss", "track_rooftops_boss"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.definition);
        MusicListener music;
        RogueFlowWorld flow("Sewers", 1);
        ASSERT_TRUE(flow.ready());
        // Stage 5 is where the trailing 3 in the second command comes from; the track is set by
        // the definition and not by this room.
        placeAt(flow, 5, 3);
        // Creation alone sends the pair, with no room event. The weak handle lets the test see the
        // logic disappear.
        Kiv::Gameplay::WeakHandle logic = flow.instantiate(c.definition);
        EXPECT_EQ(music.take(), (std::vector<std::string>{std::string("3 ") + c.track + " 6",
                                                          std::string("5 ") + c.track + " 3"}));
        // The two frames bracket the one-second life: at 0.5 s the logic is still there, at 1.1 s
        // it is gone, and leaving sends no further command.
        flow.frame(0.5f);
        EXPECT_NE(logic.resolve(), nullptr);
        flow.frame(0.6f);
        EXPECT_EQ(logic.resolve(), nullptr);
        EXPECT_TRUE(music.take().empty());
    }
}

TEST(RunMusic, SubLairResetsTheStateAndPlaysItsTrack)
{
    MusicListener music;
    RogueFlowWorld flow("SubLair", 9);
    ASSERT_TRUE(flow.ready());
    // A leftover value set before creation; without it the check for 0 could not show that the
    // logic resets the state.
    LevelVariables::setInt(kRogueVar_MusicState, 4);
    flow.instantiate("RogueMusic_SubLair");
    EXPECT_EQ(flow.levelInt(kRogueVar_MusicState, -1), 0);
    EXPECT_EQ(music.take(), (std::vector<std::string>{"3 track_thin_sublair 6", "5 track_thin_sublair 0"}));
}

} // namespace
} // namespace Kiv::Solvane
