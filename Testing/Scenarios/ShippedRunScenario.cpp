// A run on the shipped data alone, played by the match keeper's drop-in
// bots: a host world started the way the program starts its own, with the
// build's packed Data/ mounted and no fixture records. The session starts
// in the run's entry mode; each switch of game mode restarts the session
// in the next mode as the game's session does. The driver only ticks the
// world and the fake clocks (60 Hz, seeded draws): it raises no event,
// sets no variable and spawns nothing. Per simulated second that changed
// something: the mode, the room with its type and state, each hero's
// health, state and coins, the enemies alive, the music track and section,
// the damage dealt and taken in that second and the deaths; the switches
// and saves as they happen. The run stops at its end, or when nothing has
// changed for a long while (a stall, named in the last line).
#include "Client/App/SolvaneClientCoordinator.h"
#include "Client/App/SolvaneCompositeAudioEngine.h"
#include "Client/App/SolvaneClientGameSessionDelegate.h"
#include "Common/Actions/MatchActions.h"
#include "Common/Behaviors/AI/DefaultAttributeSchema.h"
#include "Common/Components/CPlayerInfo.h"
#include "Common/DesignData/DesignTypeRegistration.h"
#include "Common/Helpers/ArchetypeParts.h"
#include "Common/Helpers/PlayerStatistics.h"
#include "Common/Models/GameModeDefinition.h"
#include "Common/Models/GameStateRecord.h"
#include "Common/Models/ProgressionStore.h"
#include "Common/Statics/LevelVariableKeys.h"
#include "Testing/Scenarios/LevelProbe.h"
#include "Testing/Scenarios/RoleWorld.h"
#include "Testing/Scenarios/SaveAndModeWatch.h"
#include "Testing/Scenarios/ScenarioTrace.h"
#include "Testing/TimeHooks.h"

#include "KivBase/Components/ComponentPool.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivBase/World/WorldFrame.h"
#include "KivGameplay/Common/Actions/ActionQueue.h"
#include "KivGameplay/Common/Components/ActorFlags.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/CAttributeSet.h"
#include "KivGameplay/Common/Components/CGameSession.h"
#include "KivGameplay/Common/Components/CLevel.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/World/NavigationManager.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace Kiv::Testing {

namespace {

namespace G = Kiv::Gameplay;
namespace S = Kiv::Solvane;

constexpr int kFramesPerSecond = 60;
constexpr float kDelta = 1.0f / float(kFramesPerSecond);
constexpr double kStartSecond = 1700000000.0;
// A run ends well before this; past it the run is a stall.
constexpr int kSecondsAtMost = 3600;
// Seconds without any change of mode, room, health or actors: a stall.
constexpr int kQuietSecondsAtMost = 60;
constexpr uint64_t kHumanFlag = 0x40000;
constexpr uint64_t kBotFlag = 0x80000;
constexpr int32_t kHeroSlots = 2;

// The host's session start as the game's delegates make it: each start of
// a mode creates that mode, then the device's saved state is applied to the
// new world.
class RunSessionDelegate : public S::SolvaneClientGameSessionDelegate {
public:
    explicit RunSessionDelegate(ScenarioTrace& trace) : mTrace(trace) {}
    bool isLocalSession() const override { return true; }
    void start(Session* session, const char* modeName, const char* extra) override
    {
        S::SolvaneClientGameSessionDelegate::start(session, modeName, extra);
        mTrace.line("session start: %s", modeName ? modeName : "(null)");
        S::ActionGameModeCreate(Kiv::Base::hashFnv1a(modeName ? modeName : ""), 1).execute(false);
        G::ActionQueue::flush();
        S::ProgressionStore::applyGameState(*S::GameStateRecord::instance());
        G::ActionQueue::flush();
    }

private:
    ScenarioTrace& mTrace;
};

// The chapter modes of the run.
const char* const kChapterModes[] = {"*GameMode_Rogue_Sewers*", "*GameMode_Rogue_Docks*", "*GameMode_Rogue_Streets*",
                                     "*GameMode_Rogue_Junkyard*", "*GameMode_Rogue_Rooftops*"};

// Fills in, in the loaded records, what a chapter mode needs for this run
// and the shipped record does not say yet: that it completes chapters (the
// chapter controller runs only then) and that a match keeper keeps two
// player actors (the hero slots the drop-in bots fill). Each stand-in is
// named in the trace.
void standInForModeFields(ScenarioTrace& trace)
{
    namespace Layout = S::GameModeLayout;
    for (const char* name : kChapterModes) {
        const S::DesignRecord record =
            S::ArchetypeParts::findRecord(Kiv::Base::hashFnv1a(name), S::DesignTypes::gGameMode.value);
        if (!record.isValid()) {
            trace.line("shipped data: no game mode %s", name);
            continue;
        }
        auto* bytes = const_cast<uint8_t*>(record.data());
        if (!record.readBool(Layout::kChapterCompletion)) {
            trace.line("shipped data: %s lacks ChapterCompletion; true for this run", name);
            bytes[Layout::kChapterCompletion] = 1;
        }
        if (record.readI32(Layout::kKeeper) != 1) {
            trace.line("shipped data: %s asks for no match keeper; Keeper 1, KeeperExtraPlayers %d for this run",
                       name, kHeroSlots);
            const int32_t keeper = 1;
            std::memcpy(bytes + Layout::kKeeper, &keeper, sizeof keeper);
            std::memcpy(bytes + Layout::kKeeperExtraPlayers, &kHeroSlots, sizeof kHeroSlots);
        }
    }
}

struct ActorView {
    std::string mName;
    int32_t mCoins = 0;
    float mX = 0.0f;
    float mZ = 0.0f;
    float mHealth = 0.0f;
    bool mbDead = false;
    bool mbPlayer = false;
};

class RunWatch {
public:
    RunWatch(ScenarioTrace& trace, const S::SolvaneCompositeAudioEngine& music) : mTrace(trace), mMusic(music) {}

