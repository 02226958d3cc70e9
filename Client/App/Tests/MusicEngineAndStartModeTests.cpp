// The client's music engine state over its six commands, and the start
// mode the client coordinator picks, with the tutorial hold rule.
#include "Client/App/SolvaneClientCoordinator.h"
#include "Client/App/SolvaneCompositeAudioEngine.h"
#include "Common/Actions/PingPetActions.h"

#include "KivBase/Events/EventBus.h"
#include "KivGameplay/Common/Actions/ActionSwitchGameMode.h"
#include "KivSound/MusicPlayer.h"
#include "KivSound/SoundLayer.h"
#include "Testing/MusicRecorder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace Kiv::Solvane {
namespace {

// Sends the command over the game event bus instead of calling the engine, so the tests that use
// it also cover the engine's subscription and the order of its arguments. The volume test below
// calls control() directly.
void music(uint8_t command, float first, float second, const char* name, int8_t intensity)
{
    Kiv::Base::gGameEventBus.publish(kOnControlMusic, command, first, second, name, intensity);
}

// The engine as the client game makes it, over a music player that keeps
// nothing from another test.
class CompositeAudioEngineTest : public ::testing::Test {
protected:
    // The player is reset before the engine is made, because creating the engine is what makes its
    // built-in tracks known to the player.
    void SetUp() override
    {
        Kiv::Sound::resetMusicPlayer();
        mpEngine = SolvaneCompositeAudioEngine::create();
    }
    // The engine goes before the player is reset. The master volume is then set to 1 by hand,
    // since a test may leave it elsewhere: the fades below end at 0.1.
    void TearDown() override
    {
        SolvaneCompositeAudioEngine::destroy();
        Kiv::Sound::resetMusicPlayer();
        Kiv::Sound::setMusicMasterVolume(1.0f);
    }
    SolvaneCompositeAudioEngine* mpEngine = nullptr;
};

TEST_F(CompositeAudioEngineTest, CommandsChangeTheMusicState)
{
    SolvaneCompositeAudioEngine& engine = *mpEngine;
    // The first fields are the event's arguments, the last three the state expected once the
    // engine has handled it.
    struct Step {
        const char* what;
        uint8_t command;
        float first;
        float second;
        const char* name;
        int8_t intensity;
        const char* playing;
        const char* section;
        std::vector<int8_t> stack;
    };
    // The rows run in order on one engine, so each starts from the state the row before it left,
    // and a row moved or removed changes what the later ones must expect. Command 3 plays, 4
    // stops, 5 pushes an intensity and 6 pops one. A pop takes its section from the event, not
    // from the stack: with {2, 4, 0} stacked, a pop carrying 1 leaves {2, 4} and selects
    // music_intensity_mid, although 4 is now on top. A stop clears track and section but leaves
    // the stack, as the last {1} shows.
    const Step steps[] = {
        {"unknown track", 3, 0.5f, 0.0f, "track_junkyard_dialog", 0, "", "", {}},
        {"null name", 3, 0.5f, 0.0f, nullptr, 0, "", "", {}},
        {"play", 3, 0.8f, 0.0f, "track_sewers_main", 0, "track_sewers_main", "music_intensity_low", {}},
        {"playing again", 3, 0.2f, 0.0f, "track_sewers_main", 0, "track_sewers_main", "music_intensity_low", {}},
        {"intensity high", 5, 0.0f, 0.0f, nullptr, 2, "track_sewers_main", "music_intensity_high", {2}},
        // An intensity without a name keeps the group but still pushes, so
        // that its pop finds it.
        {"intensity outside", 5, 0.0f, 0.0f, nullptr, 6, "track_sewers_main", "music_intensity_high", {2, 6}},
        {"negative intensity", 5, 0.0f, 0.0f, nullptr, -1, "track_sewers_main", "music_intensity_high", {2, 6, -1}},
        {"pop the negative one", 6, 0.0f, 0.0f, nullptr, -1, "track_sewers_main", "music_intensity_high", {2, 6}},
        {"pop the outside one", 6, 0.0f, 0.0f, nullptr, 6, "track_sewers_main", "music_intensity_high", {2}},
        {"no such group", 5, 0.0f, 0.0f, nullptr, 4, "track_sewers_main", "music_intensity_high", {2, 4}},
        {"intensity low", 5, 0.0f, 0.0f, nullptr, 0, "track_sewers_main", "music_intensity_low", {2, 4, 0}},
        {"pop to the event's intensity", 6, 0.0f, 0.0f, nullptr, 1, "track_sewers_main", "music_intensity_mid",
         {2, 4}},
        {"pop again", 6, 0.0f, 0.0f, nullptr, 2, "track_sewers_main", "music_intensity_high", {2}},
        {"pop last", 6, 0.0f, 0.0f, nullptr, 0, "track_sewers_main", "music_intensity_low", {}},
        {"pop outside on the empty stack", 6, 0.0f, 0.0f, nullptr, 9, "track_sewers_main", "music_intensity_low", {}},
        {"pop empty still switches", 6, 0.0f, 0.0f, nullptr, 3, "track_sewers_main", "music_intensity_ultimate", {}},
        {"pop outside", 6, 0.0f, 0.0f, nullptr, 7, "track_sewers_main", "music_intensity_ultimate", {}},
        {"stop forgets the current track", 4, 0.0f, 0.0f, "track_docks_main", 0, "", "", {}},
        {"other track", 3, -1.0f, 0.0f, "track_docks_main", 0, "track_docks_main", "default", {}},
        {"groups only where they are", 5, 0.0f, 0.0f, nullptr, 1, "track_docks_main", "default", {1}},
        {"stop", 4, 0.0f, 0.0f, "track_docks_main", 0, "", "", {1}},
        {"unknown command", 9, 0.0f, 0.0f, "track_credits", 0, "", "", {1}},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        music(step.command, step.first, step.second, step.name, step.intensity);
        EXPECT_EQ(engine.playingTrack(), step.playing);
        EXPECT_EQ(engine.section(), step.section);
        EXPECT_EQ(engine.intensityStack(), step.stack);
    }
}

// The state reader runs inside the recorder's handling of the event, so the expected texts hold
// only if the engine has already handled the same command by then. After the stop both names are
// empty and so is the stack, which gives "//0".
TEST_F(CompositeAudioEngineTest, TheMusicRecorderReadsTheEngineAfterEachCommand)
{
    SolvaneCompositeAudioEngine& engine = *mpEngine;
    Kiv::Testing::MusicRecorder recorder;
    recorder.setStateReader([&engine] {
        return engine.playingTrack() + "/" + engine.section() + "/" + std::to_string(engine.intensityStack().size());
    });
    music(3, 0.8f, 0.0f, "track_sewers_main", 0);
    music(5, 0.0f, 0.0f, nullptr, 2);
    music(6, 0.0f, 0.0f, nullptr, 0);
    music(4, 0.0f, 0.0f, "track_sewers_main", 0);
    const std::vector<std::string> expected = {"track_sewers_main/music_intensity_low/0",
                                               "track_sewers_main/music_intensity_high/1",
                                               "track_sewers_main/music_intensity_low/0", "//0"};
    std::vector<std::string> states;
    for (const Kiv::Testing::MusicCommand& command : recorder.commands())
        states.push_back(command.state);
    EXPECT_EQ(states, expected);
}

TEST_F(CompositeAudioEngineTest, VolumeFadesAndLoadedTracks)
{
    SolvaneCompositeAudioEngine& engine = *mpEngine;
    // Command 1 sets the volume at once; command 2 below moves it over time and needs
    // Kiv::Sound::update to advance.
    engine.control(1, 0.3f, 0.0f, nullptr, 0);
    EXPECT_FLOAT_EQ(engine.volume(), 0.3f);
    // A negative time fades over half a second: two units a second, so
    // the 0.6 from 0.3 to 0.9 takes 0.3 s.
    engine.control(2, 0.9f, -1.0f, nullptr, 0);
    // 0.3 plus 0.25 s at two units a second is 0.8. The next quarter second would reach 1.3, so it
    // also shows that the fade stops at its target of 0.9.
    Kiv::Sound::update(0.25f);
    EXPECT_NEAR(engine.volume(), 0.8f, 1e-4f);
    Kiv::Sound::update(0.25f);
    EXPECT_FLOAT_EQ(engine.volume(), 0.9f);
    // Over 3 s: a third of a unit a second.
    engine.control(2, 0.1f, 3.0f, nullptr, 0);
    // The time given is for a full unit, not for the distance left: 0.9 less 1.5 / 3 is 0.4, and
    // the 0.8 down to 0.1 takes 2.4 s. One more second would pass the target, and the volume stops
    // there.
    Kiv::Sound::update(1.5f);
    EXPECT_NEAR(engine.volume(), 0.4f, 1e-4f);
    Kiv::Sound::update(1.0f);
    EXPECT_NEAR(engine.volume(), 0.1f, 1e-4f);
    // Command 3 with -1 keeps the track at full volume; another volume is
    // the track's.
    Kiv::Sound::MusicTrackState state;
    engine.control(3, -1.0f, 0.0f, "track_credits", 0);
    ASSERT_TRUE(Kiv::Sound::musicTrackState(Kiv::Sound::musicTrackIdFromName("track_credits"), state));
    EXPECT_FLOAT_EQ(state.mVolume, 1.0f);
    engine.control(3, 0.7f, 0.0f, "track_menu_main", 0);
    ASSERT_TRUE(Kiv::Sound::musicTrackState(Kiv::Sound::musicTrackIdFromName("track_menu_main"), state));
    EXPECT_FLOAT_EQ(state.mVolume, 0.7f);

    EXPECT_FALSE(engine.addTrack({"track_credits", {"build://Music/other"}, {}})) << "a known name is kept";
    // The command table above expects this same name to be unknown; adding it is what makes it
    // playable here.
    EXPECT_TRUE(engine.addTrack({"track_junkyard_dialog", {"build://Music/junkyard_dialog"}, {}}));
    engine.control(3, 0.5f, 0.0f, "track_junkyard_dialog", 0);
    EXPECT_EQ(engine.playingTrack(), "track_junkyard_dialog");
    EXPECT_STREQ(SolvaneCompositeAudioEngine::intensitySection(5), "music_intensity_special");
    EXPECT_EQ(SolvaneCompositeAudioEngine::intensitySection(6), nullptr);
    // A track from data goes with the engine too.
    SolvaneCompositeAudioEngine::destroy();
    // The engine reference dangles from here on, so the check asks the player instead. TearDown
    // calls destroy a second time, which must therefore work without an engine.
    EXPECT_EQ(Kiv::Sound::musicTrackIdFromName("track_junkyard_dialog"), Kiv::Sound::kNoMusic);
}

TEST(ClientCoordinator, StartModeAndTheTutorialHold)
{
    SolvaneClientCoordinator coordinator;
    // With no mode asked for, the coordinator answers the held one, which is the chapter loader
    // until something else is held.
    EXPECT_EQ(coordinator.startMode(nullptr), "*GameMode_Rogue_ChapterLoader*");
    EXPECT_EQ(coordinator.startMode("*GameMode_Rogue_Docks*"), "*GameMode_Rogue_Docks*");

    auto switchTo = [](const char* mode) {
        Kiv::Base::gGameEventBus.publish(Kiv::Gameplay::ActionSwitchGameMode::kEventOnSwitchMode, mode);
    };
    // A held mode that is not a tutorial's is not followed.
    coordinator.holdMode("*GameMode_Rogue_Sewers*");
    switchTo("*GameMode_Rogue_Docks*");
    EXPECT_EQ(coordinator.startMode(nullptr), "*GameMode_Rogue_Sewers*");
    // The tutorial's modes are followed; any other mode ends the hold.
    coordinator.holdMode("*GameMode_Rogue_Tutorial*");
    // Following is decided by the mode held at the time of the switch. The lair's tutorial
    // replaces the held tutorial; HomeLair_3 then drops the hold back to the chapter loader, and
    // from there even a switch to a tutorial mode changes nothing.
    switchTo("*GameMode_HomeLair_Tutorial*");
    EXPECT_EQ(coordinator.heldMode(), "*GameMode_HomeLair_Tutorial*");
    switchTo("*GameMode_HomeLair_3*");
    EXPECT_EQ(coordinator.heldMode(), "*GameMode_Rogue_ChapterLoader*");
    switchTo("*GameMode_Rogue_Tutorial*");
    EXPECT_EQ(coordinator.heldMode(), "*GameMode_Rogue_ChapterLoader*");
    // A mode asked for by name is answered as it is, whatever is held.
    EXPECT_EQ(coordinator.startMode("*GameMode_Test*"), "*GameMode_Test*");
}

} // namespace
} // namespace Kiv::Solvane
