// The health pickups on a host with one remote peer, on the fake clock
// ("health-pickups"): pickups lie in the room with their level logics and a
// touch is reported as the pickup's volume reports it. A touch within the
// one-second spawn lock does nothing and the pickup stays; a pickup holding
// 37 heals 37 and shows 37 (flyout kind 9); two heroes touching one pickup
// in one tick get one heal; the end-of-room pickup heals 125 and locks its
// collector out, whose next end-of-room pickup stays for the other hero; a
// pickup's glow plays while its buff lasts. Every packet the peer gets is
// traced in hex. The replay feeds the frames into a client world whose hero
// is the remote one: the same health, buffs and destroyed pickups, and
// nothing is sent back.
#include "Common/Behaviors/EnhancementPickups.h"
#include "Common/Behaviors/PickupValue.h"
#include "Common/Behaviors/Upgrades/HealthPickups.h"
#include "Common/Components/CPickup.h"
#include "KivBase/Components/ComponentPool.h"
#include "KivBase/Events/EventBus.h"
#include "KivGameplay/Common/Actions/ActionApplyBuff.h"
#include "KivGameplay/Common/Actions/ActionQueue.h"
#include "KivGameplay/Common/Actions/ActionShowFlyoutText.h"
#include "KivGameplay/Common/Behavior/BehaviorMemory.h"
#include "KivGameplay/Common/Blocks/BlockRegistries.h"
#include "KivGameplay/Common/Components/CAttributeSet.h"
#include "KivGameplay/Common/Components/CLevelLogic.h"
#include "KivGameplay/Common/Components/CScriptMemory.h"
#include "KivGameplay/Common/Networking/PacketRouter.h"
#include "KivGameplay/Common/Session/PeerInfoManager.h"
#include "Testing/LogCapture.h"
#include "Testing/ShippedData.h"
#include "Testing/Scenarios/LifeCycleWorld.h"
#include "Testing/Scenarios/MatchSetup.h"
#include "Testing/Scenarios/RecordingConnection.h"
#include "Testing/Scenarios/RoomReplay.h"
#include "Testing/Scenarios/ScenarioTrace.h"
#include "Testing/Scenarios/TrackedCast.h"

#include <cstring>
#include <string>
#include <vector>

