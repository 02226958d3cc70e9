// Local sessions on the shipped data, frame by frame on fake clocks with
// seeded draws, each through the game's local co-op session delegate in a
// host world: the mode is created at the session start; the match goes in
// progress in the next world frame (the first frame after the start, also
// when the level came in frame 0), with a player actor for each local slot,
// and the local player's readiness follows ten frames later. The camera plays
// in mode 3 while the level is new and in mode 2 once the match runs. A
// session without a level name creates no level and starts no match. The
// session's own actions are noted as they apply: the mode's creation (its
// key), the links of further players to the first, and the readiness, each
// with whether it replicates.
#include "Client/App/SolvaneClientGameSessionDelegates.h"
#include "Common/Actions/MatchActions.h"
#include "Common/Components/CPlayerInfo.h"
#include "Common/Helpers/PlayerInfoOps.h"
#include "Common/Models/GameStateRecord.h"
#include "KivBase/Components/ComponentPool.h"
#include "KivBase/Components/ComponentTable.h"
#include "KivBase/Events/EventBus.h"
#include "KivBase/World/WorldFrame.h"
#include "KivGameplay/Client/Presentation/CCamera.h"
#include "KivGameplay/Common/Actions/ActionQueue.h"
#include "KivGameplay/Common/Actions/GameplayAction.h"
#include "KivGameplay/Common/Actions/SessionEvents.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/CGameSession.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/Session/ActorHelpers.h"
#include "KivGameplay/Common/World/NavigationManager.h"
#include "KivGameplay/Common/World/WorldSession.h"
#include "Testing/Scenarios/MatchStateName.h"
#include "Testing/Scenarios/RoleWorld.h"
#include "Testing/Scenarios/RunSeeds.h"
#include "Testing/Scenarios/ScenarioTrace.h"
#include "Testing/TimeHooks.h"

#include <string>
#include <vector>

namespace Kiv::Testing {

namespace {

namespace G = Kiv::Gameplay;
namespace S = Kiv::Solvane;

constexpr int kFramesPerSecond = 60;
constexpr float kDelta = 1.0f / float(kFramesPerSecond);
constexpr double kStartSecond = 1700000000.0;
constexpr int kFrames = 14;

// The session's events and actions as they come, written with the frame's
// line.
class EventNotes : public G::ActionDispatchObserver {
public:
    EventNotes()
    {
        G::ActionQueue::setDispatchObserver(this);
        auto& bus = Kiv::Base::gGameEventBus;
        bus.subscribe(this, S::ActionGameModeCreate::kOnLevelCreated, &onLevelCreated);
        bus.subscribe(this, S::SolvaneClientGameSessionDelegate::kOnMatchStateInProgress, &onInProgress);
        bus.subscribe(this, S::SolvaneClientGameSessionDelegate::kOnAllActorsReady, &onAllReady);
        bus.subscribe(this, S::ActionNotifyPlayerReady::kOnPlayerReady, &onPlayerReady);
        bus.subscribe(this, G::SessionEvents::kOnPlayerConnect, &onPlayerConnect);
    }
    ~EventNotes() override
    {
        G::ActionQueue::setDispatchObserver(nullptr);
        Kiv::Base::gGameEventBus.unsubscribeAll(this);
    }
    EventNotes(const EventNotes&) = delete;
    EventNotes& operator=(const EventNotes&) = delete;

    std::string take()
    {
        std::string text;
        for (const std::string& note : mNotes)
            text += " " + note;
        mNotes.clear();
        return text;
    }

    void onApplied(const G::GameplayAction& action) override
    {
        const char* sent = action.mbReplicate ? "replicated" : "local";
        char text[96] = "";
        if (const auto* create = dynamic_cast<const S::ActionGameModeCreate*>(&action)) {
            std::snprintf(text, sizeof(text), "ActionGameModeCreate(%08x, %s)", create->mDefinitionId, sent);
        } else if (const auto* link = dynamic_cast<const S::ActionLinkPlayerActor*>(&action)) {
            std::snprintf(text, sizeof(text), "ActionLinkPlayerActor(slot%d>slot%d, %s)", slotOf(link->mActor),
                          slotOf(link->mActor2), sent);
        } else if (const auto* ready = dynamic_cast<const S::ActionNotifyPlayerReady*>(&action)) {
            std::snprintf(text, sizeof(text), "ActionNotifyPlayerReady(%s, %s)", ready->mUuid.c_str(), sent);
        }
        if (*text)
            mNotes.push_back(text);
    }

private:
    static int slotOf(S::ActorRef reference)
    {
        G::CActor* actor = reference.resolve();
        const uint8_t slot = actor ? G::ActorHelpers::getLocalSlotOfActor(actor) : G::ActorHelpers::kNoSlot;
        return slot == G::ActorHelpers::kNoSlot ? -1 : int(slot);
    }
    static EventNotes* of(void* self) { return static_cast<EventNotes*>(self); }
    static void onLevelCreated(void* self, const uint32_t* id)
    {
        char text[48];
        std::snprintf(text, sizeof(text), "levelCreated(%08x)", id ? *id : 0u);
        of(self)->mNotes.push_back(text);
    }
    static void onInProgress(void* self) { of(self)->mNotes.push_back("onMatchStateInProgress"); }
    static void onAllReady(void* self) { of(self)->mNotes.push_back("onAllActorsReady"); }
    static void onPlayerReady(void* self, const char* uuid)
    {
        of(self)->mNotes.push_back(std::string("playerReady(") + (uuid ? uuid : "") + ")");
    }
    static void onPlayerConnect(void* self, const char*, const uint64_t*, uint8_t count)
    {
        of(self)->mNotes.push_back("playerConnect(" + std::to_string(count) + ")");
    }