    // Writes the second's line; answers whether anything changed.
    bool writeSecond(int second, G::CGameSession* session)
    {
        std::map<const void*, ActorView> now = snapshot();
        float dealt = 0.0f;
        float taken = 0.0f;
        std::string deaths;
        int enemies = 0;
        std::string heroes;
        for (const auto& [actor, view] : now) {
            const auto before = mActors.find(actor);
            if (before != mActors.end()) {
                const float lost = before->second.mHealth - view.mHealth;
                if (lost > 0.0f)
                    (view.mbPlayer ? taken : dealt) += lost;
                if (view.mbDead && !before->second.mbDead)
                    deaths += " " + view.mName;
            }
            if (view.mbPlayer) {
                char text[96];
                std::snprintf(text, sizeof text, " %s %.0f%s coins %d at (%.0f, %.0f)", view.mName.c_str(),
                              double(view.mHealth), view.mbDead ? " down" : "", int(view.mCoins), double(view.mX),
                              double(view.mZ));
                heroes += text;
            } else if (!view.mbDead) {
                ++enemies;
            }
        }
        const std::string mode = session ? session->mModeName : std::string("-");
        char room[200];
        std::snprintf(room, sizeof room, "chapter %s room %s (index %s) type %s state %s",
                      liveLevelText(S::RogueVar_CurrentChapter).c_str(), liveLevelText(S::kRogueVar_CurrentRoom).c_str(),
                      liveLevelText(S::kRogueVar_CurrentRoomSequenceIndex).c_str(),
                      liveLevelText(S::kRogueVar_RoomType).c_str(), liveLevelText(S::kRogueVar_RoomState).c_str());
        const std::string state = mode + " " + room + " heroes" + heroes + " enemies " + std::to_string(enemies) +
                                  " music \"" + mMusic.playingTrack() + "\" section \"" + mMusic.section() + "\"";
        const bool changed = state != mLastState || dealt > 0.0f || taken > 0.0f || !deaths.empty();
        if (changed) {
            mTrace.line("%4d s: %s; dealt %.0f taken %.0f%s%s", second, state.c_str(), double(dealt), double(taken),
                        deaths.empty() ? "" : "; deaths", deaths.c_str());
        }
        mLastState = state;
        mActors = std::move(now);
        return changed;
    }

private:
    std::map<const void*, ActorView> snapshot()
    {
        std::map<const void*, ActorView> views;
        std::vector<G::Component*> actors(512);
        actors.resize(G::enumerateComponents(actors.data(), uint32_t(actors.size()), G::CActor::sTypeIndex, false));
        for (G::Component* component : actors) {
            auto* actor = static_cast<G::CActor*>(component);
            const auto* attributes = G::findChild<G::CAttributeSet>(actor);
            if (!attributes)
                continue;
            const uint64_t flags = G::getWorldFlags(actor);
            ActorView view;
            view.mbPlayer = (flags & (kHumanFlag | kBotFlag)) != 0;
            view.mbDead = (flags & G::kActorFlagDead) != 0;
            view.mHealth = attributes->getValue(S::kAttributeHealth);
            view.mX = actor->getPosition().x;
            view.mZ = actor->getPosition().z;
            if (const auto* info = G::findChild<S::CPlayerInfo>(actor))
                view.mCoins = S::PlayerInfo::runCoins(*info);
            char name[48];
            std::snprintf(name, sizeof name, "%s(%08x)", mTrace.nameOf(actor).c_str(), actor->mDefinitionId);
            view.mName = name;
            views[actor] = view;
        }
        return views;
    }

