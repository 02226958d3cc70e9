// The camera actions on a host with one remote peer ("camera-actions"), on
// the fake clock with a fixed draw sequence. The level's presentation makes
// the game camera, the fixture settings configure it and the hero is the
// local player; a guest actor is the remote peer's. A driver executes the six
// actions at fixed frames, some against the hero (applied here and never
// sent: no peer controls it) and some against the guest (applied here and
// sent only to the guest's peer); animate and follow go to every peer. The
// hero then fires a shot whose presentation has a trail, two hit effects and
// an expiry effect, and the shot is detonated with a hit. Every packet is
// printed in hex (for the animation: its three leading bytes, the inflated
// length and whether the keyframes survive, since the zlib bytes follow the
// library's build), then every frame's camera state and the effects spawned
// in it. The replay feeds the recorded frames to a client world at the
// frames they were sent: it prints its own camera's and effects' lines and
// sends nothing.
#include "Client/App/LocalSessionStart.h"
#include "KivBase/Codec/LittleEndian.h"
#include "KivBase/Components/ComponentPool.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivBase/Math/Random.h"
#include "KivBase/World/WorldFrame.h"
#include "KivBase/Zip/Zip.h"
#include "KivGameplay/Client/Camera/CameraActions.h"
#include "KivGameplay/Client/Presentation/CCamera.h"
#include "KivGameplay/Client/Presentation/CCameraOverride.h"
#include "KivGameplay/Client/Presentation/CParticleFX.h"
#include "KivGameplay/Common/Actions/ActionDetonateProjectile.h"
#include "KivGameplay/Common/Actions/ActionFireProjectile.h"
#include "KivGameplay/Common/Components/CShot.h"
#include "KivGameplay/Common/Shots/LinearShotMotion.h"
#include "KivGameplay/Common/Shots/ShotMotion.h"
#include "KivGameplay/Common/Shots/ShotDefinitions.h"
#include "KivGameplay/Common/Shots/ShotTriggers.h"
#include "KivGameplay/Common/Shots/ShotVisuals.h"
#include "KivParticles/EffectInstance.h"
#include "KivParticles/ParticleSystem.h"
#include "Testing/FakeEffectCatalogue.h"
#include "KivGameplay/Common/Actions/ActionQueue.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/Networking/PacketRouter.h"
#include "KivGameplay/Common/Session/ActorHelpers.h"
#include "KivGameplay/Common/Session/PeerInfoManager.h"
#include "KivGameplay/Common/World/ArchetypeRegistry.h"
#include "KivGameplay/Common/World/Archetypes.h"
#include "KivGameplay/Common/World/WorldRoles.h"
#include "Testing/Scenarios/ActorScene.h"
#include "Testing/Scenarios/HexText.h"
#include "Testing/Scenarios/PacketNames.h"
#include "Testing/Scenarios/RecordingConnection.h"
#include "Testing/Scenarios/ScenarioTrace.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <set>
#include <string>
#include <vector>

