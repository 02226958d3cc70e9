// The arena's core on the shipped data ("arena-core"): the shipped run's
// host started in the Sewers arena mode, the first Sewers challenge
// selected before the mode's level starts as the arena screen selects it
// (the selection's holder made, then ActionSelectArenaChallenge), with local
// player 0's device sending only what a device sends. Besides the shipped
// run's per-second lines (the heroes' health and coins, the enemies alive,
// the deaths), each second that changed it prints the arena manager's
// stage (index, kind, room), its counts of stages entered and whether a
// challenge is active; each frame prints the level logics started and
// ended, the arena's variables written, the announcements (the stage
// countdown among them), the analytics events and every packet the joined
// peer is sent, in hex. The run ends at the challenge's end (its game-end
// event), or at a stall; the replay feeds the frames into a client world,
// which ends in the host's state.
#include "Testing/Scenarios/ScenarioTrace.h"

#include "Common/Actions/ArenaEvents.h"
#include "Common/Actions/SessionActions.h"
#include "Common/Components/CArenaManager.h"
#include "Common/Helpers/ArenaPortals.h"
#include "Common/Statics/LevelVariableKeys.h"
#include "KivBase/Events/EventBus.h"
#include "Testing/Scenarios/LevelLogicWatch.h"

#include <string>

namespace Kiv::Testing {

namespace {

namespace S = Kiv::Solvane;

constexpr const char* kArenaMode = "*GameMode_Rogue_Sewer_Island_Thin_Place*";
// ArenaChallenge_Sewers_One.
constexpr uint32_t kChallenge = 375457025u;
const char* const kTypeNames[] = {"None", "Shop", "Combat", "Miniboss", "Boss", "PreferredCombat", "Complete"};

constexpr const char* kVariableNames[] = {
    "kScriptVar_Arena_StageIndex",
    "kScriptVar_Arena_CurrentRoomCount",
    "kScriptVar_Arena_TotalRoomCount",
    "kScriptVar_Arena_NextRoomType",
    "kScriptVar_Arena_EncounterCount",
    "kScriptVar_Arena_RoomCount",
    "kScriptVar_Arena_SelectedRoomName",
    "kScriptVar_Arena_EnemySetsSpawned",
    "kScriptVar_Arena_EnemySetsTotal",
    "kScriptVar_Arena_EnemySpawnLocation",
    "kScriptVar_Arena_AllySpawnLocation",
    "kScriptVar_Arena_ChallengeBuilderSymbol",
    "kScriptVar_Arena_Transition_ForceNextStageTimer",
    "kScriptVar_Arena_Transition_PortalForExit",
    "kArenaVar_EnemyMod_Damage",
    "kArenaVar_EnemyMod_Health",
    "kArenaVar_EnemyMod_Movespeed",
    "kRogueVar_CurrentRoomSequenceIndex",
    "kRogueVar_RoomType",
};
constexpr const char* kAnnouncements[] = {
    "Arena_ToNextStage_Combat_Countdown",
};

const char* typeName(S::ArenaStageType type)
{
    const auto index = static_cast<uint32_t>(type);
    return index < 7 ? kTypeNames[index] : "?";
}

// The arena's analytics events as they are raised, and the challenge's end.
class ArenaEvents {
public:
    explicit ArenaEvents(ScenarioTrace& trace) : mTrace(trace)
    {
        auto& bus = Kiv::Base::gGameEventBus;
        bus.subscribe(this, S::kEventArenaGameStart, &onGameStart);
        bus.subscribe(this, S::kEventArenaStageStart, &onStageStart);
        bus.subscribe(this, S::kEventArenaGameEnd, &onGameEnd);
    }
    ~ArenaEvents() { Kiv::Base::gGameEventBus.unsubscribeAll(this); }
    ArenaEvents(const ArenaEvents&) = delete;
    ArenaEvents& operator=(const ArenaEvents&) = delete;

    const std::string& end() const { return mEnd; }

private:
    static ArenaEvents& as(void* self) { return *static_cast<ArenaEvents*>(self); }
    static void onGameStart(void* self, uint32_t challenge)
    {
        as(self).mTrace.line("  event gameEvent_ArenaGameStart %u", challenge);
    }
    static void onStageStart(void* self, uint32_t challenge, uint32_t stage, const char* room, uint32_t level)
    {
        as(self).mTrace.line("  event gameEvent_ArenaStageStart %u stage %u room \"%s\" level %u", challenge, stage,
                             room ? room : "", level);
    }
    static void onGameEnd(void* self, uint32_t challenge, int32_t players, const char* result)
    {
        auto& events = as(self);
        events.mTrace.line("  event gameEvent_ArenaGameEnd %u players %d \"%s\"", challenge, int(players),
                           result ? result : "");
        if (events.mEnd.empty())
            events.mEnd = std::string("the challenge ended: ") + (result ? result : "");
    }

    ScenarioTrace& mTrace;
    std::string mEnd;
};

// The manager's stage, when it changed.
class StageLine {
public:
    explicit StageLine(ScenarioTrace& trace) : mTrace(trace) {}
    void second()
    {
        const S::CArenaManager* manager = S::findArenaManager();
        char text[256];
        if (!manager) {
            std::snprintf(text, sizeof text, "  arena: no manager");
        } else {
            std::snprintf(text, sizeof text,
                          "  arena: challenge %s stage %u of %u %s entered %u combat %u miniboss %u boss %u",
                          manager->isChallengeActive() ? "active" : "inactive", unsigned(manager->mCurrentStageIndex),
                          unsigned(manager->mStages.count()), typeName(manager->mCurrentStage.mType),
                          unsigned(manager->getStagesEntered()), unsigned(manager->mCombatStagesEntered),
                          unsigned(manager->mMinibossStagesEntered), unsigned(manager->mBossStagesEntered));
        }
        if (mLast != text)
            mTrace.line("%s", text);
        mLast = text;
    }

private:
    ScenarioTrace& mTrace;
    std::string mLast;
};

} // namespace

void runArenaCore(ScenarioTrace& trace)
{
    ArenaEvents events(trace);
    StageLine stage(trace);
    LevelLogicWatch* watch = nullptr;
    const LevelLogicNames names{kVariableNames, {}, kAnnouncements, {}};
    int frames = 0;
    const auto beforeStart = [&trace] {
        if (!S::ArenaChallengeSelection::exists())
            S::ArenaChallengeSelection::create();
        S::ActionSelectArenaChallenge(kChallenge).execute(false);
        trace.line("arena challenge %u selected: %u", kChallenge, S::ArenaChallengeSelection::selected());
    };
    const auto perFrame = [&trace, &watch, &names, &stage, &frames] {
        if (!watch)
            watch = new LevelLogicWatch(trace, names);
        watch->frame();
        if (++frames % 60 == 0)
            stage.second();
    };
    const auto goal = [&events]() -> const char* { return events.end().empty() ? nullptr : events.end().c_str(); };
    playModeRun(trace, kArenaMode, "arena-core", perFrame, goal, false, beforeStart);
    delete watch;
    S::ArenaChallengeSelection::destroy();
    trace.line("end");
}

void replayArenaCore(ScenarioTrace& trace, const std::string& frames) { replayShippedRunPeer(trace, frames); }

} // namespace Kiv::Testing
