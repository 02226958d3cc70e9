// The HUD model and the announcer in a running match ("hud-announcer"): a
// host with its own hero and one remote player, on the shipped data, whose
// session creates a fixture game mode with two teams and two spawn camps.
// The heroes spawn; each camp's single wave raises its shipped banner (a
// zone entry, a miniboss: queued); the weather's two announcement logics
// raise the storm's start and end (shown at once); the host's hero is
// killed, then the guest, and both are revived; team 1's first counter is
// set twice, the second time to the value it holds; at the end the
// announcements are cancelled. Both models are created as the in-game view
// creates them and ticked once per frame of 0.25 s, after the world's
// frame: every banner shown (its name, skin, texts as keys and as shown,
// duration, gap and values) and every clear with its time, the state and
// team-group listeners' calls, and per frame the HUD's flags, local team
// slot and counters with the announcer's queue and timers. The replay is
// the remote player's client: the game mode, the spawns, the banners, the
// deaths, the revivals and the team variable arrive in the host's frames
// and the same banners, counters and flags (as the guest sees them) follow
// on its clock; nothing is sent back.
//
// The counter event is raised by the content that owns a counter; no
// content owning one of the seven keys exists yet, so this scene's counter
// relay raises it for a watched key whenever a team variable changes.
#include "Client/App/GamePackets.h"
#include "Client/Models/Announcer.h"
#include "Client/Models/HUDModel.h"
#include "Common/Actions/HudActions.h"
#include "Common/Actions/MatchActions.h"
#include "Common/Components/CPlayerInfo.h"
#include "KivBase/Events/EventBus.h"
#include "KivBase/Components/ComponentPool.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivBase/World/WorldFrame.h"
#include "KivGameplay/Common/Actions/ActionActorDie.h"
#include "KivGameplay/Common/Actions/ActionApplyBuff.h"
#include "KivGameplay/Common/Actions/ActionActorRevive.h"
#include "KivGameplay/Common/Actions/ActionActorSpawn.h"
#include "KivGameplay/Common/Actions/ActionModifyTeamScript.h"
#include "KivGameplay/Common/Actions/ActionQueue.h"
#include "KivGameplay/Common/Behavior/BehaviorMemory.h"
#include "KivGameplay/Common/Components/ActorFlags.h"
#include "KivGameplay/Common/Components/CGameSession.h"
#include "KivGameplay/Common/Components/CLevel.h"
#include "KivGameplay/Common/Components/CLevelLogic.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/LevelLogic/LevelLogicCallbacks.h"
#include "KivGameplay/Common/Networking/PacketRouter.h"
#include "KivGameplay/Common/Session/ActorHelpers.h"
#include "KivGameplay/Common/Session/PeerInfoManager.h"
#include "KivGameplay/Common/Session/ScriptVariables.h"
#include "KivGameplay/Common/World/WorldRoles.h"
#include "Testing/DesignImage.h"
#include "Testing/Scenarios/EnglishTexts.h"
#include "Testing/Scenarios/GameModeFixture.h"
#include "Testing/Scenarios/HexText.h"
#include "Testing/Scenarios/LifeCycleWorld.h"
#include "Testing/Scenarios/PacketNames.h"
#include "Testing/Scenarios/RecordingConnection.h"
#include "Testing/Scenarios/ScenarioTrace.h"

#include <cstdio>
#include <string>
#include <vector>

