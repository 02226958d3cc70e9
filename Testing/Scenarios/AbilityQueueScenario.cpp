// A player's ability press while the ability is still busy, on a host, frame
// by frame on the fake clock: the first press plays at once, the second
// waits in the player controller's request queue and is retried every frame
// until the first cast ends, then plays; a third press waits longer than the
// queue's 0.3 s and is dropped untried. The trace shows the queue after
// every phase that changed it, each activation and each packet the recording
// connection receives (the plays go out as "PktPlayAbility"). The replay
// feeds the recorded frames to a client world, which plays the same casts
// and sends nothing back.
#include "Common/Components/CAuthoritativePlayerController.h"
#include "Common/Components/SolvaneComponents.h"
#include "KivBase/Components/ComponentPool.h"
#include "KivBase/Events/EventBus.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivGameplay/Common/Abilities/Timeline.h"
#include "KivGameplay/Common/Abilities/TimelineElementFactories.h"
#include "KivGameplay/Common/Actions/ActionPlayAbility.h"
#include "KivGameplay/Common/Actions/ActionQueue.h"
#include "KivGameplay/Common/Components/CAbility.h"
#include "KivGameplay/Common/Components/CAbilitySet.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/Components/ComponentMessages.h"
#include "KivGameplay/Common/Components/GameplayComponents.h"
#include "KivGameplay/Common/Networking/PacketRouter.h"
#include "KivGameplay/Common/World/Definitions.h"
#include "KivGameplay/Common/World/TypedValue.h"
#include "KivGameplay/Common/World/ValueSource.h"
#include "KivGameplay/Common/World/WorldRoles.h"
#include "Testing/Scenarios/ActorScene.h"
#include "Testing/Scenarios/HexText.h"
#include "Testing/Scenarios/RecordingConnection.h"
#include "Testing/Scenarios/ScenarioProbe.h"
#include "Testing/Scenarios/ScenarioTrace.h"
#include "Testing/TimeHooks.h"

#include <string>
#include <vector>

namespace Kiv::Testing {

namespace {

using namespace Kiv::Gameplay;
using Kiv::Solvane::CAuthoritativePlayerController;

constexpr float kDelta = 0.05f;
constexpr const char* kCast = "QueueCast";

void buildCast(CAbility* ability)
{
    ValueSource duration;
    duration.setValue(makeFloatValue(0.25f));
    ability->mTimeline.append(createTimelineElement(Kiv::Base::hashFnv1a("AB_Time"), &duration));
}

void registerBuilders()
{
    static AbilityDefinitionRecord record = {kCast, &buildCast, nullptr};
    static bool linked = false;
    if (!linked) {
        linkAbilityDefinition(&record);
        linked = true;
    }
    foldAbilityDefinitions();
    registerTimelineElement(Kiv::Base::hashFnv1a("AB_Time"), &createTimeElement);
}

TestActor heroDefinition()
{
    TestAbility cast(kCast);
    cast.maxCharges = 100.0f;
    TestActor actor;
    actor.name = "Hero";
    actor.abilities = {cast};
    return actor;
}

// What the checkpoints compare with.
struct Watched {
    ScenarioTrace* mpTrace = nullptr;
    RecordingConnection* mpConnection = nullptr;
    CAuthoritativePlayerController* mpController = nullptr; // null in the replay
    uint32_t mHeld = 0;
    size_t mPackets = 0;
};
Watched gWatched;

void checkpoint()
{
    ScenarioTrace& trace = *gWatched.mpTrace;
    if (gWatched.mpController) {
        const uint32_t held = gWatched.mpController->mQueue.count();
        if (held != gWatched.mHeld) {
            trace.line("  %s queue holds %u", ScenarioWatch::phase(), held);
            gWatched.mHeld = held;
        }
    }
    if (!gWatched.mpConnection)
        return;
    const std::vector<SentPacket> packets = gWatched.mpConnection->packets();
    for (size_t i = gWatched.mPackets; i < packets.size(); ++i)
        trace.line("  %s connection %d received packet %s: %s", ScenarioWatch::phase(),
                   int(gWatched.mpConnection->id()), packets[i].name.c_str(), hexPacked(packets[i].bytes).c_str());
    gWatched.mPackets = packets.size();
}

void onAbilityActivate(void*, CActor* actor, CAbility* ability)
{
    ScenarioTrace& trace = *gWatched.mpTrace;
    trace.line("  %s gameEvent_onAbilityActivate %s %s", ScenarioWatch::phase(),
               actor ? trace.nameOf(actor).c_str() : "-", trace.nameOf(ability).c_str());
}

// "PktPlayAbility" as its layout describes it, written byte by byte: the
// caster, no target, the position (0, 0, 0), the ability, no-target mode,
// the flags 0 and the player's hero as the source.
std::vector<uint8_t> playPayload(uint64_t hero, uint32_t abilityId)
{
    std::vector<uint8_t> bytes(40, 0);
    const auto put = [&bytes](size_t at, uint64_t value, int count) {
        for (int i = 0; i < count; ++i)
            bytes[at + size_t(i)] = uint8_t(value >> (8 * i));
    };
    put(0, 40, 2);
    put(2, hero, 8);
    put(24, abilityId, 4);
    bytes[28] = uint8_t(ActionPlayAbility::kNoTarget);
    put(32, hero, 8);
    return bytes;
}

void checkLayout(ScenarioTrace& trace, const RecordingConnection& connection, size_t index,
                 const std::vector<uint8_t>& expected)
{
    const std::vector<SentPacket> packets = connection.packets();
    const bool same = index < packets.size() && packets[index].bytes == expected;
    trace.line("  packet %zu %s its layout", index + 1, same ? "matches" : "DIFFERS FROM");
}

// The scene both processes build: the same actor, so the same world ids.
struct QueueScene {
    ActorScene scene{{heroDefinition()}, Kiv::Testing::SceneRole{}};
    CActor* hero = nullptr;

