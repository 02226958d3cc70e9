// The play camera and the effects that follow it on a host
// ("camera-and-effects"), on the fake clock with a fixed draw sequence. The
// level's presentation makes the camera and the listener; the fixture
// level's camera settings configure it; the local player's set-up makes it
// follow the hero, which runs along a path, while the zoom mode changes to
// mode 1 and later the hero is teleported far away and runs on. Effects
// ride on the hero, on one of its locators, on the tip bone of its
// representation's skeleton (raised by a height offset of 0.25), on the
// camera's view, and a beam from the hero ends on a second actor. Every frame prints the camera's
// focus, angles, distance and the last row of its view matrix, the
// listener's position and each effect's translation (and the beam's end);
// late on the camera shakes. The replay feeds the teleport's frame to a
// client world at the same frame: it prints the same frame lines and sends
// nothing.
#include "Client/App/LocalSessionStart.h"
#include "KivBase/Components/ComponentPool.h"
#include "KivBase/Math/Random.h"
#include "KivBase/World/WorldFrame.h"
#include "KivGameplay/Client/Presentation/CActorRep.h"
#include "KivGameplay/Client/Presentation/CCamera.h"
#include "KivGameplay/Client/Presentation/CParticleFX.h"
#include "KivGameplay/Common/Actions/ActionQueue.h"
#include "KivGameplay/Common/Actions/ActionTeleport.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/CLocatorSet.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/Components/ComponentMessages.h"
#include "KivGameplay/Common/Networking/PacketRouter.h"
#include "KivGameplay/Common/Session/ActorHelpers.h"
#include "KivGameplay/Common/World/ArchetypeRegistry.h"
#include "KivGameplay/Common/World/Archetypes.h"
#include "KivGameplay/Common/World/WorldRoles.h"
#include "KivParticles/EffectInstance.h"
#include "KivParticles/ParticleSystem.h"
#include "KivSound/SoundLayer.h"
#include "KivVFS/FileSystem.h"
#include "KivVFS/UrlText.h"
#include "Testing/FakeEffectCatalogue.h"
#include "Testing/MemoryFileDevice.h"
#include "Testing/Scenarios/ActorScene.h"
#include "Testing/Scenarios/RecordingConnection.h"
#include "Testing/Scenarios/ScenarioTrace.h"
#include "Testing/SkeletonWriter.h"

#include <cstdio>
#include <string>

