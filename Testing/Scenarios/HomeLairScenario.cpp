// The home lair on the shipped data ("home-lair"): the shipped run's host
// started in a lair mode, with local player 0's device sending only what a
// device sends (it walks up to the training dummies and attacks them).
// Besides the shipped run's per-second lines, each frame prints what
// changed (the actors the set-up spawns and where, the lair's characters
// no player plays, the level logics, the
// variables, the hero's buffs and the stations' (their icons and radar
// markers, as they come), the HUD), and every packet the joined peer
// is sent, in hex. The run ends 3 s after the heroes left the lair through
// its run portal (or after its first seconds, should they not); the replay
// feeds the frames into a client world, which ends in the host's state.
#include "Testing/Scenarios/ScenarioTrace.h"

#include "Common/Behaviors/LevelLogic/LevelLogic_Room_Lair.h"
#include "Common/Statics/LevelVariableKeys.h"
#include "KivBase/Events/EventBus.h"
#include "KivGameplay/Common/Actions/ActionSwitchGameMode.h"
#include "Testing/Scenarios/LevelLogicWatch.h"

#include <string>

namespace Kiv::Testing {

namespace {

namespace S = Kiv::Solvane;
namespace Lair = Kiv::Solvane::LairSetup;

constexpr const char* kLairMode = "*GameMode_HomeLair_0*";
// The seconds the lair is watched at most: the set-up, the connect, the
// hero's arrival, his walk to the guided run portal and the departure.
constexpr int kSeconds = 8;

constexpr const char* kVariableNames[] = {
    "kRogueVar_CurrentRoomSequenceIndex",
    "RogueVar_CurrentChapter",
};
constexpr KeyedName kKeyedVariables[] = {
    {Lair::kScriptVar_FlowStarted, "kScriptVar_FlowStarted"},
    {Lair::kScriptVar_LairEntered, "kScriptVar_LairEntered"},
    {Lair::kScriptVar_ExtraTutorial_ArtifactActive, "kScriptVar_ExtraTutorial_ArtifactActive"},
    {0xACC3D910u, "kScriptVar_HeroesPresent"},
};

// What the lair spawns, by symbol.
constexpr const char* kActorNames[] = {
    Lair::kCombatStation,
    Lair::kFortuneStation,
    Lair::kArtifactStation,
    Lair::kStatViewer,
    Lair::kSwapStation,
    Lair::kPortal,
    Lair::kDummy,
    Lair::kDojo,
    Lair::kInteractor,
    "*GenericPermaUpgradeActor*",
    "*LairStoryCharacter_Stage0_4lbgBl*",
    "*LairStoryCharacter_Stage1_DzPbmf*",
    "*Zevrakin*",
    "*Yuskavarin_LairIdle*",
    "*Zevrakin_LairIdle*",
    "*Praxton_LairIdle*",
    "*Jexamunde_LairIdle*",
    "*Ilvra_LairIdle*",
    "*Kettlejaw_LairIdle*",
    "*UlveyDorsk_LairIdle*",
};

// The stations whose effects are traced.
constexpr const char* kStations[] = {
    Lair::kCombatStation, Lair::kFortuneStation, Lair::kArtifactStation, Lair::kStatViewer, Lair::kSwapStation,
};

// The first switch asked for out of the lair.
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

} // namespace

void runHomeLair(ScenarioTrace& trace)
{
    Departure departure;
    LevelLogicWatch* watch = nullptr;
    const LevelLogicNames names{kVariableNames, kKeyedVariables, {}, kActorNames, {}, {}, kStations};
    const auto perFrame = [&trace, &watch, &names] {
        if (!watch)
            watch = new LevelLogicWatch(trace, names);
        watch->frame();
    };
    int seconds = 0;
    const auto left = [&departure, &seconds]() -> const char* {
        if (!departure.mMode.empty()) {
            departure.mText = "the heroes left the lair for " + departure.mMode;
            return departure.mText.c_str();
        }
        return ++seconds >= kSeconds ? "the lair stands furnished" : nullptr;
    };
    playModeRun(trace, kLairMode, "home-lair", perFrame, left, true);
    delete watch;
}

void replayHomeLair(ScenarioTrace& trace, const std::string& frames) { replayShippedRunPeer(trace, frames); }

} // namespace Kiv::Testing