namespace Kiv::Testing {

namespace {

namespace G = Kiv::Gameplay;
namespace S = Kiv::Solvane;
using Kiv::Base::hashFnv1a;
using Kiv::Composite::Callable;
using Kiv::Solvane::Testing::LifeCycleWorld;

constexpr float kFrame = 0.25f;
constexpr uint32_t kFirstCounter = S::HUDModel::kCounterKeys[0];

GameModeFixture matchMode()
{
    GameModeFixture fixture;
    fixture.mode = "GameMode_HudAnnouncer";
    fixture.level = "Level_HudAnnouncer";
    fixture.teamCount = 2;
    fixture.keeper = 0;
    fixture.teamMode = false;
    fixture.personalities.clear();
    fixture.teamPersonalities.clear();
    fixture.tags.clear();
    for (std::vector<std::string>& logics : fixture.levelLogics)
        logics.clear();
    // Each camp raises its zone's banner once, a second after the mode.
    fixture.campAnnouncements = {"ZoneEntry_Sewers", "Miniboss_RabidRats"};
    fixture.campMaxWaves = 1;
    fixture.campDelay = 1.0f;
    return fixture;
}

bool loadMatchMode()
{
    DesignImage image;
    writeGameMode(image, matchMode());
    return image.load(0);
}

Kiv::Testing::TestActor plain(const char* name)
{
    Kiv::Testing::TestActor actor;
    actor.name = name;
    return actor;
}

std::string utf8(const Kiv::Base::WString& text) { return std::string(text.str().c_str()); }

std::string shownText(const std::string& key)
{
    return key.empty() ? std::string() : utf8(Kiv::Base::getLocalizedText(hashFnv1a(key.c_str())));
}

// The scene's counter relay (see the file's comment).
class CounterRelay {
public:
    CounterRelay() { Kiv::Base::gGameEventBus.subscribe(this, G::kEventOnModifyTeamScriptVar, &onTeamVariable); }
    ~CounterRelay() { Kiv::Base::gGameEventBus.unsubscribeAll(this); }
    CounterRelay(const CounterRelay&) = delete;
    CounterRelay& operator=(const CounterRelay&) = delete;

private:
    static void onTeamVariable(void*, int32_t team, G::BehaviorMemory*, uint32_t key)
    {
        Kiv::Base::gGameEventBus.publish(hashFnv1a(S::HUDModel::kModifyTeamCounterEvent), uint8_t(team), key,
                                         int32_t(0), uint32_t(0), uint8_t(1));
    }
};

// The two models as the in-game view makes them, with a listener on each
// list, traced; tick() runs both once, as the HUD's model controller does.
class WatchedModels {
public:
    explicit WatchedModels(ScenarioTrace& trace) : mTrace(trace)
    {
        mpModel = S::HUDModel::instance();
        mpAnnouncer = S::Announcer::instance();
        mpModel->addListener(Callable::fromFunction(&onState, this));
        for (uint32_t group = 1; group <= 3; ++group) {
            mGroups[group - 1] = {this, group};
            mpModel->addTeamGroupListener(group, Callable::fromFunction(&onGroup, &mGroups[group - 1]));
        }
        mpAnnouncer->addShowHandler(Callable::fromFunction(&onShow, this));
        mpAnnouncer->addClearListener(Callable::fromFunction(&onClear, this));
    }
    ~WatchedModels()
    {
        S::Announcer::destroy();
        S::HUDModel::destroy();
    }
    WatchedModels(const WatchedModels&) = delete;
    WatchedModels& operator=(const WatchedModels&) = delete;

    void tick()
    {
        mpModel->tick();
        mpAnnouncer->tick();
    }

    // The frame's line: the HUD's flags, slot and counters and the
    // announcer's queue and timers.
    void frameLine() const
    {
        std::string counters;
        for (uint32_t slot = 0; slot < 2; ++slot) {
            counters += slot ? " | team 2" : " team 1";
            for (uint32_t counter = 0; counter < S::HUDModel::kCounterCount; ++counter)
                counters += " " + std::to_string(mpModel->counter(counter, slot));
        }
        mTrace.line("at %.2f s localDown %d allDown %d matchOver %d teams %d localSlot %d counters%s | queued %u "
                    "paused %d display %.2f gap %.2f",
                    double(G::getWorldTime()), int(mpModel->isEveryLocalHeroDown()), int(mpModel->isEveryHeroDown()),
                    int(mpModel->isMatchOver()), mpModel->teamCount(), mpModel->localTeamSlot(), counters.c_str(),
                    mpAnnouncer->queuedCount(), int(mpAnnouncer->isPaused()), double(mpAnnouncer->displayTimer()),
                    double(mpAnnouncer->gapTimer()));
    }

