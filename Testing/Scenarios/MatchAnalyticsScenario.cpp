// The first local player's in-match analytics over a run, on a host with one
// remote peer ("match-analytics"): the local player's controller is attached
// as the session's start attaches it (which gives the hero its analytics
// component), both players join as human player actors (the flag the
// host's join gives and replicates, which the run events count as the
// party), the analytics uploader is started as the client's start-up
// starts it, and the host saves the run's state for both players after each
// room of a chapter (the host's own save is raised here, the peer's goes to
// the peer on the wire): the chapter's first room, a second room, a
// miniboss room, a room behind a shimmering portal (its modifier activated
// through the level's variables), the boss room and its clearing, each save
// twice (the second changes nothing). Then the host's hero dies and comes
// back, and an arena stage runs its analytics actions (start, stage,
// offered and chosen flexes and hexes, end). After each step the records the
// analytics cache gained are printed: name, then the data after the four
// fields every record carries. The host's analytics client sends to the
// analytics collector of an in-process stand-in backend; after the run one
// flush sends the run's records as one batch, whose events are printed as
// they arrived on the socket, one JSON line each, with their ids and times
// redacted. The replay feeds the frames to the peer, whose hero records its
// own events from the saves and actions it receives.
#include "Client/Analytics/Analytics.h"
#include "Client/App/OnlineModes.h"
#include "Client/Components/CClientPlayerController.h"
#include "Client/Components/CInMatchAnalytics.h"
#include "Client/Modules/Controls/InputMap.h"
#include "Common/Actions/ArenaActions.h"
#include "Common/Actions/SessionActions.h"
#include "Common/Components/DidoBotStrategy.h"
#include "Common/Helpers/ChapterPlanPortals.h"
#include "Common/Helpers/DesignHelpers.h"
#include "Common/Helpers/PlayerSlots.h"
#include "Common/Helpers/ShimmeringPortals.h"
#include "Common/Models/GameStateRecord.h"
#include "KivGameplay/Common/Actions/ActionActorDie.h"
#include "KivGameplay/Common/Actions/ActionActorRevive.h"
#include "KivGameplay/Common/Actions/ActionSetInitialActorFlags.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/Session/ActorHelpers.h"
#include "KivGameplay/Common/World/WorldRoles.h"
#include "KivServices/AnalyticsClient.h"
#include "Testing/Scenarios/AnalyticsCollector.h"
#include "Testing/Scenarios/AnalyticsLines.h"
#include "Testing/Scenarios/HudStatusRoom.h"
#include "Testing/Scenarios/RoomReplay.h"
#include "Testing/Scenarios/ScenarioTrace.h"
#include "Testing/ScopedEnv.h"
#include "Testing/TempDir.h"
#include "Tools/kivbackend/Analytics.h"
#include "Tools/kivbackend/FakeBackend.h"

#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <chrono>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace Kiv::Testing {

namespace {

using namespace Kiv::Gameplay;
namespace S = Kiv::Solvane;

constexpr int32_t kChapter = 2;
constexpr int32_t kShimmeringCode = 3;
constexpr uint32_t kArenaChallenge = 0x5a11;

// The chapter's rooms: id, type (6: the chapter's end) and chapter phase.
struct Room {
    int32_t mId;
    int32_t mType;
    int32_t mPhase;
};
const Room kRooms[] = {{101, 0, 0}, {102, 0, 0}, {103, 0, 1}, {104, 0, 1}, {105, 6, 2}};

// One save of the run: the room's index, its state (3: cleared), its
// challenge (1 miniboss, 2 main boss) and its shimmering modifier.
struct Save {
    const char* mpWhat;
    int32_t mIndex;
    int32_t mRoomState;
    int32_t mChallenge;
    int32_t mShimmering;
};
const Save kSaves[] = {
    {"the chapter's first room", 0, 1, 0, 0},
    {"a second room", 1, 1, 0, 0},
    {"the miniboss room", 2, 1, 1, 0},
    {"the room behind the shimmering portal", 3, 1, 0, kShimmeringCode},
    {"the boss room", 4, 1, 2, 0},
    {"the boss room cleared", 4, 3, 2, 0},
};

S::GameStateRecord recordOf(const Save& save)
{
    S::GameStateRecord state;
    state.mLevel.mCurrentChapter = kChapter;
    state.mLevel.mCurrentRoomSequenceIndex = save.mIndex;
    state.mLevel.mRoomState = save.mRoomState;
    state.mLevel.mCurrentRoomChallenge = save.mChallenge;
    state.mLevel.mCurrentRoomShimmering = save.mShimmering;
    for (const Room& room : kRooms) {
        S::RoomRecord* element = state.mLevel.mRoomSequenceElements.add();
        element->mRoomId = room.mId;
        element->mRoomType = room.mType;
        element->mChapterState = room.mPhase;
    }
    // The run's third attempt.
    state.mLifetime.mStats.setPlainValue(10, 3.0f);
    return state;
}

struct AnalyticsView {
    AnalyticsView(ScenarioTrace& trace, HudStatusRoom& room) : mTrace(trace), mRoom(room)
    {
        S::InputMap::create();
        room.setReport([this] { report(); });
    }
    ~AnalyticsView()
    {
        mRoom.setReport(nullptr);
        report();
        S::InputMap::destroy();
    }
    AnalyticsView(const AnalyticsView&) = delete;
    AnalyticsView& operator=(const AnalyticsView&) = delete;