namespace Kiv::Testing {

namespace {

using namespace Kiv::Gameplay;
using Kiv::Base::hashFnv1a;
using Kiv::Solvane::CPickup;
using Kiv::Solvane::Testing::CastSpot;
using Kiv::Solvane::Testing::LifeCycleWorld;

// Twenty frames make one second; the one-second spawn lock and the half-second glow below are
// measured against this.
constexpr float kDelta = 0.05f;
// The steps never apply this buff themselves. It is only named to the world, and collecting an
// end-of-room pickup puts it on the hero.
constexpr const char* kLockout = "Buff_Enhancement_PickupLockout";
constexpr const char* kSpawnLock = "Buff_Pickup_SpawnLock";
constexpr const char* kGlow = "Buff_PickupFX_Health";
constexpr const char* kHealth = "TriggerEvent_Pickup_Health";
constexpr const char* kEndOfRoom = "TriggerEvent_Pickup_EndOfRoomHealth";

// Returns a constant true so that it can run inside the constructor's initialiser list, ahead of
// the world. The registry is filled last, after both sets of definitions are linked.
bool linkHealthContent()
{
    Kiv::Solvane::EnhancementPickups::linkDefinitions();
    Kiv::Solvane::HealthPickups::linkDefinitions();
    LevelLogicDefinitionRegistry::registerAll();
    return true;
}

// The room both runs share: log capture, world, cast and the listener for flyout texts. It hands
// its own address to the event bus, so it must be neither copied nor moved.
struct HealthRoom {
    HealthRoom(ScenarioTrace& trace, bool host)
        : log(), linked(linkHealthContent()),
          world({bodilessActor("Hero"), bodilessActor("Pickup")}, {kLockout, kSpawnLock, kGlow}, host), cast(trace),
          mTrace(trace)
    {
        // A return here leaves ready false, yet the constructor has still finished, so the
        // destructor runs and unmounts the data.
        if (!world.ready() || !loadShippedDefinitions(0))
            return;
        // Extends the common spot so that one table describes heroes and pickups. A null logic
        // marks a hero, and an amount of 0 means no stored value.
        struct PickupSpot : CastSpot {
            const char* logic;
            int32_t amount;
        };
        const PickupSpot layout[] = {
            {{"Hero", "Praxton", {0, 0, 0}, 1}, nullptr, 0},
            {{"Hero", "Kettlejaw", {0, 0, 4}, 1}, nullptr, 0},
            {{"Pickup", "Health37", {2, 0, 0}, 3}, kHealth, 37},
            {{"Pickup", "Health20", {3, 0, 0}, 3}, kHealth, 20},
            {{"Pickup", "RoomEnd1", {4, 0, 0}, 3}, kEndOfRoom, 0},
            {{"Pickup", "RoomEnd2", {5, 0, 0}, 3}, kEndOfRoom, 0},
        };
        // Fits out one spawned actor and reports whether it got its component; a hero needs an
        // attribute set, a pickup its CPickup.
        const auto dress = [](CActor* actor, const PickupSpot& spot) {
            if (!spot.logic) {
                CAttributeSet* set = equipFighter(actor);
                if (set) {
                    set->setBase(1, 500.0f);
                    // Attribute 0 is the health that healths() prints. Starting from 10, Praxton
                    // reads 47 after the pickup that holds 37.
                    set->setBase(0, 10.0f);
                }
                return set != nullptr;
            }
            auto* pickup = static_cast<CPickup*>(createComponent(actor, CPickup::sTypeIndex));
            if (pickup)
                pickup->init(spot.logic, actor, 1.0f);
            // Only the two pickups with an amount get script memory. The value is copied as the
            // raw bytes of the int32_t, so changing the type of amount changes what is stored.
            if (BehaviorMemory* memory = spot.amount > 0 ? getOrAddScriptMemory(actor) : nullptr)
                std::memcpy(memory->find(Kiv::Solvane::PickupValue::kScriptVar_PickupValue, true), &spot.amount,
                            sizeof spot.amount);
            return pickup != nullptr;
        };
        if (!spawnCast(world, cast, layout, dress))
            return;
        // Subscribed last, so a room that failed to build never listens. The room's address is
        // both the key for unsubscribing and the self that onText gets back.
        Kiv::Base::gGameEventBus.subscribe(this, kEventOnShowFlyoutText, &HealthRoom::onText);
        ready = true;
    }
    ~HealthRoom()
    {
        // Done in the destructor's body, while the cast and the world still exist, because onText
        // looks up its actors through the cast.
        Kiv::Base::gGameEventBus.unsubscribeAll(this);
        unmountShippedData();
    }
    HealthRoom(const HealthRoom&) = delete;
    HealthRoom& operator=(const HealthRoom&) = delete;

    // Static because the bus takes a plain function; self is the room given at subscription. It
    // writes to the stored trace, having no trace parameter of its own.
    static void onText(void* self, CActor* actor, int32_t kind, int32_t value)
    {
        auto* room = static_cast<HealthRoom*>(self);
        // Stays a question mark when the text is over an actor that is neither hero.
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
            // Queued actions, such as a pickup's destruction, are carried out before the listing.
            // Texts raised by the frame or by this flush are traced above the frame's own line.
            ActionQueue::flush();
            trace.line("frame at %.2f s", double(getWorldTime()));
            cast.listChanges();
        }
    }

    void healths(ScenarioTrace& trace)
    {
        for (const char* hero : {"Praxton", "Kettlejaw"}) {
            CActor* actor = cast.find(hero);
            const auto* set = actor ? findChild<CAttributeSet>(actor) : nullptr;
            // Prints -1 for a hero that is missing or has no attributes, which can't be mistaken
            // for a health of 0.
            trace.line("  %s health %.1f", hero, double(set ? set->getValue(0) : -1.0f));
        }
    }

    // Touches as the pickup's volume reports them, all in this tick.
    void touch(ScenarioTrace& trace, std::vector<const char*> heroes, const char* pickupName)
    {
        // No frame runs between the touches of one call, so two heroes in the list reach the
        // pickup before the world moves on. That is what puts them in the same tick.
        CActor* actor = cast.find(pickupName);
        auto* pickup = actor ? findChild<CPickup>(actor) : nullptr;
        for (const char* hero : heroes) {
            trace.line("  -- %s touches %s", hero, pickupName);
            CActor* toucher = cast.find(hero);
            // The attempt is already traced at this point, so a touch on something no longer there
            // leaves its line but reports nothing.
            if (!pickup || !toucher)
                continue;
            changeWorldFlags(toucher, CPickup::kTouchFlag, true);
            WeakHandle occupant;
            occupant.set(toucher);
            // Calls the volume's callback directly, with the hero as a weak handle and the pickup
            // as the receiver, so the test does not depend on movement or overlap.
            CPickup::onTouch(nullptr, &occupant, pickup);
        }
    }