    void levelLine() const
    {
        mTrace.line("  HUD level %08x definition %s name \"%s\" teams %d (team 1 %s, team 2 %s)", mpModel->levelId(),
                    mpModel->levelDefinition() ? "found" : "none", utf8(mpModel->levelName()).c_str(),
                    mpModel->teamCount(), mpModel->team(0) ? "held" : "none", mpModel->team(1) ? "held" : "none");
    }

private:
    struct Group {
        WatchedModels* mpSelf;
        uint32_t mGroup;
    };

    static void onState(void* self, void*)
    {
        static_cast<WatchedModels*>(self)->mTrace.line("  HUD state listener called");
    }
    static void onGroup(void* target, void* argument)
    {
        const Group* group = static_cast<Group*>(target);
        const bool* flag = static_cast<const bool*>(argument);
        group->mpSelf->mTrace.line("  HUD team group %u listener called with %s", group->mGroup,
                                   flag ? (*flag ? "true" : "false") : "nothing");
    }
    static void onShow(void* self, void* argument)
    {
        const auto* record = static_cast<const S::AnnouncementRecord*>(argument);
        ScenarioTrace& trace = static_cast<WatchedModels*>(self)->mTrace;
        trace.line("  shown at %.2f s: \"%s\" skin %d duration %.2f gap %.2f countdown %u values %d %d %d",
                   double(G::getWorldTime()), record->mName.c_str(), record->mSkin, double(record->mDuration),
                   double(record->mGap), unsigned(record->mbCountdown), record->mValues[0], record->mValues[1],
                   record->mValues[2]);
        trace.line("    main %s \"%s\"", record->mTitleKey.c_str(), shownText(record->mTitleKey).c_str());
        trace.line("    second %s \"%s\"", record->mSubtitleKey.empty() ? "(none)" : record->mSubtitleKey.c_str(),
                   shownText(record->mSubtitleKey).c_str());
        trace.line("    glyph \"%s\" sound \"%s\" player 1 \"%s\" player 2 \"%s\"", record->mIntent.c_str(),
                   record->mSound.c_str(), utf8(record->mPlayer1Name).c_str(), utf8(record->mPlayer2Name).c_str());
    }
    static void onClear(void* self, void*)
    {
        static_cast<WatchedModels*>(self)->mTrace.line("  cleared at %.2f s", double(G::getWorldTime()));
    }

    ScenarioTrace& mTrace;
    S::HUDModel* mpModel = nullptr;
    S::Announcer* mpAnnouncer = nullptr;
    Group mGroups[3] = {};
};

// Prints the announcement events this machine hears.
class HeardAnnouncements {
public:
    explicit HeardAnnouncements(ScenarioTrace& trace) : mTrace(trace)
    {
        Kiv::Base::gGameEventBus.subscribe(this, S::kOnAnnouncement, &onAnnouncement);
        Kiv::Base::gGameEventBus.subscribe(this, S::kOnCancelAnnouncement, &onCancel);
    }
    ~HeardAnnouncements() { Kiv::Base::gGameEventBus.unsubscribeAll(this); }
    HeardAnnouncements(const HeardAnnouncements&) = delete;
    HeardAnnouncements& operator=(const HeardAnnouncements&) = delete;

private:
    static void onAnnouncement(void* self, uint32_t id, G::CActor*, G::CActor*, int8_t, uint32_t, uint32_t, uint32_t,
                               uint8_t immediate)
    {
        const char* name = "another";
        for (const char* known : {"Storm_Started", "Storm_Subsided", "ZoneEntry_Sewers", "Miniboss_RabidRats"})
            if (id == hashFnv1a(known))
                name = known;
        static_cast<HeardAnnouncements*>(self)->mTrace.line("  heard announcement %08x (%s) immediate %u", id, name,
                                                            unsigned(immediate));
    }
    static void onCancel(void* self)
    {
        static_cast<HeardAnnouncements*>(self)->mTrace.line("  heard the announcements cancelled");
    }

