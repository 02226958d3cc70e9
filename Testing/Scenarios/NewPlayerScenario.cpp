// A new player's road on the shipped data ("new-player"): the shipped run's
// host started from an empty profile in the rooftops tutorial's mode, with
// local player 0's device sending only what a device sends, as in the two
// tutorials' own runs. The rooftops tutorial's completion switches to the
// lair's tutorial, whose departure switches to the first run; the run ends
// once the first room of that run stands (seen through its arrival), with
// what the departure left in the saved state. Each frame prints what the
// two tutorials' watches print, under both tables of names, and every
// packet the joined peer is sent, in hex; the replay feeds the frames into
// a client world, which ends in the host's state.
#include "Testing/Scenarios/ScenarioTrace.h"

#include "Common/Helpers/DesignHelpers.h"
#include "Common/Statics/LevelVariableKeys.h"
#include "KivGameplay/Common/Components/CGameSession.h"
#include "Testing/Scenarios/ModeSwitchWatch.h"
#include "Testing/Scenarios/TutorialRuns.h"

#include <string>

namespace Kiv::Testing {

namespace {

namespace S = Kiv::Solvane;

constexpr const char* kRooftopsMode = "*GameMode_Rogue_Tutorial*";
constexpr const char* kFirstRunMode = "*GameMode_Rogue_Sewers*";
// The switches of the road: into the lair's tutorial, then into the run.
constexpr size_t kRoadSwitches = 2;
// The first room stands once its state has moved past the level's start.
constexpr int32_t kRoomStarted = 2;
// At most this long: both tutorials take about four minutes.
constexpr int kSecondsAtMost = 600;

} // namespace

void runNewPlayer(ScenarioTrace& trace)
{
    ModeSwitchWatch switches;
    const JoinedNames names(rooftopsTutorialNames(), lairTutorialNames());
    // What the lair's departure left, read in the frame of its switch (the
    // hero still stands).
    std::string kept;
    const auto perFrame = [&switches, &kept] {
        if (kept.empty() && switches.modes().size() >= kRoadSwitches)
            kept = departureRecord();
    };
    int seconds = 0;
    std::string text;
    std::string firstRoom;
    const auto reached = [&]() -> const char* {
        const Kiv::Gameplay::CGameSession* session = Kiv::Gameplay::CGameSession::findLive();
        if (switches.modes().size() >= kRoadSwitches && session && session->mModeName == kFirstRunMode &&
            S::LevelVariables::getInt(S::kRogueVar_RoomState, 0) >= kRoomStarted) {
            text = "the first room of " + session->mModeName + " stands";
            firstRoom = departureRecord();
            return text.c_str();
        }
        return ++seconds >= kSecondsAtMost ? "the time limit" : nullptr;
    };
    playTutorialRun(trace, kRooftopsMode, "new-player", names.mNames, reached, true, perFrame);
    for (size_t i = 0; i < switches.modes().size(); ++i)
        trace.line("mode switch %zu: %s", i + 1, switches.modes()[i].c_str());
    if (!kept.empty())
        trace.line("at the departure from the lair: %s", kept.c_str());
    if (!firstRoom.empty())
        trace.line("in the first room: %s", firstRoom.c_str());
}

void replayNewPlayer(ScenarioTrace& trace, const std::string& frames) { replayShippedRunPeer(trace, frames); }

} // namespace Kiv::Testing
