// Player pings on a host with one remote peer at 10 frames a second on the
// fake clock ("pings"; the rate limit counts world seconds, so the frames
// are long). The local hero (team 2) has its client player controller on a
// game view whose camera looks down on the ground at 45 degrees; the ping
// controller lives from the start. Taps reach the view as the scene graph
// delivers them: one with nothing armed (no ping); early in the world a
// first kind is admitted and a second refused (one ping of credit); at 23 s
// two are admitted and a third refused (the credit of twenty seconds is
// spent); a tap while the narrative dialog is open closes it; at 30 s a
// ping of credit is back. Each ping the game bus raises is a line as it
// comes; each changed frame shows the armed kind, the rate limiter's time
// and the ping effects under the level's representation (place,
// duration, whether the effect loaded: this world has no effect files, so
// each stays unloaded under the level, which would otherwise destroy it once
// finished); each packet the peer receives is printed in hex. The match's
// session holds the 2D sounds: the sound layer plays the build's packed
// data, its calls are lines as they come, and the mix is the run's WAV. The replay runs in a second
// process as the client whose own hero it is: the broadcast pings show
// there with the same effects, and a kind armed and tapped on the client
// sends the request to the host and shows nothing until the host answers. A
// third world ("pings-other-team") is fed the same frames with its local
// player on team 3, and shows none of the team's pings.
#include "Client/App/GamePackets.h"
#include "Client/Components/CClientPlayerController.h"
#include "Client/Flows/InGame/InGameScreens.h"
#include "Client/Modules/Controls/InputMap.h"
#include "Client/Modules/GamePingController.h"
#include "Common/Actions/NarrativeActions.h"
#include "Common/Actions/PingPetActions.h"
#include "KivBase/Components/ComponentPool.h"
#include "KivBase/Events/EventBus.h"
#include "KivComposite/Events/Event.h"
#include "KivComposite/Events/UIEvents.h"
#include "KivComposite/Node/Node.h"
#include "KivGameplay/Client/Camera/GameWorldView.h"
#include "KivGameplay/Client/Presentation/CCamera3D.h"
#include "KivGameplay/Client/Presentation/CLevelRep.h"
#include "KivGameplay/Client/Presentation/CParticleFX.h"
#include "KivGameplay/Common/Actions/ActionQueue.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/Networking/PacketRouter.h"
#include "KivGameplay/Common/Session/ActorHelpers.h"
#include "KivGameplay/Common/Components/CGameSession.h"
#include "KivGameplay/Common/World/WorldRoles.h"
#include "KivSound/SoundLayer.h"
#include "KivSound/SoundSystem.h"
#include "Testing/FixtureSoundBank.h"
#include "Testing/RecordingInGameScreens.h"
#include "Testing/Scenarios/ActorScene.h"
#include "Testing/Scenarios/ChangedLines.h"
#include "Testing/Scenarios/RecordingConnection.h"
#include "Testing/Scenarios/ScenarioProbe.h"
#include "Testing/Scenarios/ScenarioTrace.h"
#include "Testing/ShippedData.h"
#include "Testing/TimeHooks.h"

#include <cstdio>
#include <string>
#include <vector>