    ScenarioTrace& mTrace;
};

// Both machines' world: the heroes spawned in one order so their ids match,
// each with its player info, the session and the fixture mode's records.
struct MatchWorld {
    explicit MatchWorld(bool host) : world({plain("Hero"), plain("Guest")}, {}, host, {}, true)
    {
        if (!world.ready() || !loadMatchMode())
            return;
        hero = world.spawn("Hero", {0.0f, 0.0f, 0.0f}, 1);
        guest = world.spawn("Guest", {3.0f, 0.0f, 4.0f}, 1);
        session = G::componentAs<G::CGameSession>(G::spawnComponent(G::CGameSession::sTypeIndex, nullptr));
        ready = hero && guest && session && dress(hero) && dress(guest);
    }
    // A player's hero: its player info, the hero's world flags and buff, as
    // the heroes' selection finds them.
    bool dress(G::CActor* actor)
    {
        if (!G::createComponent(actor, S::CPlayerInfo::sTypeIndex))
            return false;
        G::changeWorldFlags(actor, 0x1 | 0x20, true);
        return true;
    }
    void makeLocal(G::CActor* actor) const
    {
        G::ActorHelpers::setLocalPlayerActor(actor, 0, 0);
        G::changeWorldFlags(actor, G::kActorFlagLocalPlayer, true);
    }