namespace Kiv::Testing {

namespace {

namespace G = Kiv::Gameplay;
using Kiv::Math::Vector3;

constexpr float kDelta = 1.0f / 30.0f;
constexpr int kFrames = 120;
// The frames at which the host sends a packet, in order.
constexpr int kSentFrames[] = {5, 15, 25, 30, 45, 50, 70, 80, 90};

// The hero's shot: a trail flying with it, two hit effects and an expiry
// effect.
const char* const kShot = "CamActBolt";
constexpr const char* kShotEffects[] = {"camact/trail", "camact/impact", "camact/element", "camact/expiry"};

void buildBolt(G::CShot* shot, void* presentation)
{
    shot->setRadius(0.3f);
    shot->setLifetime(3.0f);
    if (auto* motion = G::createShotMotion<G::LinearShotMotion>(shot))
        motion->launch(shot, 0.0f, 12.0f, 0.0f);
    if (auto* visuals = static_cast<G::ShotVisuals*>(presentation)) {
        visuals->mpProjectileEffect = kShotEffects[0];
        visuals->mpExtraEffects[G::ShotVisuals::kImpact] = kShotEffects[1];
        visuals->mpExtraEffects[G::ShotVisuals::kElementImpact] = kShotEffects[2];
        visuals->mpExtraEffects[G::ShotVisuals::kExpiry] = kShotEffects[3];
    }
}
G::ShotDefinitionRecord gBolt{kShot, &buildBolt, nullptr};

void registerBolt()
{
    static bool linked = false;
    if (!linked) {
        G::linkShotDefinition(&gBolt);
        linked = true;
    }
    G::foldShotDefinitions();
}

struct Particles {
    Particles() { Kiv::Particles::ParticleSystem::init(nullptr, nullptr, true); }
    ~Particles() { Kiv::Particles::ParticleSystem::shutdown(); }
};

G::CameraSettings levelSettings()
{
    G::CameraSettings s{};
    s.mFieldOfView = 40.0f;
    s.mNearPlane = 1.0f;
    s.mFarPlane = 300.0f;
    s.mAngles[0] = {55.0f, 0.0f};
    s.mAngles[1] = {40.0f, 10.0f};
    s.mAngles[2] = {65.0f, 350.0f};
    s.mDistances[0] = 30.0f;
    s.mDistances[1] = 45.0f;
    s.mDistances[2] = 20.0f;
    return s;
}

std::vector<G::CameraKeyframe> animation()
{
    std::vector<G::CameraKeyframe> keys(2);
    keys[0].mTime = 0.5f;
    keys[0].mDistance = 20.0f;
    keys[0].mFlags = G::CameraKeyframe::kDistance;
    keys[1].mTime = 1.5f;
    keys[1].mDistance = 25.0f;
    keys[1].mAngles = {50.0f, 30.0f};
    keys[1].mFlags = G::CameraKeyframe::kDistance | G::CameraKeyframe::kAngles;
    return keys;
}

std::string vec(const Vector3& v)
{
    char text[64];
    std::snprintf(text, sizeof text, "(%.3f, %.3f, %.3f)", double(v.x), double(v.y), double(v.z));
    return text;
}

uint32_t gDraw = 0;
int nextDraw()
{
    gDraw = (gDraw + 0x2545f491u) & 0x7fffffffu;
    return int(gDraw);
}

// "PktCameraAnimate": its leading bytes, then its keyframes inflated and
// compared with what the driver sent.
void traceAnimate(ScenarioTrace& trace, const std::vector<uint8_t>& bytes)
{
    if (bytes.size() < 13) {
        trace.line("  PktCameraAnimate too short: %zu bytes", bytes.size());
        return;
    }
    const uint32_t compressed = Kiv::Base::readU32(bytes.data() + 5);
    uint32_t inflated = Kiv::Base::readU32(bytes.data() + 9);
    std::vector<uint8_t> records(inflated);
    const bool fits = compressed == bytes.size() - 13;
    const bool ok = fits && Kiv::Base::zUncompress(records.data(), inflated, bytes.data() + 13, compressed);
    const std::vector<G::CameraKeyframe> keys = animation();
    const bool same = ok && inflated == keys.size() * sizeof(G::CameraKeyframe) &&
                      std::memcmp(records.data(), keys.data(), inflated) == 0;
    trace.line("  sent PktCameraAnimate: %s, %u bytes inflated, keyframes %s",
               hexPacked({bytes.begin(), bytes.begin() + 5}).c_str(), unsigned(inflated),
               same ? "match the driver's" : "DIFFER from the driver's");
}

class CameraActionsWorld {
public:
    explicit CameraActionsWorld(ScenarioTrace& trace)
    {
        gDraw = 0;
        Kiv::Base::setRandomSource(&nextDraw);
        if (!mScene.loaded())
            return;
        for (const char* effect : kShotEffects)
            if (!registerFakeEffect(effect, standardEffectParameters()))
                return;
        registerBolt();
        const uint32_t levelId = 12;
        G::ArchetypeRegistry* archetypes = G::getArchetypeRegistry();
        G::Component* level = archetypes ? archetypes->spawn(G::LevelArchetype, &levelId, nullptr) : nullptr;
        mpCamera = G::CCamera::first();
        trace.line("level %s, camera %s", level ? "spawned" : "missing",
                   mpCamera ? "made by its presentation" : "missing");
        if (!mpCamera)
            return;
        mpCamera->configure(levelSettings());
        mpHero = mScene.spawnStandard("CamActHero", {2.0f, 0.0f, 3.0f}, {1.0f, 0.0f, 0.0f});
        mpGuest = mScene.spawnStandard("CamActGuest", {8.0f, 0.0f, 6.0f}, {1.0f, 0.0f, 0.0f});
        if (!mpHero || !mpGuest)
            return;
        Kiv::Solvane::setUpLocalPlayerActor(mpHero);
        trace.line("the camera follows %s", mpCamera->getFollowedActor() == mpHero ? "the hero" : "something else");
        mbReady = true;
    }
    ~CameraActionsWorld()
    {
        G::clearShotDefinitions();
        G::ActorHelpers::clearLocalPlayers();
        Kiv::Base::setRandomSource(nullptr);
    }
    CameraActionsWorld(const CameraActionsWorld&) = delete;
    CameraActionsWorld& operator=(const CameraActionsWorld&) = delete;

