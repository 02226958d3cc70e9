// The home lair's rule set on the shipped data ("home-lair-rules"), a table
// of lair visits started in a lair mode and played by local player 0's
// device: the furnishing deferred by the front end (nothing furnished, as
// the flow has not started); a hero picked on the character selection (the
// swap to Praxton where Zevrakin stood, and the heroes present counted
// down by the swap).
// Each row keeps the lines that tell it apart.
#include "Testing/Scenarios/ScenarioTrace.h"

#include "Common/Behaviors/LevelLogic/LevelLogic_Room_Lair.h"
#include "Common/Components/ComponentTriggers.h"
#include "Common/Helpers/LairHelpers.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivGameplay/Common/Actions/ActionQueue.h"
#include "Testing/Scenarios/LevelLogicWatch.h"

#include <string>

namespace Kiv::Testing {

namespace {

namespace S = Kiv::Solvane;
namespace Lair = Kiv::Solvane::LairSetup;

constexpr const char* kLairMode = "*GameMode_HomeLair_1*";
constexpr int kSeconds = 3;

constexpr KeyedName kKeyedVariables[] = {
    {Lair::kScriptVar_FlowStarted, "kScriptVar_FlowStarted"},
    {0xACC3D910u, "kScriptVar_HeroesPresent"},
    {0xF789C4B3u, "kScriptVar_LairWelcomePending"},
};
constexpr const char* kAnnouncements[] = {"ZoneEntry_HomeLair"};
constexpr const char* kActorNames[] = {
    Lair::kCombatStation, Lair::kFortuneStation, Lair::kArtifactStation, Lair::kPortal, "*Zevrakin*", "*Praxton*",
};
constexpr const char* kKept[] = {"row ",          "  spawns: *",         "  step starts: HomeLair",
                                 "  announcement", "  variable kScript",
                                 "  the character selection"};

struct Row {
    const char* mpLabel;
    bool mbDeferred;
    const char* mpSkinEvent; // raised by the character selection at 2 s, or null
};

} // namespace

void runHomeLairRules(ScenarioTrace& trace)
{
    const Row rows[] = {
        {"the furnishing deferred", true, nullptr},
        {"Praxton picked on the character selection", false, "Skin_Hero_Praxton"},
    };
    for (const Row& row : rows) {
        trace.line("row %s", row.mpLabel);
        ScenarioTrace run;
        LevelLogicWatch* watch = nullptr;
        const LevelLogicNames names{{}, kKeyedVariables, kAnnouncements, kActorNames};
        const auto perFrame = [&run, &watch, &names] {
            if (!watch)
                watch = new LevelLogicWatch(run, names);
            watch->frame();
        };
        int seconds = 0;
        const auto goal = [&]() -> const char* {
            ++seconds;
            if (seconds == 2 && row.mpSkinEvent) {
                run.line("  the character selection raises %s", row.mpSkinEvent);
                S::ComponentTriggers::raiseOnAll(Kiv::Base::hashFnv1a(row.mpSkinEvent), nullptr);
                Kiv::Gameplay::ActionQueue::flush();
            }
            if (seconds < kSeconds)
                return nullptr;
            return "the visit's first seconds";
        };
        // The front end's choice, made before the lair starts.
        const auto beforeStart = [&row] { S::LairHelpers::setLairSetupDeferred(row.mbDeferred); };
        playModeRun(run, kLairMode, nullptr, perFrame, goal, false, beforeStart);
        delete watch;
        S::LairHelpers::setLairSetupDeferred(false);
        for (const std::string& line : run.lines())
            for (const char* prefix : kKept)
                if (line.rfind(prefix, 0) == 0) {
                    trace.line("%s", line.c_str());
                    break;
                }
    }
}

} // namespace Kiv::Testing