    ScenarioTrace& mTrace;
    const S::SolvaneCompositeAudioEngine& mMusic;
    std::map<const void*, ActorView> mActors;
    std::string mLastState;
};

void writeNotes(ScenarioTrace& trace, SaveAndModeWatch& watch, size_t& seen)
{
    for (; seen < watch.mNotes.size(); ++seen)
        trace.line("  %s", watch.mNotes[seen].c_str());
}

void playRun(ScenarioTrace& trace, unsigned seed)
{
    ScopedTimebase timebase(1, 1, true);
    ScopedWallClock clock(kStartSecond);
    std::srand(seed);
    RoleWorldOptions options;
    options.mbShippedData = true;
    RoleWorld world(S::GameRole::kHost, options);
    G::NavigationManager* navigation = world.ready() ? G::NavigationManager::create() : nullptr;
    auto* session = navigation ? G::componentAs<G::CGameSession>(G::spawnComponent(G::CGameSession::sTypeIndex, nullptr))
                               : nullptr;
    if (!session) {
        trace.line("the host world did not start");
        G::NavigationManager::destroy();
        return;
    }
    SaveAndModeWatch watch;
    S::SolvaneCompositeAudioEngine music;
    size_t seen = 0;
    trace.line("seed %u: the session starts in %s", seed, S::SolvaneClientCoordinator::kChapterLoaderMode);
    standInForModeFields(trace);
    // The device's save: a run begun in the first chapter, before its
    // first room.
    S::GameStateRecord::instance()->resetRun();
    S::GameStateRecord::instance()->mLevel.mCurrentChapter = 1;
    S::GameStateRecord::instance()->mLevel.mCurrentRoomSequenceIndex = 0;
    session->start(new RunSessionDelegate(trace), S::SolvaneClientCoordinator::kChapterLoaderMode, "");
    writeNotes(trace, watch, seen);
    RunWatch run(trace, music);
    int quiet = 0;
    int second = 0;
    for (; second < kSecondsAtMost && quiet < kQuietSecondsAtMost; ++second) {
        for (int frame = 0; frame < kFramesPerSecond; ++frame) {
            const uint64_t number = uint64_t(second) * kFramesPerSecond + uint64_t(frame) + 1;
            const auto milliseconds = static_cast<uint64_t>(kDelta * 1000.0f);
            G::beginWorldFrame(milliseconds, milliseconds, number, kDelta, kDelta);
            clock.set(kStartSecond + double(number) * double(kDelta));
            timebase.setTicks(number * 1000000000ull / kFramesPerSecond);
            G::updateWorld();
            G::ActionQueue::flush();
            G::lateUpdateWorld();
            writeNotes(trace, watch, seen);
        }
        quiet = run.writeSecond(second + 1, session) ? 0 : quiet + 1;
    }
    if (quiet >= kQuietSecondsAtMost)
        trace.line("stall: nothing changed for %d s (at %d s)", kQuietSecondsAtMost, second);
    else
        trace.line("no end after %d s", second);
    session->destroy(0);
    G::NavigationManager::destroy();
}

} // namespace

void runShippedRun(ScenarioTrace& trace)
{
    playRun(trace, 1);
    trace.line("end");
}

} // namespace Kiv::Testing
