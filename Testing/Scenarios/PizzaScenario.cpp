// The pizza slices on a host with one remote peer, on the fake clock
// ("pizza"): the shipped heroes Praxton and Kettlejaw (the hero tag on their
// records), made as joining players' heroes are once the peer is connected,
// and pizzas lying in the room with their level logics; a touch is
// reported as the pickup's volume reports it. A hero at full health leaves
// a slice; a touch during the lockout does nothing and the same touch one
// second after the lockout began takes the slice; a touch by an actor that
// is no hero does nothing; a large pizza heals every hero; at the chapter's
// end a large pizza flies to the heroes (seeded draws) and goes, and with no
// hero about it stays. Every packet the peer gets is traced in hex. The
// replay feeds the frames into a client world, which makes the heroes from
// the host's packets under the host's ids (its own is the remote one), ends
// in the host's state and sends nothing.
#include "Common/Behaviors/LevelLogic/LevelLogic_RogueBoss_Morthane.h"
#include "Common/Behaviors/Upgrades/CombatUpgrades.h"
#include "Common/Behaviors/Upgrades/PizzaSlices.h"
#include "Common/Components/CPickup.h"
#include "Common/Helpers/PlayerSpawn.h"
#include "KivBase/Events/EventBus.h"
#include "KivBase/Components/ComponentPool.h"
#include "KivGameplay/Common/Actions/ActionActorSpawn.h"
#include "KivGameplay/Common/Actions/ActionApplyBuff.h"
#include "KivGameplay/Common/Actions/ActionCancelBuff.h"
#include "KivGameplay/Common/Actions/ActionModifyAttribute.h"
#include "KivGameplay/Common/Actions/ActionQueue.h"
#include "KivGameplay/Common/Actions/ActorLifecycleEvents.h"
#include "KivGameplay/Common/Blocks/BlockRegistries.h"
#include "KivGameplay/Common/Components/CAttributeSet.h"
#include "KivGameplay/Common/Components/CBuff.h"
#include "KivGameplay/Common/Components/CLevelLogic.h"
#include "KivGameplay/Common/Networking/PacketRouter.h"
#include "KivGameplay/Common/Session/PeerInfoManager.h"
#include "Testing/LogCapture.h"
#include "Testing/Scenarios/LifeCycleWorld.h"
#include "Testing/Scenarios/MatchSetup.h"
#include "Testing/Scenarios/PropFixtures.h"
#include "Testing/Scenarios/RecordingConnection.h"
#include "Testing/Scenarios/ScenarioTrace.h"
#include "Testing/Scenarios/TrackedCast.h"

#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

namespace Kiv::Testing {

namespace {

using namespace Kiv::Gameplay;
using Kiv::Base::hashFnv1a;
using Kiv::Solvane::CPickup;
using Kiv::Solvane::Testing::CastSpot;
using Kiv::Solvane::Testing::LifeCycleWorld;

constexpr float kDelta = 0.05f;
constexpr uint32_t kSeed = 7;
constexpr const char* kLockout = "Buff_PizzaSliceActor_Lockout";
constexpr const char* kSlice = "PizzaSliceActor";
constexpr const char* kLarge = "PizzaSliceActor_Large";
constexpr const char* kHeroes[] = {"Praxton", "Kettlejaw"};

bool linkPizzaContent()
{
    Kiv::Solvane::CombatUpgrades::linkDefinitions();
    LevelLogicDefinitionRegistry::registerAll();
    return true;
}

struct PizzaRoom {
    PizzaRoom(ScenarioTrace& trace, bool host)
        : log(), linked(linkPizzaContent()),
          world({bodilessActor("Pizza"), bodilessActor("Grunt")},
                {kLockout, "Buff_Vonnel", "Buff_ShootPizzaSlice", "Buff_Praxton_LifetimeBuff",
                 "Buff_Kettlejaw_LifetimeBuff"},
                host, {}, true),
          cast(trace), mTrace(trace), mbHost(host)
    {
        // The session's level, under which a joining player's hero is made.
        if (!world.ready() || !addSessionLevel())
            return;
        struct PizzaSpot : CastSpot {
            const char* logic;
        };
        const PizzaSpot layout[] = {
            {{"Grunt", "Grunt", {0, 0, -4}, 1}, nullptr},
            {{"Pizza", "Slice1", {2, 0, 0}, 3}, kSlice},
            {{"Pizza", "Slice2", {3, 0, 0}, 3}, kSlice},
            {{"Pizza", "Large1", {4, 0, 0}, 3}, kLarge},
            {{"Pizza", "Large2", {5, 0, 0}, 3}, kLarge},
            {{"Pizza", "Large3", {6, 0, 0}, 3}, kLarge},
        };
        const auto dress = [](CActor* actor, const PizzaSpot& spot) {
            if (!spot.logic) {
                CAttributeSet* set = equipFighter(actor);
                if (set) {
                    set->setBase(1, 1000.0f);
                    set->setBase(0, 1000.0f);
                }
                return set != nullptr;
            }
            auto* pickup = static_cast<CPickup*>(createComponent(actor, CPickup::sTypeIndex));
            if (pickup)
                pickup->init(spot.logic, actor, 1.0f);
            return pickup != nullptr;
        };
        if (!spawnCast(world, cast, layout, dress))
            return;
        // The heroes come later, created on the host and on the wire as a
        // player's join creates them; each side dresses its own copy.
        Kiv::Base::gGameEventBus.subscribe(this, ActorLifecycle::kOnActorCreated, &PizzaRoom::onCreated);
        ready = true;
    }
    ~PizzaRoom() { Kiv::Base::gGameEventBus.unsubscribeAll(this); }
    PizzaRoom(const PizzaRoom&) = delete;
    PizzaRoom& operator=(const PizzaRoom&) = delete;

