// The local player's movement input on a host at 60 frames a second on the
// fake clock, under a play camera of yaw 0 (screen up is -z, screen right
// +x): W held, then W and D together, all keys released, then a pad's left
// stick swept from up through right to down and let go.
// Each frame shows the input map's movement raises, the hero's position and
// facing and the controller's facing override (priority and snap) when they
// change, and each move or stop request the controller sends, read back from
// the packet the remote peer receives ("PktMoveTo" and "PktStopAt" with their
// sequence numbers, each checked to be 26 bytes). The replay runs in a second
// process as the client would: the recorded orders move the hero there to
// the same place, and the client sends nothing back.
//
// The second case, player-move-client, runs the controller on a networked
// client: its requests leave on the connection to the server, are recorded,
// and the replay applies them on a host world, whose hero walks the same way.
#include "Client/Components/PlayerMovementController.h"
#include "Client/Modules/Controls/InputMap.h"
#include "Client/Modules/Controls/InputMapRecorder.h"
#include "Common/Components/CAuthoritativePlayerController.h"
#include "KivBase/Components/WeakHandle.h"
#include "KivBase/Device/DeviceInfo.h"
#include "KivGameEntry/Input/Input.h"
#include "KivGameplay/Client/Camera/GameWorldView.h"
#include "KivGameplay/Client/Presentation/CCamera.h"
#include "KivGameplay/Common/Actions/ActionQueue.h"
#include "KivGameplay/Common/Components/ActorDefinition.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/CFacingOverride.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/Components/MovementControllers.h"
#include "KivGameplay/Common/Networking/PacketRouter.h"
#include "KivGameplay/Common/Session/ActorHelpers.h"
#include "KivGameplay/Common/Session/MoveRequests.h"
#include "KivGameplay/Common/World/NavigationManager.h"
#include "KivGameplay/Common/World/WorldRoles.h"
#include "Platform/UIKit/HardwareKeyboard.h"
#include "Testing/Scenarios/ActorScene.h"
#include "Testing/Scenarios/HexText.h"
#include "Testing/Scenarios/MovableActor.h"
#include "Testing/Scenarios/PacketNames.h"
#include "Testing/Scenarios/RecordingConnection.h"
#include "Testing/Scenarios/ScenarioProbe.h"
#include "Testing/Scenarios/ScenarioTrace.h"
#include "Testing/ScriptedInput/ScriptedInput.h"
#include "Testing/TimeHooks.h"
#include "Testing/UserSettingsFile.h"

#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace Kiv::Testing {

namespace {

using namespace Kiv::Gameplay;
using Kiv::Math::Vector3;
using Kiv::Solvane::InputMap;
using Kiv::Solvane::InputMapRecorder;
using Kiv::Solvane::PlayerMovementController;

constexpr float kDelta = 1.0f / 60.0f;
// Speed 4: the look-ahead is its floor of 2 units.
constexpr float kSpeed = 4.0f;
constexpr uint32_t kMoveFrameBytes = 26;

const NavAgentDefinition kAgent{kFloorMesh, {kSpeed, 0.0f, 0.0f, 0.0f}, {}, {}};
float fixedSpeed(CActor*, float) { return kSpeed; }

// W (usage 26) then D (usage 7) on the keyboard, then the pad's stick
// (y up) swept a quarter turn every 8 frames and released.
const char* const kScript = R"(frame 2: key down 26
frame 20: key down 7
frame 38: key up 26
frame 38: key up 7
frame 60: pad connect 1 "Xbox One" Microsoft
frame 62: pad stick 1 left 0 1
frame 70: pad stick 1 left 0.7071 0.7071
frame 78: pad stick 1 left 1 0
frame 86: pad stick 1 left 0.7071 -0.7071
frame 94: pad stick 1 left 0 -1
frame 102: pad stick 1 left 0 0
)";
constexpr uint32_t kFrames = 130;

TestActor heroDefinition()
{
    TestActor actor;
    actor.name = "MoveHero";
    return actor;
}