    std::vector<std::string> mNotes;
};

// The local slots' players: slot, name, the player flag.
std::string playersText()
{
    std::string text;
    for (uint32_t slot = 0; slot < G::ActorHelpers::kLocalPlayerSlots; ++slot) {
        G::CActor* actor = G::ActorHelpers::getLocalPlayerActor(slot);
        if (!actor)
            continue;
        char name[96] = "";
        if (S::CPlayerInfo* info = S::PlayerInfo::getOrCreate(actor))
            info->mDisplayName.toUtf8(name, int32_t(sizeof(name)));
        const bool flagged = (G::getWorldFlags(actor) & S::SolvaneClientGameSessionDelegate::kPlayerActorFlag) != 0;
        text += " slot" + std::to_string(slot) + "=\"" + name + "\"" + (flagged ? "+player" : "");
    }
    return text.empty() ? " none" : text;
}

void playSession(ScenarioTrace& trace, const char* title, const char* mode, std::vector<uint32_t> slots)
{
    trace.line("== %s: mode \"%s\", slots %zu", title, mode, slots.size());
    ScopedTimebase timebase(1, 1, true);
    ScopedWallClock clock(kStartSecond);
    RoleWorldOptions options;
    options.mbShippedData = true;
    options.mbSession = false;
    RoleWorld world(S::GameRole::kHost, options);
    G::NavigationManager* navigation = world.ready() ? G::NavigationManager::create() : nullptr;
    auto* session = navigation ? G::componentAs<G::CGameSession>(G::spawnComponent(G::CGameSession::sTypeIndex, nullptr))
                               : nullptr;
    if (!session) {
        trace.line("the host world did not start");
        G::NavigationManager::destroy();
        return;
    }
    S::GameStateRecord::instance()->resetRun();
    S::GameStateRecord::instance()->mLevel.mCurrentChapter = 1;
    seedRunDraws(1);
    EventNotes notes;
    G::beginWorldFrame(0, 0, 0, 0.0f, 0.0f);
    session->start(new S::SolvaneClientGameSessionDelegateLocalCoop(std::move(slots)), mode, "");
    G::ActionQueue::flush();
    auto line = [&](uint64_t frame) {
        const G::CCamera* camera = G::CCamera::first();
        trace.line("frame %llu: %s camera=%d players:%s%s", static_cast<unsigned long long>(frame),
                   matchStateName(session->getMatchState()), camera ? int(camera->getZoomMode()) : -1,
                   playersText().c_str(), notes.take().c_str());
    };
    line(0);
    for (uint64_t number = 1; number <= kFrames; ++number) {
        const auto milliseconds = static_cast<uint64_t>(kDelta * 1000.0f);
        G::beginWorldFrame(milliseconds, milliseconds, number, kDelta, kDelta);
        clock.set(kStartSecond + double(number) * double(kDelta));
        timebase.setTicks(number * 1000000000ull / kFramesPerSecond);
        G::WorldFrameHooks hooks;
        hooks.beforeLate = [](void*) { G::ActionQueue::flush(); };
        G::runWorldFrame(hooks);
        line(number);
    }
    session->destroy(0);
    G::processPendingDestroys(G::getComponentType(G::CGameSession::sTypeIndex));
    trace.line("after the session: slot 0 %s", G::ActorHelpers::getLocalPlayerActor(0) ? "taken" : "empty");
    G::NavigationManager::destroy();
}

} // namespace

void runLocalSession(ScenarioTrace& trace)
{
    playSession(trace, "alone", "*GameMode_Rogue_Sewers*", {0});
    playSession(trace, "local co-op", "*GameMode_Rogue_Sewers*", {0, 2});
    playSession(trace, "no level name", "", {0});
}

} // namespace Kiv::Testing
