// The enhancement pickups on a host with one remote peer, on the fake clock
// ("enhancements"): pickups lie in the room with their level logics, and a
// touch is reported as the pickup's volume reports it. A touch within the
// spawn lock is ignored; after it the pickup is taken and destroyed; the
// tier texts go to the controlling player only; under the pickup lockout a
// touch shows the lockout text once and later touches renew the text
// lockout; at three stacks the maximum text shows and the pickup stays; a
// pickup whose enhancement has no definition is taken without a text.
// Every packet the peer gets is traced in hex. The replay feeds the frames
// into a client world whose hero is the remote one: the same buffs, the
// same destroyed pickups and the remote hero's texts, and nothing is sent
// back.
#include "Common/Behaviors/EnhancementPickups.h"
#include "Common/Components/CPickup.h"
#include "KivBase/Components/ComponentPool.h"
#include "KivBase/Events/EventBus.h"
#include "KivGameplay/Common/Actions/ActionApplyBuff.h"
#include "KivGameplay/Common/Actions/ActionQueue.h"
#include "KivGameplay/Common/Actions/ActionShowFlyoutText.h"
#include "KivGameplay/Common/Blocks/BlockRegistries.h"
#include "KivGameplay/Common/Components/CLevelLogic.h"
#include "KivGameplay/Common/GameplayBehaviors/BuffBehaviors.h"
#include "KivGameplay/Common/Networking/PacketRouter.h"
#include "KivGameplay/Common/Session/PeerInfoManager.h"
#include "Testing/LogCapture.h"
#include "Testing/ShippedData.h"
#include "Testing/Scenarios/LifeCycleWorld.h"
#include "Testing/Scenarios/RecordingConnection.h"
#include "Testing/Scenarios/RoomReplay.h"
#include "Testing/Scenarios/ScenarioTrace.h"
#include "Testing/Scenarios/TrackedCast.h"

#include <string>
#include <vector>

namespace Kiv::Testing {

namespace {

using namespace Kiv::Gameplay;
using Kiv::Base::hashFnv1a;
using Kiv::Solvane::CPickup;
using Kiv::Solvane::Testing::CastSpot;
using Kiv::Solvane::Testing::LifeCycleWorld;

constexpr float kDelta = 0.05f;
constexpr const char* kDamage = "Buff_Enhancement_DamageBoost";
constexpr const char* kSpeed = "Buff_Enhancement_MovespeedBoost";
constexpr const char* kLockout = "Buff_Enhancement_PickupLockout";

bool linkContent()
{
    Kiv::Solvane::EnhancementPickups::linkDefinitions();
    LevelLogicDefinitionRegistry::registerAll();
    return true;
}

struct PickupRoom {
    PickupRoom(ScenarioTrace& trace, bool host)
        : log(), linked(linkContent()),
          world({bodilessActor("Hero"), bodilessActor("Pickup")},
                {kDamage, kSpeed, kLockout, "Buff_Enhancement_TextLockout", "Buff_Pickup_SpawnLock"}, host,
                {{kDamage, 0, 3, true}, {kSpeed, 0, 3, true}}),
          cast(trace), mTrace(trace)
    {
        if (!world.ready() || !loadTiers())
            return;
        struct PickupSpot : CastSpot {
            const char* logic;
        };
        const PickupSpot layout[] = {
            {{"Hero", "Praxton", {0, 0, 0}, 1}, nullptr},
            {{"Hero", "Kettlejaw", {0, 0, 4}, 1}, nullptr},
            {{"Pickup", "Damage1", {2, 0, 0}, 3}, "Enhancement_DamageBoost_T1_OnPickup"},
            {{"Pickup", "Damage2", {3, 0, 0}, 3}, "Enhancement_DamageBoost_T1_OnPickup"},
            {{"Pickup", "Damage3", {4, 0, 0}, 3}, "Enhancement_DamageBoost_T1_OnPickup"},
            {{"Pickup", "Damage4", {5, 0, 0}, 3}, "Enhancement_DamageBoost_T1_OnPickup"},
            {{"Pickup", "Damage5", {5, 0, 2}, 3}, "Enhancement_DamageBoost_T1_OnPickup"},
            {{"Pickup", "Speed", {6, 0, 0}, 3}, "Enhancement_MovespeedBoost_T1_OnPickup"},
            {{"Pickup", "Surge", {7, 0, 0}, 3}, "TriggerEvent_Pickup_SurgeDamage"},
        };
        const auto dress = [](CActor* actor, const PickupSpot& spot) {
            if (!spot.logic)
                return true;
            auto* pickup = static_cast<CPickup*>(createComponent(actor, CPickup::sTypeIndex));
            if (pickup)
                pickup->init(spot.logic, actor, 1.0f);
            return pickup != nullptr;
        };
        if (!spawnCast(world, cast, layout, dress))
            return;
        Kiv::Base::gGameEventBus.subscribe(this, kEventOnShowFlyoutText, &PickupRoom::onText);
        ready = true;
    }
    ~PickupRoom()
    {
        Kiv::Base::gGameEventBus.unsubscribeAll(this);
        unmountShippedData();
    }
    // The tier values the damage and move-speed boosts put on their
    // attribute slot come from the game's data.
    static bool loadTiers() { return loadShippedDefinitions(0); }
    PickupRoom(const PickupRoom&) = delete;
    PickupRoom& operator=(const PickupRoom&) = delete;