namespace Kiv::Testing {

namespace {

using namespace Kiv::Gameplay;
using Kiv::Solvane::GamePingController;

constexpr float kDelta = 0.1f;
constexpr uint32_t kFrames = 320;
constexpr uint8_t kTeam = 2;
// The third world's local team.
constexpr uint8_t kOtherTeam = 3;
// The view's centre, and a point right of it.
constexpr float kCentreX = 130.0f;
constexpr float kCentreY = 90.0f;

// The host's script: what is armed before the frame's tap (0: nothing), and
// whether the narrative dialog is open for it.
struct Tap {
    uint32_t mFrame;
    uint8_t mArmed;
    bool mbDialog;
    float mX;
};
const Tap kHostTaps[] = {
    {3, 0, false, kCentreX},          {5, 1, false, kCentreX},          {8, 2, false, kCentreX},
    {230, 2, false, kCentreX + 40.5f}, {232, 4, false, kCentreX - 40.0f}, {234, 3, false, kCentreX},
    {250, 0, true, kCentreX},         {301, 3, false, kCentreX + 20.0f},
};

TestActor heroDefinition()
{
    TestActor actor;
    actor.name = "PingingHero";
    return actor;
}

// The match's screens above the game view; only the narrative dialog's
// presence is asked by a tap.
class MatchScreens : public Kiv::Composite::Node, public Kiv::Testing::RecordingInGameScreens {
public:
    void setDialogOpen(bool open)
    {
        if (open)
            mOpen.insert(Kiv::Solvane::SCREEN_NARRATIVE_DIALOG);
        else
            mOpen.erase(Kiv::Solvane::SCREEN_NARRATIVE_DIALOG);
    }
};

struct Watched {
    ScenarioTrace* mpTrace = nullptr;
    RecordingConnection* mpConnection = nullptr;
};
Watched gWatched;

void checkpoint()
{
    if (gWatched.mpConnection)
        gWatched.mpConnection->traceNewPackets(*gWatched.mpTrace, ScenarioWatch::phase());
}

void heardPing(void* trace, CActor* actor, uint8_t kind, uint8_t team, const Kiv::Math::Vector3* point,
               float lifetime, uint8_t extra)
{
    static_cast<ScenarioTrace*>(trace)->line("  ping heard: kind %u team %u by %s at (%.3f, %.3f, %.3f) for %.2f s, "
                                             "extra %u",
                                             unsigned(kind), unsigned(team), actor ? "the hero" : "nobody",
                                             double(point ? point->x : 0.0f), double(point ? point->y : 0.0f),
                                             double(point ? point->z : 0.0f), double(lifetime), unsigned(extra));
}

void heardClose(void* trace) { static_cast<ScenarioTrace*>(trace)->line("  narrative dialog closed"); }

struct PingScene {
    ActorScene scene{{heroDefinition()}, SceneRole{&registerScenarioProbe}};
    CActor* hero = nullptr;
    Component* level = nullptr;
    CCamera3D* camera = nullptr;
    Component* session = nullptr;
    MatchScreens screens;
    GameWorldView view;
    CClientPlayerController* controller = nullptr;

