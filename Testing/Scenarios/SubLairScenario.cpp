// The side hub on the shipped data ("sub-lair"): the shipped run's host
// started in the hub's mode, with local player 0's device sending only what
// a device sends (it follows the guide arrow). At 4 s, the hub greeted and
// the device walking, the host's arena options choose the docks (biome 1),
// as its screen does: the request goes to the peer as packet 232 and the
// docks departure runs. Besides the shipped run's
// per-second lines, each frame prints what changed (the hub's spawns and
// where, the level logics, the variables, the hero's buffs, the HUD), and
// every packet the joined peer is sent, in hex. The run ends with the
// departure's switch, or after its seconds; the replay feeds the frames
// into a client world, which ends in the host's state.
#include "Testing/Scenarios/ScenarioTrace.h"

#include "Common/Actions/ArenaActions.h"
#include "Common/Behaviors/LevelLogic/LevelLogic_Room_Lair.h"
#include "Common/Helpers/ArenaPortals.h"
#include "Common/Behaviors/LevelLogic/LevelLogic_SubLair.h"
#include "KivBase/Events/EventBus.h"
#include "KivGameplay/Common/Actions/ActionSwitchGameMode.h"
#include "Testing/Scenarios/LevelLogicWatch.h"

#include <string>

namespace Kiv::Testing {

namespace {

namespace S = Kiv::Solvane;
namespace Hub = Kiv::Solvane::SubLair;
namespace Lair = Kiv::Solvane::LairSetup;

constexpr const char* kHubMode = "*GameMode_SubLair_Base*";
// The seconds the hub is watched at most.
constexpr int kSeconds = 12;

constexpr const char* kVariableNames[] = {
    "kRogueVar_CurrentRoomSequenceIndex",
    "kScriptVar_Transitions_CurrentRoom_NamedEntry1",
    "kScriptVar_Transitions_CurrentRoom_NamedEntry2",
    "kScriptVar_Transitions_CurrentRoom_NamedEntry3",
    "kScriptVar_Transitions_CurrentRoom_NamedEntry4",
    "kScriptVar_Transitions_CurrentRoom_NamedExitStart1",
    "kScriptVar_Transitions_CurrentRoom_NamedExitHardEnd4",
};
constexpr KeyedName kKeyedVariables[] = {
    {Lair::kScriptVar_FlowStarted, "kScriptVar_FlowStarted"},
    {Lair::kScriptVar_LairEntered, "kScriptVar_LairEntered"},
    {0xACC3D910u, "kScriptVar_HeroesPresent"},
};

// What the hub spawns, by symbol.
constexpr const char* kActorNames[] = {
    Hub::kMachine,
    Hub::kStatViewer,
    Hub::kPortal,
    "*Arena_SubLair_DocksPortalTriggerActor*",
    "*Arena_SubLair_CityPortalTriggerActor*",
    "*Arena_SubLair_SewersPortalTriggerActor*",
    "*Sublair_Setpiece_Zorva*",
    "*Sublair_Setpiece_City*",
    "*Sublair_Setpiece_Sewers*",
    "*Zevrakin*",
};

// The first switch asked for out of the hub.
struct Departure {
    Departure() { Kiv::Base::gGameEventBus.subscribe(this, Kiv::Gameplay::ActionSwitchGameMode::kEventOnSwitchMode, &onSwitch); }
    ~Departure() { Kiv::Base::gGameEventBus.unsubscribeAll(this); }
    Departure(const Departure&) = delete;
    Departure& operator=(const Departure&) = delete;
    static void onSwitch(void* self, const char* mode)
    {
        auto& departure = *static_cast<Departure*>(self);
        if (departure.mMode.empty() && mode)
            departure.mMode = mode;
    }
    std::string mMode;
    std::string mText;
};

// When the host's arena options choose, in frames of the run.
constexpr int kChoiceFrame = 4 * 60;

} // namespace

void runSubLair(ScenarioTrace& trace)
{
    Hub::resetSpawnCounter();
    Departure departure;
    LevelLogicWatch* watch = nullptr;
    int frames = 0;
    const LevelLogicNames names{kVariableNames, kKeyedVariables, {}, kActorNames};
    const auto perFrame = [&trace, &watch, &names, &frames] {
        if (!watch)
            watch = new LevelLogicWatch(trace, names);
        watch->frame();
        if (++frames == kChoiceFrame) {
            // The arena screen's start makes the selection's holder.
            if (!S::ArenaChallengeSelection::exists())
                S::ArenaChallengeSelection::create();
            trace.line("%s", "the host's arena options choose biome 1 (docks)");
            S::ActionRequestArenaBiome(1).execute(false);
        }
    };
    int seconds = 0;
    const auto left = [&departure, &seconds]() -> const char* {
        if (!departure.mMode.empty()) {
            departure.mText = "the heroes left the side hub for " + departure.mMode;
            return departure.mText.c_str();
        }
        return ++seconds >= kSeconds ? "the side hub stands, no biome chosen" : nullptr;
    };
    playModeRun(trace, kHubMode, "sub-lair", perFrame, left);
    delete watch;
    S::ArenaChallengeSelection::destroy();
}

void replaySubLair(ScenarioTrace& trace, const std::string& frames) { replayShippedRunPeer(trace, frames); }

} // namespace Kiv::Testing