    bool build(ScenarioTrace& trace)
    {
        if (!scene.loaded()) {
            trace.line("world not loaded");
            return false;
        }
        registerBuilders();
        hero = scene.spawnStandard("Hero");
        auto* set = hero ? findChild<CAbilitySet>(hero) : nullptr;
        CAbility* ability = set ? set->findChildAbility(Kiv::Base::hashFnv1a(kCast)) : nullptr;
        if (!ability) {
            trace.line("spawn failed");
            return false;
        }
        trace.setName(hero, "hero");
        trace.setName(ability, "ability QueueCast");
        trace.line("hero %012llx", static_cast<unsigned long long>(getWorldId(hero)));
        return true;
    }
    ~QueueScene()
    {
        ScenarioWatch::setCheckpoint(nullptr);
        clearAbilityDefinitions();
        clearTimelineElementFactories();
        gWatched = Watched{};
    }
};

// The press as the server hands it on: the request message to the hero's
// components.
void press(ScenarioTrace& trace, CActor* hero)
{
    trace.line("press QueueCast");
    const Kiv::Math::Vector3 at = Kiv::Math::Vector3::kZero;
    const uint64_t source = getWorldId(hero);
    sendToChildren(hero, ActionPlayAbility::kMsgPlayAbilityRequest, Kiv::Base::hashFnv1a(kCast),
                   static_cast<CActor*>(nullptr), &at, int32_t(ActionPlayAbility::kNoTarget), &source, int32_t(0),
                   int32_t(0));
    checkpoint();
}

} // namespace

void runAbilityQueue(ScenarioTrace& trace)
{
    ScopedTimebase timebase(1, 1, true);
    gWatched = Watched{};
    gWatched.mpTrace = &trace;
    QueueScene world;
    setServer(true);
    setClient(true);
    RecordingConnection connection;
    connection.recordFramesOf(trace, "ability_queue");
    ScenarioWatch watch(trace);
    int subscriber = 0;
    Kiv::Base::gGameEventBus.subscribe(&subscriber, CAbility::kEventOnAbilityActivate, &onAbilityActivate);

    trace.line("setup");
    if (world.build(trace)) {
        auto* controller = componentAs<CAuthoritativePlayerController>(
            createComponent(world.hero, CAuthoritativePlayerController::sTypeIndex));
        if (!controller) {
            trace.line("no controller");
        } else {
            gWatched.mpConnection = &connection;
            gWatched.mpController = controller;
            ScenarioWatch::setCheckpoint(&checkpoint);
            uint32_t frame = 1;
            press(trace, world.hero); // plays at once
            for (; frame <= 2; ++frame)
                watch.runFrame(world.scene, frame, kDelta);
            press(trace, world.hero); // busy: waits, retried each frame
            for (; frame <= 8; ++frame)
                watch.runFrame(world.scene, frame, kDelta);
            // Busy again: this press outwaits the queue.
            press(trace, world.hero);
            controller->mQueue.mDefaultTimeout = 0.1f;
            for (; frame <= 12; ++frame)
                watch.runFrame(world.scene, frame, kDelta);
            const std::vector<uint8_t> play = playPayload(getWorldId(world.hero), Kiv::Base::hashFnv1a(kCast));
            checkLayout(trace, connection, 0, play);
            checkLayout(trace, connection, 2, play);
            trace.line("connection received %zu packets", connection.count());
        }
    }
    trace.line("end");
    Kiv::Base::gGameEventBus.unsubscribeAll(&subscriber);
}

void replayAbilityQueue(ScenarioTrace& trace, const std::string& frames)
{
    ScopedTimebase timebase(1, 1, true);
    gWatched = Watched{};
    gWatched.mpTrace = &trace;
    {
        QueueScene world;
        becomeReplayClient();
        RecordingConnection own;
        ScenarioWatch watch(trace);
        int subscriber = 0;
        Kiv::Base::gGameEventBus.subscribe(&subscriber, CAbility::kEventOnAbilityActivate, &onAbilityActivate);
        trace.line("client world");
        if (world.build(trace)) {
            gWatched.mpConnection = &own;
            // The client's clock runs with the host's between the frames.
            uint32_t frame = 0;
            own.feedWithHostClock(trace, frames, kDelta, [&] { watch.runFrame(world.scene, ++frame, kDelta); },
                                  checkpoint);
            ActionQueue::flush();
            checkpoint();
            trace.line("own connection received %zu packets", own.count());
        }
        Kiv::Base::gGameEventBus.unsubscribeAll(&subscriber);
    }
    PacketRouter::instance().unregisterAll();
}

} // namespace Kiv::Testing