    // The host's players join: each hero is created (replicated with its id)
    // and placed as the run's respawn places it (its spawn buffs come with it).
    bool joinHeroes()
    {
        for (const auto& [symbol, z] : {std::pair{"*Praxton*", 0.0f}, std::pair{"*Kettlejaw_Hero*", 4.0f}}) {
            CActor* hero = Kiv::Solvane::PlayerSpawn::spawnPlayerActor(hashFnv1a(symbol), 1);
            if (!hero)
                return false;
            ActionActorSpawn(ActorReference(hero), {0.0f, 0.0f, z}, {0.0f, 0.0f, 1.0f},
                             ActionActorSpawn::kSpawnFlagRevive)
                .execute(false);
        }
        return cast.find("Praxton") && cast.find("Kettlejaw");
    }

    static void onCreated(void* self, CActor* actor)
    {
        auto* room = static_cast<PizzaRoom*>(self);
        for (const auto& [symbol, name] : {std::pair{"*Praxton*", "Praxton"}, std::pair{"*Kettlejaw_Hero*", "Kettlejaw"}}) {
            if (!actor || actor->mDefinitionId != hashFnv1a(symbol) || room->cast.find(name))
                continue;
            if (CAttributeSet* set = equipFighter(actor)) {
                set->setBase(1, 1000.0f);
                set->setBase(0, 1000.0f);
            }
            room->cast.track(actor, name);
            // The peer's own hero is the one its player controls.
            if (!room->mbHost && std::string(name) == "Kettlejaw")
                ActorHelpers::setLocalPlayerActor(actor, 0, 0);
        }
    }

    void frames(ScenarioTrace& trace, int count)
    {
        for (int i = 0; i < count; ++i) {
            world.frame(kDelta);
            ActionQueue::flush();
            trace.line("frame at %.2f s", double(getWorldTime()));
            cast.listChanges();
        }
    }

    void healths(ScenarioTrace& trace)
    {
        for (const char* hero : kHeroes) {
            CActor* actor = cast.find(hero);
            const auto* set = actor ? findChild<CAttributeSet>(actor) : nullptr;
            trace.line("  %s health %.1f", hero, double(set ? set->getValue(0) : -1.0f));
        }
        for (const char* pizza : {"Slice1", "Slice2", "Large1", "Large2", "Large3"})
            trace.line("  %s %s", pizza, cast.find(pizza) ? "lies in the room" : "is gone");
    }

    // As a hit leaves it, replicated to the peer.
    void setHealth(const char* hero, float value)
    {
        if (CActor* actor = cast.find(hero))
            ActionModifyAttribute(ActorReference(actor), ActionModifyAttribute::kSetBase, 0, 0, value).execute(false);
    }

    void touch(ScenarioTrace& trace, const char* by, const char* pizzaName)
    {
        CActor* actor = cast.find(pizzaName);
        auto* pickup = actor ? findChild<CPickup>(actor) : nullptr;
        trace.line("  -- %s touches %s", by, pizzaName);
        CActor* toucher = cast.find(by);
        if (!pickup || !toucher)
            return;
        changeWorldFlags(toucher, CPickup::kTouchFlag, true);
        WeakHandle occupant;
        occupant.set(toucher);
        CPickup::onTouch(nullptr, &occupant, pickup);
    }

    void chapterComplete(ScenarioTrace& trace, const char* pizzaName)
    {
        trace.line("  -- the chapter completes (%s)", pizzaName);
        CActor* actor = cast.find(pizzaName);
        auto* pickup = actor ? findChild<CPickup>(actor) : nullptr;
        if (pickup && pickup->mpLevelLogic)
            pickup->mpLevelLogic->fire(Kiv::Solvane::BossEvents::LogicEvent_OnChapterComplete, nullptr);
    }

    void traceLog(ScenarioTrace& trace)
    {
        for (const LoggedMessage& message : log.messages())
            trace.line("  log: %s", message.text.c_str());
        log.clear();
    }