std::string text(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string text(const char* format, ...)
{
    char buffer[256];
    va_list arguments;
    va_start(arguments, format);
    std::vsnprintf(buffer, sizeof buffer, format, arguments);
    va_end(arguments);
    return buffer;
}

uint16_t readU16(const std::vector<uint8_t>& bytes, size_t at) { return uint16_t(bytes[at] | (bytes[at + 1] << 8)); }
uint32_t readU32(const std::vector<uint8_t>& bytes, size_t at)
{
    return uint32_t(bytes[at]) | uint32_t(bytes[at + 1]) << 8 | uint32_t(bytes[at + 2]) << 16 |
           uint32_t(bytes[at + 3]) << 24;
}
float halfToFloat(uint16_t half)
{
    const uint32_t sign = half >> 15;
    const uint32_t exponent = (half >> 10) & 0x1f;
    const uint32_t mantissa = half & 0x3ff;
    float value = 0.0f;
    if (exponent == 0)
        value = std::ldexp(float(mantissa), -24);
    else if (exponent == 31)
        value = mantissa ? NAN : INFINITY;
    else
        value = std::ldexp(float(mantissa | 0x400), int(exponent) - 25);
    return sign ? -value : value;
}

// A move or stop frame: id, the actor's world id, two half-float vectors
// (from and to, or position and facing) and the sequence number.
std::string describeMoveFrame(const std::vector<uint8_t>& bytes)
{
    const char* name = enginePacketName(bytes);
    std::string line = name ? name : "?";
    if (bytes.size() != kMoveFrameBytes)
        return line + text(" of %zu bytes, not %u", bytes.size(), kMoveFrameBytes);
    const float a[3] = {halfToFloat(readU16(bytes, 10)), halfToFloat(readU16(bytes, 12)), halfToFloat(readU16(bytes, 14))};
    const float b[3] = {halfToFloat(readU16(bytes, 16)), halfToFloat(readU16(bytes, 18)), halfToFloat(readU16(bytes, 20))};
    return line + text(" %.2f %.2f -> %.2f %.2f sequence %d, 26 bytes: ", double(a[0]), double(a[2]), double(b[0]),
                       double(b[2]), int32_t(readU32(bytes, 22))) +
           hexPacked(bytes);
}

struct Watched {
    ScenarioTrace* mpTrace = nullptr;
    RecordingConnection* mpConnection = nullptr;
    size_t mPackets = 0;
    uint32_t mFrame = 0;
};
Watched gWatched;

// Each packet the connection got since the last look; move and stop frames
// spelled out.
void checkpoint()
{
    if (!gWatched.mpConnection)
        return;
    const std::vector<SentPacket> packets = gWatched.mpConnection->packets();
    for (size_t i = gWatched.mPackets; i < packets.size(); ++i) {
        const std::vector<uint8_t>& bytes = packets[i].bytes;
        const char* name = enginePacketName(bytes);
        const bool move = name && (std::strcmp(name, "PktMoveTo") == 0 || std::strcmp(name, "PktStopAt") == 0);
        if (move)
            gWatched.mpTrace->line("  %s connection %d received %s", ScenarioWatch::phase(),
                                   int(gWatched.mpConnection->id()), describeMoveFrame(bytes).c_str());
        else
            gWatched.mpTrace->line("  %s connection %d received packet %s %s: %s", ScenarioWatch::phase(),
                                   int(gWatched.mpConnection->id()), packets[i].name.c_str(), name ? name : "?",
                                   hexPacked(bytes).c_str());
    }
    gWatched.mPackets = packets.size();
}

// Only the movement lists.
void heard(void*, const std::string& line)
{
    static const char* const kShown[] = {"mOnMoveKey", "mOnLeftStick", "mOnStick"};
    for (const char* shown : kShown) {
        if (line.find(shown) != std::string::npos) {
            gWatched.mpTrace->line("frame %u %s", gWatched.mFrame, line.c_str());
            return;
        }
    }
}

// The hero on the floor with its movement component, and a play camera of
// yaw 0 behind a world view.
struct MoveScene {
    explicit MoveScene(const SceneRole& role) : scene({heroDefinition()}, role) {}
    ActorScene scene;
    GameWorldView view;
    CActor* hero = nullptr;
    CCamera* camera = nullptr;

    // How the hero moves in this world: on the host its movement follows
    // the orders its player controller makes of the requests (the game's
    // server-side player controller); a networked client predicts its own
    // hero; a client's copy of another's hero follows the orders it is sent.
    enum class Hero { kOnHost, kOwnOnClient, kOthersOnClient };

    bool build(ScenarioTrace& trace, Hero kind)
    {
        if (!scene.loaded()) {
            trace.line("world not loaded");
            return false;
        }
        hero = scene.spawnStandard("MoveHero");
        if (!hero || !makeMovable(hero, &kAgent, &fixedSpeed)) {
            trace.line("spawn failed");
            return false;
        }
        // A spawned actor may move (what its spawn action marks).
        changeWorldFlags(hero, 0x20000, true);
        if (kind == Hero::kOnHost &&
            !createComponent(hero, Kiv::Solvane::CAuthoritativePlayerController::sTypeIndex)) {
            trace.line("no player controller");
            return false;
        }
        if (kind == Hero::kOwnOnClient) {
            if (auto* mover = findChild<CMovementControllerAuthoritative>(hero))
                freeComponentNow(mover);
            auto* predictive = static_cast<MovementController*>(
                createComponent(hero, CMovementControllerPredictive::sTypeIndex));
            if (!predictive) {
                trace.line("no predictive movement");
                return false;
            }
            predictive->init(&kAgent, &fixedSpeed, kFloorMesh);
            predictive->setNavMeshSlot(0);
        }
        trace.setName(hero, "hero");
        trace.line("hero %012llx", static_cast<unsigned long long>(getWorldId(hero)));
        camera = componentAs<CCamera>(spawnComponent(CCamera::sTypeIndex, nullptr));
        if (!camera) {
            trace.line("no camera");
            return false;
        }
        camera->mCurrent.mAngles = {45.0f, 0.0f};
        view.mCamera.set(camera);
        return true;
    }

    ~MoveScene()
    {
        ScenarioWatch::setCheckpoint(nullptr);
        if (camera)
            freeComponentNow(camera);
        NavigationManager::destroy();
        gWatched = Watched{};
    }
};

std::string heroLine(CActor* hero)
{
    const Vector3 at = hero->getPosition();
    const Vector3 facing = hero->getForward();
    return text("hero at %.2f %.2f facing %.2f %.2f", double(at.x), double(at.z), double(facing.x),
                double(facing.z));
}

std::string overrideLine(PlayerMovementController& controller)
{
    auto* facing = componentAs<CFacingOverride>(controller.mpFacingOverride.resolve());
    if (!facing)
        return "override none";
    return text("override priority %d snap %u", int(facing->mPriority), unsigned(facing->mbSnap));
}

// Frames of the recorded run after its script ends, until the hero stands.
constexpr uint32_t kSettleFrames = 40;

// The host or the networked client with the controller, played by the
// script.
void runMove(ScenarioTrace& trace, const char* name, bool host)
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
        MoveScene world(SceneRole{&registerScenarioProbe,
                                  host ? hostOrClient(true) : Kiv::Solvane::GameRole::kClient});
        RecordingConnection peer;
        peer.recordFramesOf(trace, name);
        ScenarioWatch watch(trace);
        watch.followClock(timebase);
        trace.line("setup: %s", host ? "host with one remote peer" : "networked client of one server");
        if (world.build(trace, host ? MoveScene::Hero::kOnHost : MoveScene::Hero::kOwnOnClient)) {
            if (!host) {
                // This process's peer record controls the hero, as the
                // server's join answer leaves it.
                setNetworkedSession(true);
                if (!peer.addOwnPeer(trace, getWorldId(world.hero)))
                    trace.line("the client has no server");
            }
            Kiv::Input::initInput(Kiv::Input::kDefaultInputFlags);
            InputMap* map = InputMap::create();
            map->enableGameplayInput();
            auto recorder = std::make_unique<InputMapRecorder>(*map, &heard, nullptr);
            ActorHelpers::setLocalPlayerActor(world.hero, 0, ActorHelpers::kNoPlayerIndex);
            auto controller = std::make_unique<PlayerMovementController>();
            controller->attachToActor(world.hero);
            controller->setWorldView(&world.view);
            trace.line("roles: server %d client %d networked non-host %d", int(isServer()), int(isClient()),
                       int(isNetworkedNonHost()));
            gWatched.mpConnection = &peer;
            ScenarioWatch::setCheckpoint(&checkpoint);

            ScriptedInput script;
            std::string error;
            const bool loaded = script.load(kScript, error);
            trace.line("script %s%s", loaded ? "loaded" : "refused: ", error.c_str());
            std::string lastHero;
            std::string lastOverride;
            for (uint32_t frame = 1; frame <= kFrames; ++frame) {
                gWatched.mFrame = frame;
                watch.runFrame(world.scene, frame, kDelta);
                std::vector<std::string> refused;
                script.play(frame, &refused);
                for (const std::string& why : refused)
                    trace.line("frame %u script %s", frame, why.c_str());
                Kiv::Input::updateInput();
                controller->update();
                checkpoint();
                const std::string heroNow = heroLine(world.hero);
                if (heroNow != lastHero)
                    trace.line("frame %u %s", frame, heroNow.c_str());
                lastHero = heroNow;
                const std::string overrideNow = overrideLine(*controller);
                if (overrideNow != lastOverride)
                    trace.line("frame %u %s", frame, overrideNow.c_str());
                lastOverride = overrideNow;
            }
            controller.reset();
            recorder.reset();
            InputMap::destroy();
            Kiv::Input::shutdownInput();
            ActorHelpers::clearLocalPlayers();
            trace.line("peer received %zu packets", peer.count());
            trace.line("%s state", host ? "host" : "client");
            trace.line("  %s", heroLine(world.hero).substr(0, heroLine(world.hero).find(" facing")).c_str());
        }
        trace.line("end");
    }
    Kiv::Base::gDeviceInfo.mOsVersion[0] = osWas;
    Kiv::Platform::setHardwareKeyboardAttached(keyboardWas);
}