    bool build(ScenarioTrace& trace)
    {
        if (!scene.loaded()) {
            trace.line("world not loaded");
            return false;
        }
        hero = scene.spawnStandard("PingingHero");
        level = CLevelRep::sTypeIndex != kNoTypeIndex ? spawnComponent(CLevelRep::sTypeIndex, nullptr) : nullptr;
        camera = componentAs<CCamera3D>(spawnComponent(CCamera3D::sTypeIndex, nullptr));
        // The match's session, which the 2D sounds are children of.
        session = spawnComponent(CGameSession::sTypeIndex, nullptr);
        if (!hero || !level || !camera || !session) {
            trace.line("spawn failed");
            return false;
        }
        hero->mTeam = kTeam;
        trace.setName(hero, "hero");
        trace.line("hero %012llx team %u", static_cast<unsigned long long>(getWorldId(hero)), unsigned(kTeam));
        camera->setPosition({0.0f, 10.0f, 10.0f});
        camera->setAspectRatio(2.0f);
        camera->setRotationDegrees({45.0f, 0.0f, 0.0f});
        view.setPosition({30.0f, 40.0f});
        view.setSize(200.0f, 100.0f);
        view.mCamera.set(camera);
        screens.addChild(&view, true);
        return true;
    }
    // The session's start for this process's own hero: the slot's actor and
    // team, the input map, the ping controller and the player controller on
    // the game view.
    void startPlayer(ScenarioTrace& trace, CActor* local = nullptr)
    {
        local = local ? local : hero;
        ActorHelpers::setLocalPlayerActor(local, 0, 0);
        ActorHelpers::setLocalPlayerTeam(0, uint8_t(local->getTeam()));
        Kiv::Solvane::InputMap::create();
        GamePingController::create();
        controller = CClientPlayerController::attach(local, 0);
        if (controller)
            controller->attachToWorldView(&view);
        trace.line("controller %s", controller && controller->touchView() == &view ? "on the game view" : "MISSING");
        Kiv::Base::gGameEventBus.subscribe(&trace, Kiv::Solvane::kOnPing, &heardPing);
        Kiv::Base::gGameEventBus.subscribe(&trace, Kiv::Solvane::kOnCloseNarrativeDialog, &heardClose);
    }
    void stopPlayer(ScenarioTrace& trace)
    {
        Kiv::Base::gGameEventBus.unsubscribeAll(&trace);
        if (controller)
            controller->detachFromGameView();
        GamePingController::destroy();
        ActorHelpers::clearLocalPlayers();
        Kiv::Solvane::InputMap::destroy();
    }
    // A touch beginning at the screen point, delivered to the view and up
    // its parents.
    void tap(ScenarioTrace& trace, uint32_t frame, uint8_t armed, bool dialog, float x)
    {
        if (GamePingController* pings = GamePingController::instance())
            pings->setPendingKind(armed);
        screens.setDialogOpen(dialog);
        trace.line("frame %u tap at (%.1f, %.1f), armed %u, dialog %s", frame, double(x), double(kCentreY),
                   unsigned(armed), dialog ? "open" : "closed");
        Kiv::Composite::PointerEvent event(Kiv::UI::EVENT_TOUCH_TRIGGERED, 0, false, false, false, nullptr, false, x,
                                           kCentreY, 0.0f, 0.0f, false, false);
        view.sendEvent(event, true);
        screens.setDialogOpen(false);
    }
    std::vector<std::string> lines() const
    {
        std::vector<std::string> out;
        char text[200];
        const GamePingController* pings = GamePingController::instance();
        std::snprintf(text, sizeof text, "armed %u, next free at %.3f", pings ? unsigned(pings->pendingKind()) : 0u,
                      double(pings ? pings->nextFreeTime() : 0.0f));
        out.push_back(text);
        Component* found[32] = {};
        const uint32_t count = childrenOfType(level, CParticleFX::sTypeIndex, found, 32);
        for (uint32_t i = 0; i < count && i < 32; ++i) {
            const auto* effect = componentAs<CParticleFX>(found[i]);
            if (!effect)
                continue;
            const float* m = effect->getTransform();
            std::snprintf(text, sizeof text, "  effect at (%.3f, %.3f, %.3f) for %.2f s, %s", double(m[12]),
                          double(m[13]), double(m[14]), double(effect->mDuration),
                          effect->mpInstance ? "loaded" : "not loaded");
            out.push_back(text);
        }
        return out;
    }
    ~PingScene()
    {
        view.removeFromParent(false);
        ScenarioWatch::setCheckpoint(nullptr);
        gWatched = Watched{};
    }
};

// The sound layer over the build's packed data, its mix passing with the
// world's frames; its calls traced, but for the volume a playing sound is
// held at each frame.
struct PingSounds {
    PingSounds()
    {
        if (!Kiv::Sound::getSoundSystem()) {
            Kiv::Sound::init(nullptr, 0, 0);
            mbMadeSystem = true;
        }
        Kiv::Sound::setCallRecording(true);
        Kiv::Sound::clearCallRecord();
    }
    ~PingSounds()
    {
        Kiv::Sound::setCallRecording(false);
        Kiv::Sound::clearCallRecord();
        if (mbMadeSystem)
            Kiv::Sound::shutdown();
    }
    PingSounds(const PingSounds&) = delete;
    PingSounds& operator=(const PingSounds&) = delete;

    void update(ScenarioTrace& trace, float delta)
    {
        Kiv::Sound::update(delta);
        for (const std::string& call : Kiv::Sound::callRecord())
            if (call.rfind("setSoundVolume", 0) != 0)
                trace.line("  sound: %s", call.c_str());
        Kiv::Sound::clearCallRecord();
    }