    bool ready() const { return mbReady; }
    G::CActor* guest() const { return mpGuest; }

    // The host's driver: the action of the frame, executed.
    void drive(ScenarioTrace& trace, int frame)
    {
        G::ActorReference hero(mpHero), guest(mpGuest);
        const std::vector<G::CameraKeyframe> keys = animation();
        switch (frame) {
        case 70:
            trace.line("frame %d: animate, priority 3, kind 1, two keyframes to 1.5 s", frame);
            G::ActionCameraAnimate(3, 1, false, keys.data(), uint32_t(keys.size())).execute(false);
            break;
        case 5:
            trace.line("frame %d: follow the guest", frame);
            G::ActionCameraFollowActor(false, guest, false).execute(false);
            break;
        case 15:
            trace.line("frame %d: follow the local player, instant", frame);
            G::ActionCameraFollowActor(true, G::ActorReference(), true).execute(false);
            break;
        case 20:
            trace.line("frame %d: rotate for the hero, looking from the hero along +z, instant", frame);
            G::ActionCameraRotate(hero, {2.0f, 0.0f, 9.0f}, true, {2.0f, 0.0f, 3.0f}, true, true, 0.0f)
                .execute(false);
            break;
        case 25:
            trace.line("frame %d: rotate for the guest by 45 degrees", frame);
            G::ActionCameraRotate(guest, {}, false, {}, false, false, 45.0f).execute(false);
            break;
        case 30:
            trace.line("frame %d: random shake for the guest, always, 1.0 for 0.5 s at 20, haptic 0x1a7", frame);
            G::ActionCameraShakeRandom(guest, true, 0x1a7, 1.0f, 0.5f, 20.0f).execute(false);
            break;
        case 38:
            trace.line("frame %d: recoil for the hero, 0.8 for 0.3 s along (1, 0, 0)", frame);
            G::ActionCameraShakeRecoil(hero, {1.0f, 0.0f, 0.0f}, false, 2, 0.8f, 0.3f).execute(false);
            break;
        case 45:
            trace.line("frame %d: attenuated recoil for the guest, 0.8 for 0.3 s along (0, 0, -1)", frame);
            G::ActionCameraShakeRecoil(guest, {0.0f, 0.0f, -1.0f}, true, 3, 0.8f, 0.3f).execute(false);
            break;
        case 50:
            trace.line("frame %d: zoom for the guest to 50 over 0.5 s, priority 4, kind 2", frame);
            G::ActionCameraZoom(guest, 4, 2, true, 50.0f, 0.5f).execute(false);
            break;
        case 60:
            trace.line("frame %d: zoom for the hero to 12 over 0.3 s, priority 5, kind 1", frame);
            G::ActionCameraZoom(hero, 5, 1, false, 12.0f, 0.3f).execute(false);
            break;
        case 80: {
            trace.line("frame %d: the hero fires its shot along +x", frame);
            G::ActionFireProjectile fire(G::getWorldId(mpHero), G::getWorldId(mpHero), Kiv::Base::hashFnv1a(kShot),
                                         0, 0, 0, nullptr, 0, 0.0f, 0.0f);
            fire.setDirection({1.0f, 0.0f, 0.0f});
            fire.execute(false);
            mShot = fire.mShotGuid;
            break;
        }
        case 90:
            trace.line("frame %d: the shot hits at (6, 0, 3)", frame);
            G::ActionDetonateProjectile(mShot, {6.0f, 0.0f, 3.0f}, 1, true).execute(false);
            break;
        default:
            break;
        }
        G::ActionQueue::flush();
        traceNewEffects(trace);
    }

