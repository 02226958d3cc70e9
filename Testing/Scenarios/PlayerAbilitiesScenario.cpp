// The local player's ability controller on a host at 60 frames a second on
// the fake clock: J (the attack key) pressed, held 30 frames and released on
// the shipped Zevrakin, whose primary (the kit's attack chain, as the game's
// data gives it) repeats while held, an enemy ahead, then a pad's X three
// times (the second and third while the chain's step still runs: queued,
// then replaced) and its left trigger (the kit's special).
// Each frame shows the input map's raises of the ability lists, the request
// queue (what it holds after the input), each activation and each packet a
// recording connection receives, in hex. The replay runs in a second process
// as the client would: the recorded frames play the same abilities there,
// and the client sends nothing back.
//
// The second case, player-abilities-client, runs the same input through the
// controller of a networked client on a test hero whose primary swing
// repeats while held, the hero's world id above 2^32:
// its requests leave on the connection to the server naming the requester's
// whole 48-bit id, and replay in a host world that plays them.
#include "Client/Components/PlayerAbilityController.h"
#include "Client/Modules/Controls/InputMap.h"
#include "Client/Modules/Controls/InputMapRecorder.h"
#include "Common/DesignData/StartupTypes.h"
#include "Common/Actions/AbilitySlots.h"
#include "Common/Behaviors/AI/AbilityRequestQueue.h"
#include "KivBase/Components/GameplayWorld.h"
#include "KivBase/Device/DeviceInfo.h"
#include "KivBase/Events/EventBus.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivGameEntry/Input/Input.h"
#include "KivGameplay/Common/Abilities/Timeline.h"
#include "KivGameplay/Common/Abilities/TimelineElementFactories.h"
#include "KivGameplay/Common/Actions/ActionQueue.h"
#include "KivGameplay/Common/Components/ActorDefinition.h"
#include "KivGameplay/Common/Components/CAbility.h"
#include "KivGameplay/Common/Components/CAbilitySet.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/Networking/PacketRouter.h"
#include "KivGameplay/Common/Session/ActorHelpers.h"
#include "KivGameplay/Common/World/Definitions.h"
#include "KivGameplay/Common/World/TypedValue.h"
#include "KivGameplay/Common/World/ValueSource.h"
#include "KivGameplay/Common/World/WorldRoles.h"
#include "Platform/UIKit/HardwareKeyboard.h"
#include "Testing/Scenarios/ActorScene.h"
#include "Testing/Scenarios/HeroStepScene.h"
#include "Testing/Scenarios/RecordingConnection.h"
#include "Testing/Scenarios/ScenarioProbe.h"
#include "Testing/Scenarios/ScenarioTrace.h"
#include "Testing/ScriptedInput/ScriptedInput.h"
#include "Testing/TimeHooks.h"
#include "Testing/UserSettingsFile.h"

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace Kiv::Testing {

namespace {

using namespace Kiv::Gameplay;
using Kiv::Solvane::InputMap;
using Kiv::Solvane::InputMapRecorder;

constexpr float kDelta = 1.0f / 60.0f;

// The swing takes 0.1 s, so held frames find it running and wait.
void buildSwing(CAbility* ability)
{
    ValueSource duration;
    duration.setValue(makeFloatValue(0.1f));
    ability->mTimeline.append(createTimelineElement(Kiv::Base::hashFnv1a("AB_Time"), &duration));
}

void registerBuilders()
{
    static AbilityDefinitionRecord records[] = {
        {"PlayerSwing", &buildSwing, nullptr},
        {"PlayerBlast", &buildSwing, nullptr},
    };
    static bool linked = false;
    if (!linked) {
        for (AbilityDefinitionRecord& record : records)
            linkAbilityDefinition(&record);
        linked = true;
    }
    foldAbilityDefinitions();
    registerTimelineElement(Kiv::Base::hashFnv1a("AB_Time"), &createTimeElement);
}

TestActor heroDefinition()
{
    TestAbility swing("PlayerSwing", "primary");
    swing.maxCharges = 100.0f;
    swing.baseRange = 4.0f;
    swing.repeatWhileHeld = true;
    TestAbility blast("PlayerBlast", "special");
    blast.maxCharges = 100.0f;
    blast.baseRange = 6.0f;
    TestActor actor;
    actor.name = "PlayerHero";
    actor.abilities = {swing, blast};
    return actor;
}

struct Watched {
    ScenarioTrace* mpTrace = nullptr;
    RecordingConnection* mpConnection = nullptr;
    uint32_t mFrame = 0;
};
Watched gWatched;

void checkpoint()
{
    if (gWatched.mpConnection)
        gWatched.mpConnection->traceNewPackets(*gWatched.mpTrace, ScenarioWatch::phase());
}

void onAbilityActivate(void*, CActor* actor, CAbility* ability)
{
    ScenarioTrace& trace = *gWatched.mpTrace;
    const char* definition = ability && ability->mpDefinition ? ability->mpDefinition->mpName : nullptr;
    trace.line("  %s gameEvent_onAbilityActivate %s %s", ScenarioWatch::phase(),
               actor ? trace.nameOf(actor).c_str() : "-", definition ? definition : trace.nameOf(ability).c_str());
}

// Only the ability lists the controller hears.
void heard(void*, const std::string& line)
{
    static const char* const kShown[] = {"mOnAttack", "mOnSpecial", "mOnGamepadFaceX", "mOnGamepadTriggerLeft"};
    for (const char* shown : kShown) {
        if (line.find(shown) != std::string::npos) {
            gWatched.mpTrace->line("frame %u %s", gWatched.mFrame, line.c_str());
            return;
        }
    }
}

// The hero's world id in the networked-client case and its replay: above
// 2^32, so a requester cut to 32 bits would name another actor.
constexpr uint64_t kWideHeroId = 0x00012345678aull;

// The world of a case: the shipped hero with its kit (the host case and its
// replay), or the test hero (the networked client's case).
struct AbilityWorld {
    virtual ~AbilityWorld() = default;
    virtual ActorScene& actors() = 0;
    virtual CActor* player() const = 0;
};

// The seed of the kit's draws.
constexpr unsigned kKitSeed = 0x5eed;

// The kit scene's design types and draws, before its world is made.
bool prepareKit()
{
    Kiv::Solvane::registerStartupTypes();
    std::srand(kKitSeed);
    return true;
}

struct KitScene : AbilityWorld {
    explicit KitScene(bool authority) : prepared(prepareKit()), world(authority, true) {}
    ~KitScene() override
    {
        ScenarioWatch::setCheckpoint(nullptr);
        gWatched = Watched{};
    }
    ActorScene& actors() override { return world.scene; }
    CActor* player() const override { return world.hero; }
    bool build(ScenarioTrace& trace)
    {
        if (!world.mbReady || !world.hero) {
            trace.line("world not loaded");
            return false;
        }
        trace.setName(world.hero, "hero");
        trace.setName(world.enemy, "enemy");
        trace.line("hero %012llx", static_cast<unsigned long long>(getWorldId(world.hero)));
        return true;
    }
    bool prepared;
    HeroStep::Scene world;
};

struct PlayerScene : AbilityWorld {
    ActorScene& actors() override { return scene; }
    CActor* player() const override { return hero; }
    explicit PlayerScene(Kiv::Solvane::GameRole role = sceneRole())
        : scene{{heroDefinition()}, SceneRole{&registerScenarioProbe, role}}
    {
    }
    ActorScene scene;
    CActor* hero = nullptr;

    // With a first id, the hero takes it.
    bool build(ScenarioTrace& trace, uint64_t firstId = 0)
    {
        if (!scene.loaded()) {
            trace.line("world not loaded");
            return false;
        }
        registerBuilders();
        if (firstId != 0)
            setNextWorldId(firstId);
        hero = scene.spawnStandard("PlayerHero");
        auto* set = hero ? findChild<CAbilitySet>(hero) : nullptr;
        if (!set) {
            trace.line("spawn failed");
            return false;
        }
        trace.setName(hero, "hero");
        for (const char* name : {"PlayerSwing", "PlayerBlast"})
            trace.setName(set->findChildAbility(Kiv::Base::hashFnv1a(name)), name);
        trace.line("hero %012llx", static_cast<unsigned long long>(getWorldId(hero)));
        return true;
    }
    ~PlayerScene() override
    {
        ScenarioWatch::setCheckpoint(nullptr);
        clearAbilityDefinitions();
        clearTimelineElementFactories();
        gWatched = Watched{};
    }
};

// The queue after the frame's input.
void traceQueue(ScenarioTrace& trace, const PlayerAbilityController& controller, std::string& last)
{
    std::string held = "empty";
    if (controller.mpRequestBuffer && controller.mpRequestBuffer->count() > 0) {
        const auto& record = controller.mpRequestBuffer->records()[0];
        char text[128];
        std::snprintf(text, sizeof text, "%08x kind %u requester %012llx time %.3f", record.mAbilityId, record.mMode,
                      static_cast<unsigned long long>(record.mExtra), double(record.mTime));
        held = text;
    }
    if (held != last)
        trace.line("frame %u queue %s", gWatched.mFrame, held.c_str());
    last = held;
}

} // namespace

namespace {

// The host with one remote peer, or the networked client of one server.
void runAbilities(ScenarioTrace& trace, const char* name, bool host)
{
    ScopedTimebase timebase(1, 1, true);
    UserSettingsFile settings;
    gWatched = Watched{};
    gWatched.mpTrace = &trace;
    const bool keyboardWas = Kiv::Platform::isHardwareKeyboardAttached();
    const uint8_t osWas = Kiv::Base::gDeviceInfo.mOsVersion[0];
    Kiv::Platform::setHardwareKeyboardAttached(true);
    Kiv::Base::gDeviceInfo.mOsVersion[0] = 17;
    {
        std::unique_ptr<KitScene> kit = host ? std::make_unique<KitScene>(true) : nullptr;
        std::unique_ptr<PlayerScene> test = host ? nullptr : std::make_unique<PlayerScene>(Kiv::Solvane::GameRole::kClient);
        AbilityWorld& world = kit ? static_cast<AbilityWorld&>(*kit) : *test;
        // A host: client and server in one process, one remote peer.
        setServer(host);
        setClient(true);
        RecordingConnection peer;
        peer.recordFramesOf(trace, name);
        ScenarioWatch watch(trace);
        watch.followClock(timebase);
        int subscriber = 0;
        Kiv::Base::gGameEventBus.subscribe(&subscriber, CAbility::kEventOnAbilityActivate, &onAbilityActivate);
        trace.line("%s", host ? "setup" : "setup: networked client of one server");
        if (kit ? kit->build(trace) : test->build(trace, kWideHeroId)) {
            CActor* hero = world.player();
            if (!host) {
                // This process's peer record controls the hero, as the
                // server's join answer leaves it.
                setNetworkedSession(true);
                if (!peer.addOwnPeer(trace, getWorldId(hero)))
                    trace.line("the client has no server");
            }
            Kiv::Input::initInput(Kiv::Input::kDefaultInputFlags);
            InputMap* map = InputMap::create();
            map->enableGameplayInput();
            auto recorder = std::make_unique<InputMapRecorder>(*map, &heard, nullptr);
            ActorHelpers::setLocalPlayerActor(hero, 0, ActorHelpers::kNoPlayerIndex);
            auto controller = std::make_unique<PlayerAbilityController>();
            controller->setActor(hero);
            controller->setGamepadInputEnabled(1);
            trace.line("controller queue %s", controller->mpRequestBuffer ? "yes" : "no");
            gWatched.mpConnection = &peer;
            ScenarioWatch::setCheckpoint(&checkpoint);

            ScriptedInput script;
            std::string error;
            // HID usage 13 is J, the attack key.
            const bool loaded = script.load(R"(frame 2: key down 13
frame 32: key up 13
frame 36: pad connect 1 "Xbox One" Microsoft
frame 38: pad press 1 buttonX 1
frame 39: pad press 1 buttonX 0
frame 40: pad press 1 buttonX 1
frame 41: pad press 1 buttonX 0
frame 42: pad press 1 buttonX 1
frame 43: pad press 1 buttonX 0
frame 100: pad trigger 1 left 1
frame 101: pad trigger 1 left 0
)",
                                            error);
            trace.line("script %s%s", loaded ? "loaded" : "refused: ", error.c_str());
            std::string lastQueue = "empty";
            for (uint32_t frame = 1; frame <= 130; ++frame) {
                gWatched.mFrame = frame;
                watch.runFrame(world.actors(), frame, kDelta);
                std::vector<std::string> refused;
                script.play(frame, &refused);
                for (const std::string& why : refused)
                    trace.line("frame %u script %s", frame, why.c_str());
                Kiv::Input::updateInput();
                traceQueue(trace, *controller, lastQueue);
                controller->update(kDelta);
                checkpoint();
            }
            controller.reset();
            recorder.reset();
            InputMap::destroy();
            Kiv::Input::shutdownInput();
            ActorHelpers::clearLocalPlayers();
            trace.line("peer received %zu packets", peer.count());
        }
        trace.line("end");
        Kiv::Base::gGameEventBus.unsubscribeAll(&subscriber);
    }
    Kiv::Base::gDeviceInfo.mOsVersion[0] = osWas;
    Kiv::Platform::setHardwareKeyboardAttached(keyboardWas);
}

// The recorded frames fed to the other side: a client world, or the host
// of the networked client's requests.
void replayAbilities(ScenarioTrace& trace, const std::string& frames, bool asHost)
{
    ScopedTimebase timebase(1, 1, true);
    gWatched = Watched{};
    gWatched.mpTrace = &trace;
    {
        std::unique_ptr<KitScene> kit = asHost ? nullptr : std::make_unique<KitScene>(false);
        std::unique_ptr<PlayerScene> test = asHost ? std::make_unique<PlayerScene>(Kiv::Solvane::GameRole::kHost) : nullptr;
        AbilityWorld& world = kit ? static_cast<AbilityWorld&>(*kit) : *test;
        if (!asHost)
            becomeReplayClient();
        RecordingConnection own;
        ScenarioWatch watch(trace);
        int subscriber = 0;
        Kiv::Base::gGameEventBus.subscribe(&subscriber, CAbility::kEventOnAbilityActivate, &onAbilityActivate);
        trace.line(asHost ? "host world" : "client world");
        if (kit ? kit->build(trace) : test->build(trace, kWideHeroId)) {
            if (asHost && !own.addGuestPeer(trace, getWorldId(world.player())))
                trace.line("the host has no guest");
            gWatched.mpConnection = &own;
            checkpoint();
            uint32_t frame = 0;
            own.feedWithHostClock(trace, frames, kDelta, [&] { watch.runFrame(world.actors(), ++frame, kDelta); },
                                  checkpoint);
            ActionQueue::flush();
            checkpoint();
            trace.line("own connection received %zu packets", own.count());
        }
        Kiv::Base::gGameEventBus.unsubscribeAll(&subscriber);
    }
    PacketRouter::instance().unregisterAll();
}

} // namespace

void runPlayerAbilities(ScenarioTrace& trace) { runAbilities(trace, "player-abilities", true); }
void replayPlayerAbilities(ScenarioTrace& trace, const std::string& frames) { replayAbilities(trace, frames, false); }
void runPlayerAbilitiesClient(ScenarioTrace& trace) { runAbilities(trace, "player-abilities-client", false); }
void replayPlayerAbilitiesClient(ScenarioTrace& trace, const std::string& frames)
{
    replayAbilities(trace, frames, true);
}

} // namespace Kiv::Testing
