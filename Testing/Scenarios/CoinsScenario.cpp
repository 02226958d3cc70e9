// The dragon-coin pickup on a host with one remote peer and three heroes,
// on the fake clock with a seeded generator ("coins"): walking into the
// pickup does nothing; the request that every reward pickup collect itself
// collects it 0.2 s later; its trigger polls every 0.1 s and holds the
// pickup for 1.0 s (the repeated holds do not extend it); then the pickup
// sounds, shows its vanishing, shoots three gold coins and goes; each hero
// reached gets one payload (its effect, the announcement, the currency buff
// for 0.1 s, the collect sound, "dark_coins" raised by the amount) which
// ends itself. A second pickup's coin whose hero is gone detonates where
// the hero was, without payload. Every packet the peer gets is traced
// in hex. The replay feeds the frames into a client world that simulates
// none of the host's actors: the same buffs come and go, and nothing is
// sent back.
#include "Client/App/GamePackets.h"
#include "Common/Actions/HudActions.h"
#include "Common/Behaviors/LevelLogic/DragonCoinPickup.h"
#include "Common/Components/CPlayerInfo.h"
#include "KivBase/Components/ComponentPool.h"
#include "KivBase/Events/EventBus.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivGameplay/Common/Actions/ActionActorDestroy.h"
#include "KivGameplay/Common/Actions/ActionApplyBuff.h"
#include "KivGameplay/Common/Actions/ActionQueue.h"
#include "KivGameplay/Common/Components/ActorFlags.h"
#include "KivGameplay/Common/Components/CLevel.h"
#include "KivGameplay/Common/Components/CLevelLogic.h"
#include "KivGameplay/Common/Components/CShot.h"
#include "KivGameplay/Common/Blocks/BlockRegistries.h"
#include "KivGameplay/Common/LevelLogic/LevelLogicCallbacks.h"
#include "KivGameplay/Common/Networking/PacketRouter.h"
#include "KivGameplay/Common/Session/PeerInfoManager.h"
#include "KivGameplay/Common/World/ActorQuery.h"
#include "KivGameplay/Common/World/WorldRoles.h"
#include "Testing/Scenarios/LifeCycleWorld.h"
#include "Testing/Scenarios/PropFixtures.h"
#include "Testing/Scenarios/RecordingConnection.h"
#include "Testing/Scenarios/RoomReplay.h"
#include "Testing/Scenarios/ScenarioTrace.h"
#include "Testing/Scenarios/TrackedCast.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace Kiv::Testing {

namespace {

using namespace Kiv::Gameplay;
using Kiv::Base::hashFnv1a;
using Kiv::Solvane::CPlayerInfo;
using Kiv::Solvane::Testing::CastSpot;
using Kiv::Solvane::Testing::LifeCycleWorld;
namespace Coin = Kiv::Solvane::DragonCoinPickup;

constexpr float kDelta = 0.05f;
constexpr uint32_t kVolumeEnter = 0xaef43438; // LevelLogic_OnTriggerVolumeEnter

std::vector<std::string> coinBuffs()
{
    return {Coin::kTriggerBuff, Coin::kFireShotBuff, Coin::kPayloadBuff, Coin::kCurrencyBuff};
}

std::string extraOf(CActor* actor)
{
    const CPlayerInfo* info = actor ? findChild<CPlayerInfo>(actor) : nullptr;
    if (!info)
        return {};
    char text[64];
    std::snprintf(text, sizeof text, "dark_coins %g", double(info->mRunStats.getValue(Coin::kDarkCoinsStat, 0)));
    return text;
}

// The shots in flight, by their positions.
std::string shotsInFlight()
{
    static Component* shots[64];
    const uint32_t count = enumerateComponents(shots, 64, CShot::sTypeIndex, false);
    std::string line;
    for (uint32_t i = 0; i < count; ++i) {
        auto* shot = componentAs<CShot>(shots[i]);
        if (!shot)
            continue;
        const Kiv::Math::Vector3 at = shot->getPosition();
        char text[64];
        std::snprintf(text, sizeof text, " (%.2f %.2f %.2f)", double(at.x), double(at.y), double(at.z));
        line += text;
    }
    return std::to_string(count) + line;
}

// The announcements this machine shows.
struct Announcements {
    explicit Announcements(ScenarioTrace& trace) : mTrace(trace)
    {
        Kiv::Base::gGameEventBus.subscribe(this, Kiv::Solvane::kOnAnnouncement, &onAnnouncement);
    }
    ~Announcements() { Kiv::Base::gGameEventBus.unsubscribeAll(this); }
    Announcements(const Announcements&) = delete;
    Announcements& operator=(const Announcements&) = delete;
    static void onAnnouncement(void* self, uint32_t id, CActor* a, CActor* b, int8_t p, uint32_t q, uint32_t r,
                               uint32_t s, uint8_t t)
    {
        static_cast<Announcements*>(self)->mTrace.line(
            "  -- announcement %08x%s%s side %d values %d %d %d flag %u", id,
            id == hashFnv1a("Currency_DragonCoin_Obtained") ? " (Currency_DragonCoin_Obtained)" : "",
            a ? " with an actor" : "", int(p), int32_t(q), int32_t(r), int32_t(s), unsigned(t));
        static_cast<void>(b);
    }
    ScenarioTrace& mTrace;
};

struct CoinWorld {
    CoinWorld(ScenarioTrace& trace, bool host)
        : linked((Coin::linkDefinitions(), true)), world({bodilessActor("Pickup"), bodilessActor("Hero")}, coinBuffs(), host),
          cast(trace)
    {
        if (!world.ready())
            return;
        LevelLogicDefinitionRegistry::registerAll();
        level = addSessionLevel();
        if (!level)
            return;
        const CastSpot layout[] = {{"Pickup", "Pickup", {0, 0, 0}, 0},
                                   {"Hero", "Praxton", {6, 0, 0}, 1},
                                   {"Hero", "Kettlejaw", {0, 0, 6}, 1},
                                   {"Hero", "Unnamed", {-6, 0, 0}, 1},
                                   {"Pickup", "SecondPickup", {0, 0, -6}, 0}};
        const auto dress = [](CActor* actor, const CastSpot& spot) {
            changeWorldFlags(actor, ActorQuery::kStateFlag0 | ActorQuery::kStateFlag5 | ActorQuery::kStateFlag17, true);
            return spot.team != 1 || componentAs<CPlayerInfo>(createComponent(actor, CPlayerInfo::sTypeIndex));
        };
        if (!spawnCast(world, cast, layout, dress))
            return;
        cast.setExtra(&extraOf);
        ready = true;
    }
    CoinWorld(const CoinWorld&) = delete;
    CoinWorld& operator=(const CoinWorld&) = delete;