namespace Kiv::Testing {

namespace {

namespace G = Kiv::Gameplay;
using Kiv::Math::Vector3;

constexpr float kDelta = 1.0f / 30.0f;
constexpr int kFrames = 120;
constexpr int kZoomFrame = 30;
constexpr int kTeleportFrame = 60;
constexpr int kShakeFrame = 90;
constexpr uint32_t kHand = 0x1234;
constexpr char kStandard[] = "standard";
constexpr char kBeam[] = "beam";
constexpr const char* kSkeletonUrl = "camscene://Rigs/arm.skel";
constexpr char kTipBone[] = "bone1";

// The hero's representation: a mesh on a two-bone arm whose tip bone the
// bone effect rides on.
Kiv::Gameplay::ActorRep heroDefinition()
{
    Kiv::Gameplay::ActorRep rep{};
    rep.mpMeshName = "camscene://Meshes/figure.mesh";
    rep.mpSkeletonName = kSkeletonUrl;
    rep.mpGraphName = "";
    rep.mState = -1.0f;
    return rep;
}

// The fixture level's camera settings: mode 0 looks down at 55 degrees from
// 30 units, mode 1 at 65 from 45, mode 2 at 40 from 20.
G::CameraSettings levelSettings()
{
    G::CameraSettings s{};
    s.mFieldOfView = 40.0f;
    s.mNearPlane = 1.0f;
    s.mFarPlane = 300.0f;
    s.mFocus = {0.0f, 0.0f, 0.0f};
    s.mOffset = {0.0f, 0.0f};
    s.mAngles[0] = {55.0f, 0.0f};
    s.mAngles[1] = {40.0f, 10.0f};
    s.mAngles[2] = {65.0f, 350.0f};
    s.mDistances[0] = 30.0f;
    s.mDistances[1] = 45.0f;
    s.mDistances[2] = 20.0f;
    return s;
}

// Where the hero runs: 6 units a second along x, then (after the teleport)
// 4 along z.
Vector3 pathAt(int frame)
{
    if (frame < kTeleportFrame)
        return {6.0f * kDelta * float(frame), 0.0f, 0.0f};
    return {40.0f, 0.0f, -10.0f + 4.0f * kDelta * float(frame - kTeleportFrame)};
}

std::string vec(const Vector3& v)
{
    char text[64];
    std::snprintf(text, sizeof text, "(%.3f, %.3f, %.3f)", double(v.x), double(v.y), double(v.z));
    return text;
}

std::string translationOf(const G::CParticleFX* fx)
{
    return fx ? vec({fx->mTransform.m[12], fx->mTransform.m[13], fx->mTransform.m[14]}) : "none";
}

std::string beamEnd(const G::CParticleFX* fx)
{
    uint32_t count = 0;
    const float* values = fx && fx->mpInstance ? fx->mpInstance->parameterValue("beam_target", &count) : nullptr;
    return values && count == 3 ? vec({values[0], values[1], values[2]}) : "none";
}

G::CParticleFX* startEffect(G::CActor* parent, const char* name)
{
    auto* fx = G::componentAs<G::CParticleFX>(G::createComponent(parent, G::CParticleFX::sTypeIndex));
    if (fx) {
        fx->setEffect(name, 0);
        fx->start();
    }
    return fx;
}

// The fixed draw sequence of the camera's random shake.
uint32_t gDraw = 0;
int nextDraw()
{
    gDraw = (gDraw + 0x2545f491u) & 0x7fffffffu;
    return int(gDraw);
}

struct Particles {
    Particles() { Kiv::Particles::ParticleSystem::init(nullptr, nullptr, true); }
    ~Particles() { Kiv::Particles::ParticleSystem::shutdown(); }
};

// The level, its camera, the hero with its locator and effects, and the
// beam's target, in one order on host and client so their ids match.
class CameraEffectsWorld {
public:
    explicit CameraEffectsWorld(ScenarioTrace& trace)
    {
        gDraw = 0;
        Kiv::Base::setPresentationRandomSource(&nextDraw);
        std::vector<std::string> parameters = standardEffectParameters();
        const bool effects = registerFakeEffect(kStandard, parameters);
        parameters.push_back("beam_target");
        if (!mScene.loaded() || !effects || !registerFakeEffect(kBeam, parameters))
            return;
        const uint32_t levelId = 11;
        G::ArchetypeRegistry* archetypes = G::getArchetypeRegistry();
        G::Component* level = archetypes ? archetypes->spawn(G::LevelArchetype, &levelId, nullptr) : nullptr;
        mpCamera = G::CCamera::first();
        trace.line("level %s, camera %s", level ? "spawned" : "missing",
                   mpCamera ? "made by its presentation" : "missing");
        if (!mpCamera)
            return;
        mpCamera->configure(levelSettings());
        mpHero = mScene.spawnStandard("CamHero", pathAt(0), {1.0f, 0.0f, 0.0f});
        G::CActor* target = mScene.spawnStandard("CamTarget", {10.0f, 0.0f, 12.0f}, {1.0f, 0.0f, 0.0f});
        if (!mpHero || !target)
            return;
        if (!giveRepresentation())
            return;
        Kiv::Solvane::setUpLocalPlayerActor(mpHero);
        trace.line("the camera follows %s", mpCamera->getFollowedActor() == mpHero ? "the hero" : "something else");
        auto* locators = G::componentAs<G::CLocatorSet>(G::createComponent(mpHero, G::CLocatorSet::sTypeIndex));
        if (locators)
            locators->setLocator(kHand, Kiv::Math::Matrix4{{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0.5f, 1.5f, 0, 1}},
                                 0, false);
        mpOnActor = startEffect(mpHero, kStandard);
        mpOnLocator = startEffect(mpHero, kStandard);
        mpOnBone = startEffect(mpHero, kStandard);
        mpOnView = startEffect(mpHero, kStandard);
        mpBeam = startEffect(mpHero, kBeam);
        mView.mCamera.set(mpCamera);
        if (!mpOnActor || !mpOnLocator || !mpOnBone || !mpOnView || !mpBeam)
            return;
        mpOnActor->attachToActor(mpHero, true);
        mpOnLocator->attachToLocator(mpHero, kHand, true);
        mpOnBone->attachToBone(mpHero, kTipBone, true);
        mpOnView->attachToView(&mView, true);
        mpBeam->attachToActor(mpHero, true);
        mpBeam->setBeamTarget(target);
        mbReady = true;
    }
    ~CameraEffectsWorld()
    {
        for (G::CParticleFX* fx : {mpOnActor, mpOnLocator, mpOnBone, mpOnView, mpBeam})
            if (fx)
                G::freeComponentNow(fx);
        G::ActorHelpers::clearLocalPlayers();
        // The representation goes before the files its skeleton came from.
        if (mpHero)
            G::freeComponent(mpHero->type(), mpHero);
        if (mbMadeFileSystem)
            Kiv::VFS::destroyFileSystem();
        Kiv::Base::setPresentationRandomSource(nullptr);
    }
    CameraEffectsWorld(const CameraEffectsWorld&) = delete;
    CameraEffectsWorld& operator=(const CameraEffectsWorld&) = delete;

