// The camera actions on a host with one remote peer ("camera-actions"), on
// the fake clock with a fixed draw sequence. The level's presentation makes
// the game camera, the fixture settings configure it and the hero is the
// local player; a guest actor is the remote peer's, and a thrower of the
// enemy team stands east of the guest. A driver executes the six actions at
// fixed frames, some against the hero (applied here and never sent: no peer
// controls it) and some against the guest (applied here and sent only to the
// guest's peer); animate and follow go to every peer. The thrower then
// throws the game's own homing star at the guest: it flies with its core and
// trail, hits the guest's body, spawns its impact where it hits and starts
// its hit sound. Every packet is printed in hex (for the animation: its three
// leading bytes, the inflated length and whether the keyframes survive,
// since the zlib bytes follow the library's build), then every frame's
// camera state, the effects and sounds started in it and, while the star
// lives, where it and its playing effects are. The replay feeds the
// recorded frames to a client world at the frames they were sent: it prints
// its own camera's and effects' lines and sends nothing; the star's hit is
// decided by the host, so the client shows the impact from the detonation it
// receives, and the hit sound, a block of the hit trigger, starts on the host
// alone.
#include "Client/App/LocalSessionStart.h"
#include "Common/Behaviors/MonsterBehaviors/Abilities_ThornKeep_Shuriken.h"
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
#include "KivGameplay/Client/Presentation/CShotRep.h"
#include "KivGameplay/Client/Presentation/CSound3D.h"
#include "KivGameplay/Common/Actions/ActionFireProjectile.h"
#include "KivGameplay/Common/Actions/ActionSetTeam.h"
#include "KivGameplay/Common/Components/CPhysicsSimActor.h"
#include "KivGameplay/Common/Components/CShot.h"
#include "KivGameplay/Common/Shots/ShotVisuals.h"
#include "KivParticles/EffectInstance.h"
#include "KivParticles/ParticleSystem.h"
#include "KivSound/SoundLayer.h"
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
#include "KivGameplay/Common/World/WorldSession.h"
#include "Testing/Scenarios/ActorScene.h"
#include "Testing/Scenarios/HexText.h"
#include "Testing/Scenarios/PacketNames.h"
#include "Testing/Scenarios/RecordingConnection.h"
#include "Testing/Scenarios/ScenarioTrace.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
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
constexpr int kSentFrames[] = {5, 15, 25, 30, 45, 50, 70, 80, 94};

// The thrower's star: a shot of the game's own content, thrown at the
// guest, that hits it and plays its hit sound there.
const char* const kShot = "Shuriken_Shot_Common";
// The enemy team the thrower joins; the players are on the first.
constexpr int32_t kPlayersTeam = 1;
constexpr int32_t kThrowerTeam = 2;

// The effects the star's presentation names, known to the running particle
// system.
bool registerShotEffects()
{
    G::ShotVisuals visuals;
    Kiv::Solvane::ShurikenAbilities::fillPresentation(&visuals, Kiv::Solvane::ShurikenAbilities::StarLook::kStar);
    for (uint32_t i = 0; i < G::ShotVisuals::kEffectCount; ++i)
        if (const char* path = visuals.effectPath(i); path && *path)
            if (!registerFakeEffect(path, standardEffectParameters()))
                return false;
    return true;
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

TestActor bodiedActor(const char* name)
{
    TestActor actor;
    actor.name = name;
    return actor;
}

// The effect's file name, without its folders.
std::string effectName(const G::CParticleFX* fx)
{
    if (!fx->mpInstance)
        return "(none)";
    const std::string path = fx->mpInstance->name();
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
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
        Kiv::Sound::clearStartedEvents();
        if (!mScene.loaded())
            return;
        if (!registerShotEffects()) {
            trace.line("the star's effects are not known");
            return;
        }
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
        mpThrower = mScene.spawnStandard("CamActThrower", {12.0f, 0.0f, 6.0f}, {-1.0f, 0.0f, 0.0f});
        if (!mpHero || !mpGuest || !mpThrower)
            return;
        // The guest's body, as a player's hero has one: the star hits it.
        if (auto* body = G::componentAs<G::CPhysicsSimActor>(G::createComponent(mpGuest, G::CPhysicsSimActor::sTypeIndex)))
            body->init(mpGuest->mRadius, 1.0f);
        G::ActionSetTeam(mpHero, kPlayersTeam).execute(false);
        G::ActionSetTeam(mpGuest, kPlayersTeam).execute(false);
        G::ActionSetTeam(mpThrower, kThrowerTeam).execute(false);
        G::ActionQueue::flush();
        Kiv::Solvane::setUpLocalPlayerActor(mpHero);
        trace.line("the guest %s its body; teams: hero %d, guest %d, thrower %d",
                   G::findChild<G::CPhysicsSimActor>(mpGuest) ? "has" : "lacks", mpHero->getTeam(),
                   mpGuest->getTeam(), mpThrower->getTeam());
        trace.line("the camera follows %s", mpCamera->getFollowedActor() == mpHero ? "the hero" : "something else");
        mbReady = true;
    }
    ~CameraActionsWorld()
    {
        G::ActorHelpers::clearLocalPlayers();
        Kiv::Base::setRandomSource(nullptr);
        Kiv::Sound::clearStartedEvents();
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
            trace.line("frame %d: the thrower throws a %s at the guest", frame, kShot);
            G::ActionFireProjectile(G::getWorldId(mpThrower), G::getWorldId(mpThrower), G::getWorldId(mpGuest),
                                    Kiv::Base::hashFnv1a(kShot), 0, 0, 0, nullptr, 0, 0.0f, 0.0f, 0.0f)
                .execute(false);
            break;
        }
        default:
            break;
        }
        G::ActionQueue::flush();
        traceNewEffects(trace, false);
    }

    void step(ScenarioTrace& trace, int frame)
    {
        mScene.advance(kDelta);
        // The game's own frame step: the session and collision steps (the
        // star's hit), the phases, the queued actions and the late phases.
        G::runWorldFrame();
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
        traceNewEffects(trace, true);
    }