    LifeCycleWorld world;
    EnglishTexts texts;
    G::CActor* hero = nullptr;
    G::CActor* guest = nullptr;
    G::CGameSession* session = nullptr;
    bool ready = false;
};

// A sent frame's packet name: the engine's, else the game's rows'.
std::string packetName(const SentPacket& packet)
{
    if (const char* name = enginePacketName(packet.bytes))
        return name;
    uint32_t count = 0;
    const S::GamePacketRow* rows = S::gamePacketRows(count);
    const uint16_t id = packet.bytes.size() >= 2 ? uint16_t(packet.bytes[0] | (packet.bytes[1] << 8)) : 0;
    for (uint32_t i = 0; i < count; ++i)
        if (rows[i].mId == id)
            return rows[i].mpName;
    return packet.name;
}

void startLogic(G::Component* level, const char* definition)
{
    auto* logic = level ? G::componentAs<G::CLevelLogic>(G::createComponent(level, G::CLevelLogic::sTypeIndex)) : nullptr;
    if (logic)
        logic->start(nullptr, hashFnv1a(definition));
}

// One step of the host's run: what happens at a frame.
struct Step {
    float mAt;
    const char* mpWhat;
    int mAction;
};
enum : int {
    kCreateMode,
    kSpawnHeroes,
    kStormStart,
    kStormEnd,
    kHeroDies,
    kGuestDies,
    kHeroRevives,
    kGuestRevives,
    kCounterSet,
    kCounterSame,
    kCancel,
};
const Step kSteps[] = {
    {0.25f, "the session creates the match's game mode", kCreateMode},
    {0.5f, "both heroes spawn with their hero buff", kSpawnHeroes},
    {0.75f, "the weather's storm-start announcement logic starts", kStormStart},
    {1.75f, "the weather's storm-end announcement logic starts", kStormEnd},
    {2.5f, "the host's hero is killed by the guest", kHeroDies},
    {3.0f, "the guest is killed too", kGuestDies},
    {3.5f, "the host's hero is revived", kHeroRevives},
    {3.75f, "the guest is revived", kGuestRevives},
    {4.0f, "team 1's first counter is set to 3", kCounterSet},
    {4.5f, "team 1's first counter is set to 3 again", kCounterSame},
    {9.5f, "the announcements are cancelled", kCancel},
};
constexpr float kEnd = 12.0f;

void runStep(ScenarioTrace& trace, MatchWorld& match, const WatchedModels& models, int action)
{
    switch (action) {
    case kCreateMode:
        S::ActionGameModeCreate(hashFnv1a(matchMode().mode.c_str()), 1).execute(false);
        models.levelLine();
        break;
    case kSpawnHeroes:
        for (G::CActor* actor : {match.hero, match.guest})
            G::ActionActorSpawn(G::ActorReference(actor), actor->getPosition(), {0.0f, 0.0f, 1.0f}, 0).execute(false);
        // Each hero's own buff, which makes it one of the heroes.
        for (G::CActor* actor : {match.hero, match.guest})
            G::ActionApplyBuff(G::ActorReference(), G::ActorReference(actor), hashFnv1a("Buff_Vonnel"), 0, 0, 0, 0,
                               -1.0f, 1, 0.0f, 0.0f, 0.0f, 0, 0)
                .execute(false);
        break;
    case kStormStart:
        startLogic(match.session->getLevel(), "AnnouncementAfterDelay_StormStart");
        break;
    case kStormEnd:
        startLogic(match.session->getLevel(), "AnnouncementAfterDelay_StormEnd");
        break;
    case kHeroDies:
        G::ActionActorDie(G::ActorReference(match.hero), G::ActorReference(match.guest), 0, {0.0f, 0.0f, 1.0f}, 1.0f)
            .execute(false);
        break;
    case kGuestDies:
        G::ActionActorDie(G::ActorReference(match.guest), G::ActorReference(), 0, {0.0f, 0.0f, 1.0f}, 1.0f)
            .execute(false);
        break;
    case kHeroRevives:
        G::ActionActorRevive(G::ActorReference(match.hero), 0).execute(false);
        break;
    case kGuestRevives:
        G::ActionActorRevive(G::ActorReference(match.guest), 0).execute(false);
        break;
    case kCounterSet:
    case kCounterSame:
        G::ActionModifyTeamScriptInt(1, G::ScriptVariables::kOpSet, kFirstCounter, 3).execute(false);
        break;
    case kCancel:
        S::ActionCancelAnnouncement().execute(false);
        break;
    default:
        trace.line("  unknown step");
    }
}

} // namespace

void runHudAnnouncer(ScenarioTrace& trace)
{
    MatchWorld match(true);
    if (!match.ready) {
        trace.line("world not ready");
        return;
    }
    G::LevelLogicDefinitionRegistry::registerAll();
    match.makeLocal(match.hero);
    RecordingConnection peer;
    peer.recordFramesOf(trace, "hud-announcer");
    G::PeerInfo remote;
    remote.mActor = G::getWorldId(match.guest);
    G::PeerInfoManager::addPeer(peer.id(), remote);
    trace.line("host world; the guest plays on connection %d", int(peer.id()));
    CounterRelay relay;
    HeardAnnouncements heard(trace);
    WatchedModels models(trace);
    size_t next = 0;
    size_t sent = 0;
    // Each frame: the world's frame, the models' tick (as the HUD's model
    // controller runs after the world), then the steps due at its end.
    while (G::getWorldTime() < kEnd - 0.001f) {
        match.world.frame(kFrame);
        G::ActionQueue::flush();
        models.tick();
        models.frameLine();
        for (; next < std::size(kSteps) && kSteps[next].mAt <= G::getWorldTime() + 0.001f; ++next) {
            trace.line("%s", kSteps[next].mpWhat);
            runStep(trace, match, models, kSteps[next].mAction);
            G::ActionQueue::flush();
        }
        const std::vector<SentPacket> packets = peer.packets();
        for (; sent < packets.size(); ++sent)
            trace.line("  sent %s: %s", packetName(packets[sent]).c_str(), hexPacked(packets[sent].bytes).c_str());
    }
    trace.line("connection received %zu packets", peer.count());
    G::PeerInfoManager::removeAll();
}

void replayHudAnnouncer(ScenarioTrace& trace, const std::string& frames)
{
    {
        MatchWorld match(false);
        becomeReplayClient();
        S::registerGamePackets();
        if (!match.ready) {
            trace.line("world not ready");
            return;
        }
        G::LevelLogicDefinitionRegistry::registerAll();
        G::setNetworkedSession(true);
        match.makeLocal(match.guest);
        trace.line("client world of the guest");
        CounterRelay relay;
        HeardAnnouncements heard(trace);
        WatchedModels models(trace);
        bool levelTraced = false;
        RecordingConnection own;
        own.feedWithHostClock(
            trace, frames, kFrame,
            [&] {
                match.world.frame(kFrame);
                G::ActionQueue::flush();
                models.tick();
                models.frameLine();
            },
            [&] {
                G::ActionQueue::flush();
                if (!levelTraced && match.session->getLevel()) {
                    models.levelLine();
                    levelTraced = true;
                }
            });
        G::ActionQueue::flush();
        trace.line("own connection sent %zu packets", own.count());
    }
    G::PacketRouter::instance().unregisterAll();
    G::setNetworkedSession(false);
}

} // namespace Kiv::Testing