    // The hero's representation from its definition, its skeleton read from
    // a memory device.
    bool giveRepresentation()
    {
        if (!Kiv::VFS::getFileSystem()) {
            Kiv::VFS::createFileSystem(false);
            mbMadeFileSystem = true;
        }
        auto* device = new MemoryFileDevice("camscene");
        Kiv::Base::String hashed;
        if (!Kiv::VFS::getFileSystem()->addDevice(device) || !Kiv::VFS::hashedPath(kSkeletonUrl, hashed))
            return false;
        const std::string path = hashed.c_str();
        device->putFile(path.substr(path.find("://") + 3), skeletonFile(skeletonChain({{0, 0, 0}, {0, 1, 0}})));
        G::CActorRep* rep = G::CActorRep::of(mpHero);
        if (!rep)
            rep = G::componentAs<G::CActorRep>(G::createComponent(mpHero, G::CActorRep::sTypeIndex));
        if (!rep)
            return false;
        rep->init(&mDefinition);
        rep->setHeightOffset(0.25f);
        return rep->getMesh() != nullptr;
    }

    bool ready() const { return mbReady; }
    G::CActor* hero() const { return mpHero; }

    // What happens at the frame on both sides, the teleport aside.
    void local(ScenarioTrace& trace, int frame)
    {
        if (frame == kZoomFrame) {
            trace.line("frame %d: zoom mode 1", frame);
            mpCamera->setZoomMode(1, false);
        }
        if (frame == kShakeFrame) {
            trace.line("frame %d: a shake of 0.5 for 0.5 s at 20 a second", frame);
            mpCamera->shake(0.5f, 0.5f, 20.0f);
        }
        if (frame != kTeleportFrame) {
            // A step along the path; the movement controllers take the new
            // place (as after a teleport, without the event).
            mpHero->setTransformFromFacing(pathAt(frame), {1.0f, 0.0f, 0.0f});
            G::sendToSubtree(mpHero, false, G::ActionTeleport::kMsgTeleport);
        }
    }