    void step(ScenarioTrace& trace, int frame)
    {
        mScene.advance(kDelta);
        G::updateWorld();
        G::lateUpdateWorld();
        G::Component* overrides[32] = {};
        const uint32_t overrideCount =
            G::enumerateComponents(overrides, 32, G::CCameraOverride::sTypeIndex, false);
        const G::RandomShake2D& shake = mpCamera->mRandomShake;
        const float shakeAmplitude = std::sqrt(shake.mOffsets[0].x * shake.mOffsets[0].x +
                                               shake.mOffsets[0].y * shake.mOffsets[0].y);
        const G::CActor* followed = mpCamera->getFollowedActor();
        trace.line("frame %d: focus %s angles (%.3f, %.3f) distance %.3f overrides %u follows %s shake %s %.3f "
                   "recoil %.3f",
                   frame, vec(mpCamera->getFocusPoint()).c_str(), double(mpCamera->getAngles().x),
                   double(mpCamera->getAngles().y), double(mpCamera->getDistance()), unsigned(overrideCount),
                   followed == mpHero ? "hero" : followed == mpGuest ? "guest" : "none",
                   shake.mbActive ? "on" : "off", double(shakeAmplitude), double(mpCamera->mRecoil.mAmplitude));
        traceNewEffects(trace);
    }

private:
    // The effects made since the last look (live then: not new): their
    // effect and place.
    void traceNewEffects(ScenarioTrace& trace)
    {
        G::Component* effects[64] = {};
        const uint32_t count = G::enumerateComponents(effects, 64, G::CParticleFX::sTypeIndex, false);
        std::set<const G::Component*> live;
        for (uint32_t i = 0; i < count; ++i) {
            const auto* fx = G::componentAs<G::CParticleFX>(effects[i]);
            if (!fx)
                continue;
            live.insert(fx);
            if (mLiveEffects.count(fx))
                continue;
            trace.line("  effect %s at %s", fx->mpInstance ? fx->mpInstance->name().c_str() : "(none)",
                       vec({fx->mTransform.m[12], fx->mTransform.m[13], fx->mTransform.m[14]}).c_str());
        }
        mLiveEffects = std::move(live);
    }

    Particles mParticles;
    ActorScene mScene{{bodilessActor("CamActHero"), bodilessActor("CamActGuest")}, SceneRole{}};
    G::CCamera* mpCamera = nullptr;
    G::CActor* mpHero = nullptr;
    G::CActor* mpGuest = nullptr;
    uint64_t mShot = 0;
    std::set<const G::Component*> mLiveEffects;
    bool mbReady = false;
};

} // namespace

void runCameraActions(ScenarioTrace& trace)
{
    {
        CameraActionsWorld world(trace);
        if (!world.ready()) {
            trace.line("world not ready");
            return;
        }
        RecordingConnection peer;
        peer.recordFramesOf(trace, "camera-actions");
        const bool started = G::PeerInfoManager::instance() != nullptr || G::networkStart(5, -1);
        G::PeerInfo guest;
        guest.mActor = G::getWorldId(world.guest());
        const bool added = started && G::PeerInfoManager::addPeer(peer.id(), guest);
        trace.line("the guest's peer on connection %d: %s", int(peer.id()), added ? "added" : "NOT ADDED");
        peer.setObserver([&trace](const RecordingConnection&, const SentPacket& packet) {
            if (packet.bytes.size() >= 2 && Kiv::Base::readU16(packet.bytes.data()) == 107) {
                traceAnimate(trace, packet.bytes);
                return;
            }
            const char* name = enginePacketName(packet.bytes);
            trace.line("  sent %s: %s", name ? name : packet.name.c_str(), hexSpaced(packet.bytes).c_str());
        });
        for (int frame = 1; frame <= kFrames; ++frame) {
            world.drive(trace, frame);
            world.step(trace, frame);
        }
        trace.line("the peer received %zu packets", peer.count());
        G::PeerInfoManager::removeAll();
        G::networkStop();
    }
    G::PacketRouter::instance().unregisterAll();
}

void replayCameraActions(ScenarioTrace& trace, const std::string& frames)
{
    {
        CameraActionsWorld world(trace);
        becomeReplayClient();
        if (!world.ready()) {
            trace.line("world not ready");
            return;
        }
        RecordingConnection own;
        // The animation frame's size follows the zlib build: the receive
        // lines stay out of the trace.
        ScenarioTrace received;
        size_t offset = 0;
        size_t next = 0;
        for (int frame = 1; frame <= kFrames; ++frame) {
            if (next < std::size(kSentFrames) && kSentFrames[next] == frame) {
                trace.line("frame %d: the host's packet %zu arrives", frame, next + 1);
                offset = own.receiveOne(received, frames, offset, "camera");
                ++next;
            }
            world.step(trace, frame);
        }
        if (offset < frames.size())
            trace.line("%zu recorded bytes were not received", frames.size() - offset);
        trace.line("received %zu frames; own connection received %zu packets", received.lines().size(),
                   own.count());
    }
    G::PacketRouter::instance().unregisterAll();
    G::setClient(false);
}

} // namespace Kiv::Testing