    void frames(ScenarioTrace& trace, int count)
    {
        for (int i = 0; i < count; ++i) {
            world.frame(kDelta);
            ActionQueue::flush();
            trace.line("frame at %.2f s, shots %s", double(getWorldTime()), shotsInFlight().c_str());
            cast.listChanges();
        }
    }

    bool linked;
    LifeCycleWorld world;
    TrackedCast cast;
    CLevel* level = nullptr;
    bool ready = false;
};

void apply(ScenarioTrace& trace, CActor* target, const char* buff)
{
    if (!target)
        return;
    trace.line("  -- apply %s", buff);
    LifeCycleWorld::apply(target, buff);
}

CLevelLogic* startOn(CLevel* level, CActor* pickup)
{
    auto* logic = componentAs<CLevelLogic>(createComponent(level, CLevelLogic::sTypeIndex));
    if (logic)
        logic->start(pickup, hashFnv1a("DragonCoinPickup"));
    return logic;
}

void collectAll(ScenarioTrace& trace)
{
    trace.line("  -- every reward pickup is asked to collect itself");
    LevelEventArgs arguments;
    CLevelLogic::fireOnAll(Coin::kCollectAllEvent, &arguments);
}

void runSteps(ScenarioTrace& trace, CoinWorld& coins)
{
    TrackedCast& cast = coins.cast;
    CLevelLogic* logic = startOn(coins.level, cast.find("Pickup"));
    if (!logic) {
        trace.line("no level logic");
        return;
    }

    trace.line("Praxton walks into the pickup: nothing");
    LevelEventArgs walkIn;
    walkIn.mActorA = WeakHandle(cast.find("Praxton"));
    logic->fire(kVolumeEnter, &walkIn);
    coins.frames(trace, 4);

    trace.line("the collect request: the trigger 0.2 s later, the hold at its first poll, the coins 1.0 s after");
    collectAll(trace);
    coins.frames(trace, 6);
    trace.line("a second request while the pickup is held starts nothing new");
    collectAll(trace);
    coins.frames(trace, 20);
    trace.line("the coins fly to the heroes");
    coins.frames(trace, 18);

    trace.line("the second pickup: Unnamed goes as its coins leave; that coin pays nobody");
    CLevelLogic* second = startOn(coins.level, cast.find("SecondPickup"));
    if (!second)
        return;
    collectAll(trace);
    coins.frames(trace, 27);
    if (CActor* unnamed = cast.find("Unnamed")) {
        trace.line("  -- Unnamed is destroyed");
        ActionActorDestroy(getWorldId(unnamed), false).execute(false);
    }
    coins.frames(trace, 24);
}

} // namespace

void runCoins(ScenarioTrace& trace)
{
    std::srand(84);
    Announcements shown(trace);
    CoinWorld coins(trace, true);
    if (!coins.ready) {
        trace.line("world not loaded");
        return;
    }
    // This machine controls Praxton; Kettlejaw is the remote peer's.
    RecordingConnection connection;
    hostForPeer(trace, coins, connection, "coins");
    for (const char* name : {"Praxton", "Kettlejaw", "Unnamed"})
        apply(trace, coins.cast.find(name), "Buff_Vonnel");
    coins.frames(trace, 1);
    trace.line("host world");
    runSteps(trace, coins);
    trace.line("connection received %zu packets", connection.count());
    PeerInfoManager::removeAll();
    trace.line("end");
}

void replayCoins(ScenarioTrace& trace, const std::string& recorded)
{
    {
        Announcements shown(trace);
        CoinWorld coins(trace, false);
        becomeReplayClient();
        Kiv::Solvane::registerGamePackets();
        replayIntoNetworkedRoom(trace, coins, recorded, [] {});
    }
    PacketRouter::instance().unregisterAll();
    setNetworkedSession(false);
    trace.line("end");
}

} // namespace Kiv::Testing
