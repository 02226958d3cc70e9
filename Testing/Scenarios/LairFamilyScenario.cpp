// The lair's family scenes on the shipped data ("lair-family"): a table of
// lair visits, one after another in one process, each started in a story
// stage of the lair with the player's scene counter as the profile holds it
// and the player standing still through the welcome. The rows: scene 4 with
// the counter at 3 (staged; the counter becomes 4 when the third welcome
// line has ended); scene 3 with the counter at 3, after it (seen already:
// the visit goes to the ordinary characters unless the staged flag of the
// visit before still stands); scene 8 with the counter at 0 and Zevrakin
// played (the whole family gathers without a second Zevrakin, the four
// allies come, the mentor steps in by teleport after the first welcome
// line, and the counter jumps to 8); scene 8 with the counter at 8 (an
// ordinary visit). Each row keeps, with the time of its frame, the level
// logics that start and end, the family's spawns, the welcome's events,
// the variables and the heroes' plaque hiding, then the counter the visit
// left. Scene 8's row records the frames a peer is sent, and the replay
// ends in the host's state.
#include "Testing/Scenarios/ScenarioTrace.h"

#include "Common/Behaviors/LevelLogic/LevelLogic_LairCharacters.h"
#include "Common/Behaviors/LevelLogic/LevelLogic_LairFamilyScenes.h"
#include "Common/Helpers/LairHelpers.h"
#include "Common/Components/CPlayerInfo.h"
#include "Common/Components/LocalPlayerHandles.h"
#include "Common/Helpers/PlayerStats.h"
#include "Common/Models/GameStateRecord.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivBase/Hash/Fnv1a.h"
#include "Testing/Scenarios/LevelLogicWatch.h"

#include <cstdio>
#include <string>
#include <vector>

namespace Kiv::Testing {

namespace {

namespace S = Kiv::Solvane;
namespace Family = Kiv::Solvane::LairFamilyScenes;
using Kiv::Base::hashFnv1a;

constexpr int kFps = 60;
constexpr const char* kWelcomeEndLine = "  announcement ZoneEntry_HomeLair";
// A visit is watched this long after the welcome's end (its closing line
// and the last plaque hiding run out), or this long at most.
constexpr int kAfterWelcomeFrames = 3 * kFps;
constexpr int kFramesAtMost = 30 * kFps;

constexpr KeyedName kKeyedVariables[] = {
    {0xACC3D910u, "kScriptVar_HeroesPresent"},
    {0xF789C4B3u, "kScriptVar_LairWelcomePending"},
    {S::LairHelpers::kScriptVar_Lair_FamilySceneStaged, "kScriptVar_Lair_FamilySceneStaged"},
};
constexpr const char* kAnnouncements[] = {"ZoneEntry_HomeLair"};
constexpr const char* kActorNames[] = {
    "*Zevrakin*",
    "*Yuskavarin_FamilyMoment*",
    "*Zevrakin_FamilyMoment*",
    "*Praxton_FamilyMoment*",
    "*Jexamunde_FamilyMoment*",
    "*UlveyDorsk_FamilyMoment*",
    "*Ilvra_FamilyMoment*",
    "*Kettlejaw_FamilyMoment*",
    "*Hulvo_FamilyMoment*",
    "*Orrisk_FamilyMoment*",
    "*Ostravel*",
    "*Ostravel_FamilyMoment*",
    "*Yuskavarin_HomelairStanding*",
    "*Zevrakin_HomelairStanding*",
    "*Praxton_HomelairStanding*",
    "*Jexamunde_HomelairStanding*",
    "*UlveyDorsk_HomelairStanding*",
    "*Ilvra*",
    "*Kettlejaw*",
    "*Yuskavarin_LairIdle*",
    "*Zevrakin_LairIdle*",
    "*Praxton_LairIdle*",
    "*Jexamunde_LairIdle*",
    "*Ilvra_LairIdle*",
    "*Kettlejaw_LairIdle*",
    "*UlveyDorsk_LairIdle*",
};
constexpr KeyedName kKeyedEvents[] = {
    {0xFEC43151u, "LogicEvent_LairWelcomeStep1Done"},
    {0xCC26769Cu, "LogicEvent_LairWelcomeStep2Done"},
    {0x6FA1594Fu, "LogicEvent_LairWelcomeStep3Done"},
    {0x94111CE2u, "LogicEvent_OnLairWelcomeDone"},
};
// The actors whose buffs are traced: the family-moment actors and the mentor.
constexpr const char* kWornBy[] = {"*Zevrakin*", "*Ostravel*", "*Hulvo_FamilyMoment*"};

// The lines a row keeps.
constexpr const char* kKept[] = {
    "  spawns: *",        "  goes: *",          "  step starts: HomeLair", "  step ends: HomeLair",
    "  level event: Logic", "  variable kScript", "  hero: Buff_HidePlaque",  "  hero: Buff_HomeLair",
    "  *Ostravel*: Buff",  "  announcement",
};

struct Row {
    const char* mpLabel;
    int mStage;
    float mCounter;
    const char* mpRecord; // the recording's name, or null
};

// The lines of the visit, each kept one with the time of its frame.
class Visit {
public:
    explicit Visit(ScenarioTrace& run) : mRun(run) {}