    bool mbMounted = mountShippedData();
    LayerMixClock mClock;
    bool mbMadeSystem = false;
};

} // namespace

void runPings(ScenarioTrace& trace)
{
    ScopedTimebase timebase(1, 1, true);
    gWatched = Watched{};
    gWatched.mpTrace = &trace;
    {
        PingSounds sounds;
        PingScene world;
        setServer(true);
        setClient(true);
        RecordingConnection peer;
        peer.recordFramesOf(trace, "pings");
        ScenarioWatch watch(trace);
        watch.followClock(timebase);
        trace.line("setup");
        if (world.build(trace)) {
            world.startPlayer(trace);
            gWatched.mpConnection = &peer;
            ScenarioWatch::setCheckpoint(&checkpoint);
            ChangedLines state(trace);
            for (uint32_t frame = 1; frame <= kFrames; ++frame) {
                for (const Tap& tap : kHostTaps)
                    if (tap.mFrame == frame)
                        world.tap(trace, frame, tap.mArmed, tap.mbDialog, tap.mX);
                watch.runFrame(world.scene, frame, kDelta);
                checkpoint();
                sounds.update(trace, kDelta);
                state.write(world.lines());
            }
            world.stopPlayer(trace);
            trace.line("peer received %zu packets", peer.count());
        }
        trace.line("end");
    }
}

namespace {

// The replay's world: its own hero's or, on another team, a third peer's.
void replayPingsAs(ScenarioTrace& trace, const std::string& frames, bool ownHero, PingSounds* sounds)
{
    ScopedTimebase timebase(1, 1, true);
    gWatched = Watched{};
    gWatched.mpTrace = &trace;
    {
        PingScene world;
        becomeReplayClient();
        Kiv::Solvane::registerGamePackets();
        RecordingConnection own;
        ScenarioWatch watch(trace);
        trace.line(ownHero ? "client world" : "client world, its local player on team %u", unsigned(kOtherTeam));
        if (world.build(trace)) {
            // The replicated hero is this client's own, or the local player
            // is a hero of another team.
            CActor* local = ownHero ? world.hero : world.scene.spawnStandard("PingingHero", {0.0f, 0.0f, 5.0f});
            if (!local) {
                trace.line("spawn failed");
                return;
            }
            if (!ownHero) {
                local->mTeam = kOtherTeam;
                trace.setName(local, "other hero");
                trace.line("other hero %012llx team %u", static_cast<unsigned long long>(getWorldId(local)),
                           unsigned(kOtherTeam));
            }
            world.startPlayer(trace, local);
            gWatched.mpConnection = &own;
            ChangedLines state(trace);
            checkpoint();
            uint32_t frame = 0;
            own.feedWithHostClock(
                trace, frames, kDelta, [&] { watch.runFrame(world.scene, ++frame, kDelta); },
                [&] {
                    ActionQueue::flush();
                    checkpoint();
                    if (sounds)
                        sounds->update(trace, kDelta);
                    state.write(world.lines());
                });
            if (ownHero) {
                // The client's own ping: a request to the host, nothing shown.
                world.tap(trace, frame + 1, 1, false, kCentreX);
                ActionQueue::flush();
                checkpoint();
                state.write(world.lines());
            }
            world.stopPlayer(trace);
            // The other team's hero is this world's own: it leaves before
            // the world's state is compared with the host's.
            if (!ownHero)
                freeComponentNow(local);
            trace.line("own connection received %zu packets", own.count());
        }
    }
    PacketRouter::instance().unregisterAll();
}

} // namespace

void replayPings(ScenarioTrace& trace, const std::string& frames) { replayPingsAs(trace, frames, true, nullptr); }

void replayPingsOtherTeam(ScenarioTrace& trace, const std::string& frames)
{
    PingSounds sounds;
    replayPingsAs(trace, frames, false, &sounds);
}

} // namespace Kiv::Testing