private:
    // What the frame's presentation made: the effects new since the last
    // look (live then: not new) with their effect, place, render layer,
    // radius and enemy flag; the positional sounds made and the sound events
    // started; and, while a shot flies, where it is and its effects that
    // still play.
    void traceNewEffects(ScenarioTrace& trace, bool withShots)
    {
        G::Component* effects[64] = {};
        const uint32_t count = G::enumerateComponents(effects, 64, G::CParticleFX::sTypeIndex, false);
        std::map<const G::Component*, std::string> live;
        for (uint32_t i = 0; i < count; ++i) {
            const auto* fx = G::componentAs<G::CParticleFX>(effects[i]);
            if (!fx)
                continue;
            live[fx] = effectName(fx);
            if (mLiveEffects.count(fx))
                continue;
            trace.line("  effect %s at %s layer %u radius %.3f%s",
                       fx->mpInstance ? fx->mpInstance->name() : "(none)",
                       vec({fx->mTransform.m[12], fx->mTransform.m[13], fx->mTransform.m[14]}).c_str(),
                       unsigned(fx->layer()), double(fx->mRadius),
                       (fx->mFxFlags & G::CParticleFX::kFlagEnemy) ? " enemy" : "");
        }
        for (const auto& [fx, name] : mLiveEffects)
            if (!live.count(fx))
                trace.line("  effect %s ended", name.c_str());
        mLiveEffects = std::move(live);

        G::Component* sounds[16] = {};
        const uint32_t soundCount = G::enumerateComponents(sounds, 16, G::CSound3D::sTypeIndex, false);
        std::set<const G::Component*> liveSounds;
        for (uint32_t i = 0; i < soundCount; ++i) {
            const auto* sound = G::componentAs<G::CSound3D>(sounds[i]);
            if (!sound)
                continue;
            liveSounds.insert(sound);
            if (!mLiveSounds.count(sound))
                trace.line("  3D sound at %s", vec(sound->mPosition).c_str());
        }
        mLiveSounds = std::move(liveSounds);
        const std::vector<Kiv::Sound::StartedEvent>& started = Kiv::Sound::startedEvents();
        for (size_t i = mSoundEventsSeen; i < started.size(); ++i)
            trace.line("  sound event %s started, %zu positional sounds live", started[i].mPath.c_str(),
                       mLiveSounds.size());
        mSoundEventsSeen = started.size();

        if (!withShots)
            return;
        G::Component* shots[4] = {};
        const uint32_t shotCount = G::enumerateComponents(shots, 4, G::CShot::sTypeIndex, false);
        for (uint32_t i = 0; i < shotCount; ++i) {
            auto* shot = G::componentAs<G::CShot>(shots[i]);
            if (!shot)
                continue;
            std::string playing;
            if (auto* rep = G::findChild<G::CShotRep>(shot))
                for (uint32_t which = 0; which < G::CShotRep::kEffectCount; ++which)
                    if (G::CParticleFX* fx = rep->effect(G::CShotRep::Effect(which)); fx && fx->isPlaying())
                        playing += " " + effectName(fx) + " at " +
                                   vec({fx->mTransform.m[12], fx->mTransform.m[13], fx->mTransform.m[14]});
            trace.line("  shot %s at %s%s; playing:%s", shot->mbDetonated ? "detonated" : "flying",
                       vec(shot->getPosition()).c_str(), G::findChild<G::CShotRep>(shot) ? "" : " without presentation",
                       playing.empty() ? " nothing" : playing.c_str());
        }
    }

    Particles mParticles;
    ActorScene mScene{{bodilessActor("CamActHero"), bodiedActor("CamActGuest"), bodilessActor("CamActThrower")},
                      SceneRole{}};
    G::CCamera* mpCamera = nullptr;
    G::CActor* mpHero = nullptr;
    G::CActor* mpGuest = nullptr;
    G::CActor* mpThrower = nullptr;
    std::map<const G::Component*, std::string> mLiveEffects;
    std::set<const G::Component*> mLiveSounds;
    size_t mSoundEventsSeen = 0;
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
        peer.addGuestPeer(trace, G::getWorldId(world.guest()));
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
        own.takeStateAtClose(trace);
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