    void frame(LevelLogicWatch& watch)
    {
        ++mFrame;
        watch.frame();
        const std::vector<std::string>& lines = mRun.lines();
        for (; mScanned < lines.size(); ++mScanned) {
            if (mWelcomeEnd < 0 && lines[mScanned] == kWelcomeEndLine)
                mWelcomeEnd = mFrame;
            for (const char* prefix : kKept)
                if (lines[mScanned].rfind(prefix, 0) == 0) {
                    char at[32];
                    std::snprintf(at, sizeof at, "%6.2f s:", double(mFrame) / kFps);
                    mKept.push_back(std::string(at) + lines[mScanned].substr(1));
                    break;
                }
        }
    }

    bool over() const { return mWelcomeEnd >= 0 && mFrame >= mWelcomeEnd + kAfterWelcomeFrames; }
    bool timedOut() const { return mFrame >= kFramesAtMost; }
    const std::vector<std::string>& kept() const { return mKept; }

private:
    ScenarioTrace& mRun;
    int mFrame = 0;
    int mWelcomeEnd = -1;
    size_t mScanned = 0;
    std::vector<std::string> mKept;
};

float sceneCounter() { return S::GameStateRecord::instance()->mLifetime.mStats.getValue(S::LairHelpers::kStatCinematicScene, 0); }

// The counter as the profile and the local hero hold it.
std::string countersNow()
{
    char text[96];
    auto* hero = Kiv::Gameplay::componentAs<Kiv::Gameplay::CActor>(S::LocalActorHandle::resolve());
    const S::CPlayerInfo* info = hero ? S::PlayerInfo::find(hero) : nullptr;
    if (info)
        std::snprintf(text, sizeof text, "the profile's scene counter %.0f, the hero's %.0f", double(sceneCounter()),
                      double(S::ActorAttributes::getValue(info, S::LairHelpers::kStatCinematicScene, 1, 0.0f)));
    else
        std::snprintf(text, sizeof text, "the profile's scene counter %.0f (no hero)", double(sceneCounter()));
    return text;
}

} // namespace

void runLairFamily(ScenarioTrace& trace)
{
    const Row rows[] = {
        {"scene 4, the counter at 3", 4, 3.0f, nullptr},
        {"scene 3, the counter at 3, after scene 4's visit", 3, 3.0f, nullptr},
        {"scene 8, the counter at 0, Zevrakin played", 8, 0.0f, "lair-family"},
        {"scene 8, the counter at 8", 8, 8.0f, nullptr},
    };
    for (const Row& row : rows) {
        trace.line("row %s", row.mpLabel);
        ScenarioTrace run;
        if (row.mpRecord)
            run.setRecordPath(trace.recordPath());
        LevelLogicWatch* watch = nullptr;
        Visit visit(run);
        const LevelLogicNames names{{}, kKeyedVariables, kAnnouncements, kActorNames, {}, kKeyedEvents, kWornBy};
        const auto perFrame = [&run, &watch, &names, &visit] {
            if (!watch)
                watch = new LevelLogicWatch(run, names);
            visit.frame(*watch);
        };
        std::string counters;
        const auto goal = [&visit, &counters]() -> const char* {
            if (!visit.over() && !visit.timedOut())
                return nullptr;
            counters = countersNow();
            return visit.over() ? "the welcome is over" : "the time limit";
        };
        const float counter = row.mCounter;
        const auto beforeStart = [counter] {
            S::GameStateRecord& state = *S::GameStateRecord::instance();
            state.mLifetime.mStats.setValue(S::LairHelpers::kStatCinematicScene, 0, counter);
            state.mRun.mHero = hashFnv1a("*Zevrakin*");
        };
        const std::string mode = "*GameMode_HomeLair_" + std::to_string(row.mStage) + "*";
        trace.line("  mode %s, the profile's scene counter %.0f", mode.c_str(), double(counter));
        playModeRun(run, mode.c_str(), row.mpRecord, perFrame, goal, false, beforeStart, {}, false, {},
                    {.mbStandsStill = true});
        delete watch;
        for (const std::string& line : visit.kept())
            trace.line("  %s", line.c_str());
        trace.line("  the visit ends: %s; %s", visit.over() ? "the welcome is over" : "the time limit",
                   counters.c_str());
        if (row.mpRecord) {
            if (run.hasPeerState())
                trace.setPeerState(run.peerState());
            trace.setFrameTimes(run.frameTimes(), run.framePoints());
        }
    }
}

void replayLairFamily(ScenarioTrace& trace, const std::string& frames) { replayShippedRunPeer(trace, frames); }

} // namespace Kiv::Testing