    // The world's phases, then the frame's line.
    void step(ScenarioTrace& trace, int frame)
    {
        mScene.advance(kDelta);
        G::updateWorld();
        G::lateUpdateWorld();
        const Kiv::Math::Matrix4 viewMatrix = mpCamera->getViewMatrix();
        Vector3 listener, forward, up;
        Kiv::Sound::getListener(listener, forward, up);
        char text[512];
        std::snprintf(text, sizeof text,
                      "frame %d: focus %s angles (%.3f, %.3f) distance %.3f view row (%.3f, %.3f, %.3f, %.3f) "
                      "kind %u listener %s",
                      frame, vec(mpCamera->getFocusPoint()).c_str(), double(mpCamera->getAngles().x),
                      double(mpCamera->getAngles().y), double(mpCamera->getDistance()), double(viewMatrix.m[12]),
                      double(viewMatrix.m[13]), double(viewMatrix.m[14]), double(viewMatrix.m[15]),
                      unsigned(mpCamera->mTransitionKind), vec(listener).c_str());
        trace.line("%s", text);
        trace.line("  effects: actor %s locator %s bone %s view %s beam %s -> %s", translationOf(mpOnActor).c_str(),
                   translationOf(mpOnLocator).c_str(), translationOf(mpOnBone).c_str(), translationOf(mpOnView).c_str(),
                   translationOf(mpBeam).c_str(), beamEnd(mpBeam).c_str());
    }

private:
    // The renderer's start makes the particle system; no back end runs here.
    Particles mParticles;
    ActorScene mScene{{bodilessActor("CamHero"), bodilessActor("CamTarget")}, SceneRole{}};
    G::CCamera* mpCamera = nullptr;
    G::CActor* mpHero = nullptr;
    G::CParticleFX* mpOnActor = nullptr;
    G::CParticleFX* mpOnLocator = nullptr;
    G::CParticleFX* mpOnBone = nullptr;
    G::CParticleFX* mpOnView = nullptr;
    G::CParticleFX* mpBeam = nullptr;
    G::EffectView mView;
    G::ActorRep mDefinition = heroDefinition();
    bool mbMadeFileSystem = false;
    bool mbReady = false;
};

} // namespace

void runCameraAndEffects(ScenarioTrace& trace)
{
    {
        CameraEffectsWorld world(trace);
        if (!world.ready()) {
            trace.line("world not ready");
            return;
        }
        RecordingConnection peer;
        peer.recordFramesOf(trace, "camera-and-effects");
        peer.traceSentPackets(trace);
        for (int frame = 1; frame <= kFrames; ++frame) {
            world.local(trace, frame);
            if (frame == kTeleportFrame) {
                trace.line("frame %d: the hero is teleported to %s (distance 5)", frame,
                           vec(pathAt(frame)).c_str());
                G::ActionTeleport(world.hero(), pathAt(frame), {1.0f, 0.0f, 0.0f}, -1, 5.0f).execute(false);
                G::ActionQueue::flush();
            }
            world.step(trace, frame);
        }
        trace.line("the peer received %zu packets", peer.count());
    }
    G::PacketRouter::instance().unregisterAll();
}

void replayCameraAndEffects(ScenarioTrace& trace, const std::string& frames)
{
    {
        CameraEffectsWorld world(trace);
        becomeReplayClient();
        if (!world.ready()) {
            trace.line("world not ready");
            return;
        }
        RecordingConnection own;
        // The host sent one frame, the teleport: it is received where the
        // host teleported.
        size_t offset = 0;
        for (int frame = 1; frame <= kFrames; ++frame) {
            world.local(trace, frame);
            if (frame == kTeleportFrame)
                offset = own.receiveOne(trace, frames, offset, "teleport");
            world.step(trace, frame);
        }
        if (offset < frames.size())
            trace.line("%zu recorded bytes were not received", frames.size() - offset);
        trace.line("own connection received %zu packets", own.count());
    }
    G::PacketRouter::instance().unregisterAll();
    G::setClient(false);
}

} // namespace Kiv::Testing