    LogCapture log;
    bool linked;
    LifeCycleWorld world;
    TrackedCast cast;
    ScenarioTrace& mTrace;
    bool mbHost;
    bool ready = false;
};

void applyFor(ScenarioTrace& trace, CActor* target, const char* buff, float duration)
{
    trace.line("  -- apply %s for %.1f s", buff, double(duration));
    ActionApplyBuff action(ActorReference{target}, ActorReference{target}, hashFnv1a(buff), 0, 0, 0, 0, duration, 1,
                           0.0f, 0.0f, 0.0f, 0, 0);
    action.execute(false);
}

void runPizzaSteps(ScenarioTrace& trace, PizzaRoom& room)
{
    std::srand(kSeed);
    trace.line("a slice heals %.1f, a large pizza %.1f", double(Kiv::Solvane::PizzaSlices::healFor(nullptr)),
               double(Kiv::Solvane::PizzaSlices::largeHealFor(nullptr)));
    for (const char* hero : kHeroes)
        trace.line("  %s carries Buff_Vonnel x%d and its lifetime buff x%d", hero,
                   int(LifeCycleWorld::stacks(room.cast.find(hero), "Buff_Vonnel")),
                   int(LifeCycleWorld::stacks(room.cast.find(hero), (std::string("Buff_") + hero + "_LifetimeBuff").c_str())));
    room.frames(trace, 1);

    trace.line("a hero at full health walks over a slice: it stays");
    room.touch(trace, "Praxton", "Slice1");
    room.frames(trace, 2);
    room.healths(trace);

    trace.line("a hurt hero's touch during the lockout does nothing; the same touch 1.0 s after it began takes it");
    room.setHealth("Praxton", 100.0f);
    applyFor(trace, room.cast.find("Slice1"), kLockout, -1.0f);
    room.frames(trace, 1);
    room.touch(trace, "Praxton", "Slice1");
    room.frames(trace, 2);
    room.healths(trace);
    room.frames(trace, 17);
    room.touch(trace, "Praxton", "Slice1");
    room.frames(trace, 2);
    room.healths(trace);

    trace.line("an actor that is no hero touches a slice: nothing");
    room.touch(trace, "Grunt", "Slice2");
    room.frames(trace, 2);
    room.healths(trace);

    trace.line("a large pizza heals every hero, full or not (the last heal's 0.2 s over first)");
    room.frames(trace, 6);
    room.setHealth("Praxton", 100.0f);
    room.setHealth("Kettlejaw", 50.0f);
    room.touch(trace, "Kettlejaw", "Large1");
    room.frames(trace, 6);
    room.healths(trace);

    trace.line("at the chapter's end a large pizza flies to each hero in 0.3 s and goes");
    room.setHealth("Praxton", 100.0f);
    room.setHealth("Kettlejaw", 50.0f);
    room.chapterComplete(trace, "Large2");
    room.frames(trace, 10);
    room.healths(trace);

    trace.line("with no hero about (the hero buff gone) the last large pizza stays");
    for (int pass = 0; pass < 3; ++pass) {
        for (const char* hero : kHeroes)
            if (CBuff* buff = LifeCycleWorld::buffOf(room.cast.find(hero), "Buff_Vonnel"))
                ActionCancelBuff(room.cast.find(hero), buff->worldId()).execute(false);
        room.frames(trace, 1);
    }
    room.chapterComplete(trace, "Large3");
    room.frames(trace, 10);
    room.healths(trace);
    room.traceLog(trace);
}

} // namespace

void runPizza(ScenarioTrace& trace)
{
    // This machine controls Praxton; Kettlejaw is the remote peer's. The
    // peer's connection is there before the players join, so it hears the
    // heroes made.
    PizzaRoom room(trace, true);
    if (!room.ready) {
        trace.line("world not loaded");
        return;
    }
    RecordingConnection connection;
    connection.recordFramesOf(trace, "pizza");
    traceReceivedPackets(trace, connection);
    if (!room.joinHeroes()) {
        trace.line("heroes not made");
        return;
    }
    ActorHelpers::setLocalPlayerActor(room.cast.find("Praxton"), 0, 0);
    PeerInfo peer;
    peer.mActor = getWorldId(room.cast.find("Kettlejaw"));
    PeerInfoManager::addPeer(connection.id(), peer);
    room.traceLog(trace);
    room.frames(trace, 1);
    trace.line("host world");
    runPizzaSteps(trace, room);
    room.traceLog(trace);
    trace.line("connection received %zu packets", connection.count());
    PeerInfoManager::removePeer(connection.id());
    trace.line("end");
}

void replayPizza(ScenarioTrace& trace, const std::string& recorded)
{
    {
        // The heroes are made from the host's packets, with the host's ids.
        PizzaRoom room(trace, false);
        becomeReplayClient();
        if (room.ready) {
            trace.line("client world");
            RecordingConnection own;
            traceReceivedPackets(trace, own);
            own.feedWithHostClock(trace, recorded, kDelta, [&] { room.frames(trace, 1); }, [&]() {
                ActionQueue::flush();
                room.world.frame(0.0f);
                room.cast.listChanges();
            });
            ActionQueue::flush();
            room.traceLog(trace);
            trace.line("own connection received %zu packets", own.count());
            room.healths(trace);
        }
    }
    PacketRouter::instance().unregisterAll();
    trace.line("end");
}

} // namespace Kiv::Testing
