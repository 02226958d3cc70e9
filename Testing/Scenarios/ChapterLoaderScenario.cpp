// The chapter loader on a host: the entry mode's level runs
// "Rogue_ChapterLoader"; a loaded state with chapter 2 and room index -1
// (a run that has ended) is published at frame 2. Every frame of 0.05 s
// writes the chapter and the room index, and the switches of game mode as
// they go out.
#include "Common/Behaviors/LevelLogic/GameLevelLogicCallbacks.h"
#include "Common/Behaviors/LevelLogic/LevelLogic_RogueChapterLoader.h"
#include "Common/Models/GameStateRecord.h"
#include "Common/Tests/RogueFlowWorld.h"
#include "Testing/Scenarios/ScenarioTrace.h"

#include "KivBase/Events/EventBus.h"
#include "KivGameplay/Common/Actions/ActionSwitchGameMode.h"

#include <string>
#include <vector>

namespace Kiv::Testing {

namespace {

struct Switches {
    Switches()
    {
        Kiv::Base::gGameEventBus.subscribe(this, Kiv::Gameplay::ActionSwitchGameMode::kEventOnSwitchMode, &onSwitch);
    }
    ~Switches() { Kiv::Base::gGameEventBus.unsubscribeAll(this); }
    Switches(const Switches&) = delete;
    Switches& operator=(const Switches&) = delete;

    static void onSwitch(void* self, const char* mode) { static_cast<Switches*>(self)->mModes.push_back(mode); }
    std::vector<std::string> mModes;
};

} // namespace

void runChapterLoader(ScenarioTrace& trace)
{
    using Kiv::Solvane::Testing::RogueFlowWorld;
    RogueFlowWorld flow("Loader", 0);
    if (!flow.ready()) {
        trace.line("world not ready");
        return;
    }
    trace.line("entry mode %s", Kiv::Solvane::ChapterLoader::kLoaderGameMode);
    Kiv::Solvane::GameStateRecord::instance()->mLifetime.mStats.setValue(257, 0, 2.5f);
    flow.world().setLevelInt(Kiv::Solvane::RogueVar_CurrentChapter, 2);
    flow.world().setLevelInt(Kiv::Solvane::kRogueVar_CurrentRoomSequenceIndex, -1);
    Switches switches;
    flow.instantiate("Rogue_ChapterLoader");
    size_t seen = 0;
    for (int frame = 1; frame <= 6; ++frame) {
        if (frame == 2) {
            trace.line("loaded game state");
            Kiv::Base::gGameEventBus.publish(Kiv::Solvane::kOnLoadedGameState);
        }
        flow.frame(0.05f);
        trace.line("frame %d: chapter %d index %d", frame, flow.levelInt(Kiv::Solvane::RogueVar_CurrentChapter, -99),
                   flow.levelInt(Kiv::Solvane::kRogueVar_CurrentRoomSequenceIndex, -99));
        for (; seen < switches.mModes.size(); ++seen)
            trace.line("  switch %s", switches.mModes[seen].c_str());
    }
    Kiv::Solvane::GameStateRecord::instance()->mLifetime.mStats.setValue(257, 0, 0.0f);
}

} // namespace Kiv::Testing