    // The local player's controller, once the session knows the player's
    // hero; then the records the cache gained.
    void report()
    {
        CActor* local = ActorHelpers::getLocalPlayerActor(0);
        if (!mpController && local) {
            // The host's player holds the session's first slot.
            if (isServer())
                S::PlayerSlots::assign(local, 0);
            mpController = CClientPlayerController::attach(local, 0);
            const bool analytics = findChild<CInMatchAnalytics>(local) != nullptr;
            mTrace.line("  the local player's controller %s, analytics %s", mpController ? "attached" : "MISSING",
                        analytics ? "on its hero" : "MISSING");
        }
        const std::vector<std::string> cached = Kiv::Services::serviceAnalyticsCachedEvents();
        for (size_t i = mPrinted; i < cached.size(); ++i) {
            const std::vector<std::string> lines = analyticsLines(cached[i]);
            mTrace.line("  analytics %s", lines.front().c_str());
            for (size_t j = 1; j < lines.size(); ++j)
                mTrace.line("  %s", lines[j].c_str());
        }
        mPrinted = cached.size();
    }

    ScenarioTrace& mTrace;
    HudStatusRoom& mRoom;
    CClientPlayerController* mpController = nullptr;
    size_t mPrinted = 0;
};

void saveBoth(CActor* hero, CActor* peer, const Save& save)
{
    const S::GameStateRecord state = recordOf(save);
    for (CActor* player : {hero, peer})
        S::ActionSaveGameState(S::ActorRef(player), state).execute(false);
}

void runSteps(ScenarioTrace& trace, HudStatusRoom& room)
{
    CActor* hero = room.cast.find("Praxton");
    CActor* peer = room.cast.find("Kettlejaw");
    if (!hero || !peer) {
        trace.line("the heroes are missing");
        return;
    }
    // The players as the match's join leaves them: human player actors, the
    // flag the host replicates to the peer and the run events count as the
    // party.
    trace.line("-- both players join");
    for (CActor* player : {hero, peer}) {
        ActionSetInitialActorFlags(ActorReference(player), S::TeamCensus::kHumanFlag).execute(false);
        trace.line("  %s a human player actor: %s", player == hero ? "Praxton" : "Kettlejaw",
                   (getWorldFlags(player) & S::TeamCensus::kHumanFlag) != 0 ? "yes" : "no");
    }
    room.frames(trace, 2);
    for (const Save& save : kSaves) {
        if (save.mShimmering != 0) {
            trace.line("-- the players take the shimmering portal: modifier %d activated", save.mShimmering);
            S::LevelVariables::setInt(S::ShimmeringPortals::activatedFlagKey(save.mShimmering), 1);
            room.frames(trace, 2);
            trace.line("  %d shimmering modifier(s) activated", S::RunRules::countActivatedShimmering());
        }
        trace.line("-- the host saves %s (index %d, room state %d, challenge %d), twice", save.mpWhat, save.mIndex,
                   save.mRoomState, save.mChallenge);
        saveBoth(hero, peer, save);
        room.frames(trace, 2);
        saveBoth(hero, peer, save);
        room.frames(trace, 2);
    }
    trace.line("-- a save whose index is the room count changes nothing");
    saveBoth(hero, peer, {"past the rooms", int32_t(std::size(kRooms)), 1, 0, 0});
    room.frames(trace, 2);

    trace.line("-- Praxton dies and comes back, then Kettlejaw dies and comes back");
    for (CActor* dying : {hero, peer}) {
        ActionActorDie(ActorReference(dying), ActorReference(), 0, {0.0f, 0.0f, 1.0f}, 0.0f).execute(false);
        room.frames(trace, 30);
        ActionActorRevive(ActorReference(dying), 0).execute(false);
        room.frames(trace, 2);
    }

    trace.line("-- an arena: its start, stage 1, the offered and chosen flexes and hexes, its end");
    S::ActionArenaAnalyticsGameStart(kArenaChallenge).execute(false);
    room.frames(trace, 2);
    S::ActionArenaAnalyticsStageStart(kArenaChallenge, 1, 3, "Arena_Stage_Sewers").execute(false);
    room.frames(trace, 2);
    S::ActionArenaAnalyticsFlexHexOffered offered;
    offered.mChallengeId = kArenaChallenge;
    offered.mStageIndex = 1;
    const char* const names[] = {"FlexSwift", "HexFrail", "FlexSturdy", "", "FlexKeen", "HexSlow"};
    for (size_t i = 0; i < std::size(names); ++i)
        offered.mNames[i] = names[i];
    offered.execute(false);
    room.frames(trace, 2);
    S::ActionArenaAnalyticsFlexHexChosen(kArenaChallenge, 1, "FlexSwift", "HexFrail").execute(false);
    room.frames(trace, 2);
    S::ActionArenaAnalyticsGameEnd(kArenaChallenge, 2, "success").execute(false);
    room.frames(trace, 2);
}

} // namespace

void runMatchAnalytics(ScenarioTrace& trace)
{
    AnalyticsCollectorStandIn collector;
    if (!collector.start()) {
        trace.line("the analytics collector does not listen");
        return;
    }
    {
        AnalyticsCache cache(collector.mCollector.baseUrl(), kAnalyticsAppId, kAnalyticsAppKey);
        Kiv::Services::serviceAnalyticsSetUploadConsent(true);
        HudStatusRoom room(trace, true);
        hostStatusRoom(trace, room, "match-analytics", [&] {
            AnalyticsView view(trace, room);
            trace.line("host world");
            runSteps(trace, room);
        });
        flushToCollector(trace, collector);
    }
}

void replayMatchAnalytics(ScenarioTrace& trace, const std::string& recorded)
{
    AnalyticsCache cache;
    replayStatusRoom<AnalyticsView>(trace, recorded);
}

} // namespace Kiv::Testing