// The recorded frames fed to the other side, its clock running with the
// recording's; then frames until the hero stands.
void replayMove(ScenarioTrace& trace, const std::string& frames, bool asHost)
{
    ScopedTimebase timebase(1, 1, true);
    gWatched = Watched{};
    gWatched.mpTrace = &trace;
    {
        MoveScene world(SceneRole{&registerScenarioProbe,
                                  asHost ? Kiv::Solvane::GameRole::kHost : Kiv::Solvane::GameRole::kClient});
        if (!asHost)
            becomeReplayClient();
        RecordingConnection own;
        ScenarioWatch watch(trace);
        trace.line(asHost ? "host world" : "client world");
        if (world.build(trace, asHost ? MoveScene::Hero::kOnHost : MoveScene::Hero::kOthersOnClient)) {
            if (asHost && !own.addGuestPeer(trace, getWorldId(world.hero)))
                trace.line("the host has no guest");
            gWatched.mpConnection = &own;
            checkpoint();
            uint32_t frame = 0;
            std::string lastHero;
            const auto step = [&] {
                watch.runFrame(world.scene, ++frame, kDelta);
                const std::string heroNow = heroLine(world.hero);
                if (heroNow != lastHero)
                    trace.line("frame %u %s", frame, heroNow.c_str());
                lastHero = heroNow;
            };
            own.feedWithHostClock(trace, frames, kDelta, step, checkpoint);
            ActionQueue::flush();
            for (uint32_t extra = 0; extra < kSettleFrames; ++extra)
                step();
            checkpoint();
            trace.line("own connection received %zu packets", own.count());
            trace.line("%s state", asHost ? "host" : "client");
            trace.line("  %s", heroLine(world.hero).substr(0, heroLine(world.hero).find(" facing")).c_str());
        }
    }
    PacketRouter::instance().unregisterAll();
}

} // namespace

void runPlayerMove(ScenarioTrace& trace) { runMove(trace, "player-move", true); }
void replayPlayerMove(ScenarioTrace& trace, const std::string& frames) { replayMove(trace, frames, false); }
void runPlayerMoveClient(ScenarioTrace& trace) { runMove(trace, "player-move-client", false); }
void replayPlayerMoveClient(ScenarioTrace& trace, const std::string& frames) { replayMove(trace, frames, true); }

} // namespace Kiv::Testing