    static void onText(void* self, CActor* actor, int32_t kind, int32_t value)
    {
        auto* room = static_cast<PickupRoom*>(self);
        const char* name = "?";
        for (const char* candidate : {"Praxton", "Kettlejaw"})
            if (room->cast.find(candidate) == actor)
                name = candidate;
        room->mTrace.line("  text over %s: kind %d value %d", name, int(kind), int(value));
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

    // A touch as the pickup's volume reports it.
    void touch(ScenarioTrace& trace, const char* hero, const char* pickupName)
    {
        CActor* toucher = cast.find(hero);
        CActor* actor = cast.find(pickupName);
        CPickup* pickup = actor ? findChild<CPickup>(actor) : nullptr;
        trace.line("  -- %s touches %s", hero, pickupName);
        if (!pickup || !pickup->mpLevelLogic || pickup->mbTaken)
            return;
        LevelEventArgs args;
        args.mActorA.set(toucher);
        args.mActorB.set(actor);
        pickup->mpLevelLogic->fire(CPickup::kPickupTouched, &args);
    }

    // The log's lines are traced without their time (the design data here
    // has no tier records).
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
    bool ready = false;
};

void apply(ScenarioTrace& trace, CActor* target, const char* buff, float duration)
{
    trace.line("  -- apply %s for %.1f s", buff, double(duration));
    ActionApplyBuff action(ActorReference{target}, ActorReference{target}, hashFnv1a(buff), 0, 0, 0, 0, duration, 1,
                           0.0f, 0.0f, 0.0f, 0, 0);
    action.execute(false);
}

void cancel(ScenarioTrace& trace, CActor* target, const char* buff)
{
    if (!target)
        return;
    trace.line("  -- cancel %s", buff);
    CancelBuffParams record;
    record.mBuff = hashFnv1a(buff);
    record.mMode = 1;
    record.cancelOn(target, true, getWorldId(target));
}

void runSteps(ScenarioTrace& trace, PickupRoom& room)
{
    CActor* praxton = room.cast.find("Praxton");
    CActor* kettlejaw = room.cast.find("Kettlejaw");

    trace.line("a new pickup is locked for one second");
    apply(trace, room.cast.find("Damage1"), "Buff_Pickup_SpawnLock", 5.0f);
    room.frames(trace, 1);
    room.touch(trace, "Praxton", "Damage1");
    room.frames(trace, 18);
    room.touch(trace, "Kettlejaw", "Damage1");
    room.frames(trace, 2);
    room.touch(trace, "Praxton", "Damage1");
    room.frames(trace, 2);
    trace.line("the remote hero takes its first damage pickup");
    room.touch(trace, "Kettlejaw", "Damage2");
    room.frames(trace, 2);

    trace.line("locked out: one text, then silence while touches renew the text lockout");
    room.touch(trace, "Kettlejaw", "Damage3");
    room.frames(trace, 2);
    room.touch(trace, "Kettlejaw", "Damage3");
    room.frames(trace, 4);
    room.touch(trace, "Kettlejaw", "Damage3");
    room.frames(trace, 8);

    trace.line("the lockout cancelled: tiers two and three replace one another");
    for (const char* pickup : {"Damage3", "Damage4"}) {
        cancel(trace, kettlejaw, kLockout);
        room.frames(trace, 1);
        room.touch(trace, "Kettlejaw", pickup);
        room.frames(trace, 1);
    }
    trace.line("at three stacks the maximum text shows and the pickup stays");
    cancel(trace, kettlejaw, kLockout);
    room.frames(trace, 1);
    room.touch(trace, "Kettlejaw", "Damage5");
    room.frames(trace, 8);

    trace.line("the local hero takes the speed pickup, then the surge pickup without a text");
    cancel(trace, praxton, kLockout);
    room.frames(trace, 1);
    room.touch(trace, "Praxton", "Speed");
    room.frames(trace, 1);
    cancel(trace, praxton, kLockout);
    room.frames(trace, 1);
    room.touch(trace, "Praxton", "Surge");
    room.frames(trace, 2);
}

} // namespace

void runEnhancements(ScenarioTrace& trace)
{
    // This machine controls Praxton; Kettlejaw is the remote peer's.
    PickupRoom room(trace, true);
    runRoomForPeer(trace, room, "enhancements", [&] { runSteps(trace, room); });
}

void replayEnhancements(ScenarioTrace& trace, const std::string& recorded)
{
    {
        PickupRoom room(trace, false);
        replayIntoRoom(trace, room, recorded, kDelta);
    }
    PacketRouter::instance().unregisterAll();
    trace.line("end");
}

} // namespace Kiv::Testing