    void traceLog(ScenarioTrace& trace)
    {
        for (const LoggedMessage& message : log.messages())
            trace.line("  log: %s", message.text.c_str());
        // Emptied after printing, so a later call shows only newer messages.
        log.clear();
    }

    // The order of these members is the order of construction: the log captures from the start,
    // then the content is linked, and only then is the world built.
    LogCapture log;
    bool linked;
    LifeCycleWorld world;
    TrackedCast cast;
    ScenarioTrace& mTrace;
    bool ready = false;
};

void applyFor(ScenarioTrace& trace, CActor* target, const char* buff, float duration)
{
    trace.line("  -- apply %s for %.1f s", buff, double(duration));
    ActionApplyBuff action(ActorReference{target}, ActorReference{target}, hashFnv1a(buff), 0, 0, 0, 0, duration, 1,
                           0.0f, 0.0f, 0.0f, 0, 0);
    action.execute(false);
}

// The steps build on each other: health adds up, collected pickups are gone, and Kettlejaw keeps
// the lockout from the first end-of-room pickup.
void runHealthSteps(ScenarioTrace& trace, HealthRoom& room)
{
    trace.line("a new pickup is locked for one second, then heals its stored 37");
    // The lock is applied by hand here, for 1.0 s. The touch one frame later comes 0.05 s in and
    // must leave both the health and the pickup as they were.
    applyFor(trace, room.cast.find("Health37"), kSpawnLock, 1.0f);
    room.frames(trace, 1);
    room.touch(trace, {"Praxton"}, "Health37");
    room.frames(trace, 2);
    room.healths(trace);
    // With the 1 and 2 frames before, these 18 make 21 frames or 1.05 s, just past the lock's end,
    // so the same touch now heals.
    room.frames(trace, 18);
    room.touch(trace, {"Praxton"}, "Health37");
    room.frames(trace, 2);
    room.healths(trace);

    trace.line("two heroes on one pickup in one tick: one heal");
    // Together the two heroes may gain only 20, whichever of them is healed.
    room.touch(trace, {"Kettlejaw", "Praxton"}, "Health20");
    room.frames(trace, 2);
    room.healths(trace);

    trace.line("the end-of-room pickup heals 125 and locks its collector out");
    room.touch(trace, {"Kettlejaw"}, "RoomEnd1");
    room.frames(trace, 2);
    room.healths(trace);
    // Kettlejaw is locked out by now, so its health must read the same before and after this
    // touch.
    room.touch(trace, {"Kettlejaw"}, "RoomEnd2");
    room.frames(trace, 2);
    room.healths(trace);
    trace.line("the pickup stays for the other hero");
    // Shows that the refused touch did not use the pickup up, and that the lockout rests on the
    // hero and not on the pickup.
    room.touch(trace, {"Praxton"}, "RoomEnd2");
    room.frames(trace, 2);
    room.healths(trace);

    trace.line("a pickup's glow while its buff lasts");
    // The list of shown effects is shared and still holds those of the earlier steps; emptied, it
    // lists only the glow.
    Kiv::Solvane::Testing::shown().clear();
    applyFor(trace, room.cast.find("Praxton"), kGlow, 0.5f);
    // 12 frames are 0.6 s and the buff lasts 0.5 s, so both the start and the end of the glow fall
    // inside.
    room.frames(trace, 12);
    for (const Kiv::Solvane::Testing::Shown& shown : Kiv::Solvane::Testing::shown())
        trace.line("  shown %s %s at %.2f s", shown.mKind.c_str(), shown.mDetail.c_str(), double(shown.mTime));
}

} // namespace

void runHealthPickups(ScenarioTrace& trace)
{
    // This machine controls Praxton; Kettlejaw is the remote peer's.
    HealthRoom room(trace, true);
    // The steps are passed as a callable so that the shared runner can prepare the room and the
    // peer around them.
    runRoomForPeer(trace, room, "health-pickups", [&] { runHealthSteps(trace, room); });
}

void replayHealthPickups(ScenarioTrace& trace, const std::string& recorded)
{
    {
        // The room lives in an inner scope so that it is destroyed before the packet handlers are
        // unregistered.
        HealthRoom room(trace, false);
        replayIntoRoom(trace, room, recorded, kDelta);
        // Printed once more at the end, to be compared with the last healths of the host run.
        room.healths(trace);
    }
    PacketRouter::instance().unregisterAll();
    trace.line("end");
}

} // namespace Kiv::Testing
