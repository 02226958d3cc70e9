// The client blocks on a host with one remote peer ("client-blocks"), on the
// fake clock with a fixed draw sequence. The level's presentation makes the
// game camera and the hero is the local player; a guest actor is the remote
// peer's. Every block is made from its kind's registry by its key, as
// content makes it: an ability of "AB_" elements (an attack played at a
// divided speed, a recoil towards its target, a hidden mesh, a camera
// override and haptics), a one-shot buff list of "BB_" blocks fired twice (a
// taunt, a shake, a tint, haptics and a camera override that must stay one),
// a lasting buff list holding a zoom, the idle-return taunt and a run played
// as a sprint, and a level-logic run of the five "LB_" camera blocks over
// the hero and the guest. The trace prints what the blocks report, each
// packet in hex (for the animation: its leading bytes and the inflated
// keyframes' actor ids), and every frame the presentation state: the hero's
// animation slot, its speed and alias, hidden flag and tint, the camera's
// focus, angles, distance, its overrides, the followed actor, shake and
// recoil. The replay feeds the recorded frames to a client world
// at the frames they were sent: it prints the same frame lines for its own
// camera and sends nothing.
#include "Client/App/LocalSessionStart.h"
#include "KivBase/Arena/LinearArena.h"
#include "KivBase/Codec/LittleEndian.h"
#include "KivBase/Components/ComponentPool.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivBase/Math/Random.h"
#include "KivBase/World/WorldFrame.h"
#include "KivBase/Zip/Zip.h"
#include "KivGameplay/Client/Presentation/AnimationBlocks.h"
#include "KivGameplay/Client/Presentation/CActorRep.h"
#include "KivGameplay/Client/Presentation/CAnimSet.h"
#include "KivGameplay/Client/Presentation/CCamera.h"
#include "KivGameplay/Client/Presentation/CCameraOverride.h"
#include "KivGameplay/Client/Presentation/CClientVisibility.h"
#include "KivGameplay/Client/Presentation/CameraBlocks.h"
#include "KivGameplay/Client/Presentation/HapticBlocks.h"
#include "KivGameplay/Client/Presentation/MeshBlocks.h"
#include "KivGameplay/Client/Presentation/PresentationLog.h"
#include "KivGameplay/Client/Presentation/ShaderParamBlock.h"
#include "KivGameplay/Common/Abilities/Timeline.h"
#include "KivGameplay/Common/Actions/ActionQueue.h"
#include "KivGameplay/Common/Blocks/BlockRegistries.h"
#include "KivGameplay/Common/Blocks/LevelLogicRunContext.h"
#include "KivGameplay/Common/Buffs/BuffScript.h"
#include "KivGameplay/Common/Components/CAbility.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/Networking/PacketRouter.h"
#include "KivGameplay/Common/Session/ActorHelpers.h"
#include "KivGameplay/Common/Session/PeerInfoManager.h"
#include "KivGameplay/Common/Session/ScratchArena.h"
#include "KivGameplay/Common/World/ArchetypeRegistry.h"
#include "KivGameplay/Common/World/Archetypes.h"
#include "KivGameplay/Common/World/BuildingBlockRegistry.h"
#include "KivGameplay/Common/World/Definitions.h"
#include "KivGameplay/Common/World/EvalContext.h"
#include "KivGameplay/Common/World/WorldRoles.h"
#include "KivVFS/FileSystem.h"
#include "KivVFS/UrlText.h"
#include "Testing/AnimGraphFixture.h"
#include "Testing/MemoryFileDevice.h"
#include "Testing/Scenarios/ActorScene.h"
#include "Testing/Scenarios/HexText.h"
#include "Testing/Scenarios/PacketNames.h"
#include "Testing/Scenarios/RecordingConnection.h"
#include "Testing/Scenarios/ScenarioTrace.h"
#include "Testing/SkeletonWriter.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace Kiv::Testing {

namespace {

namespace G = Kiv::Gameplay;
using Kiv::Math::Vector3;

// The 110 frames cover about 3.7 s of world time. The last block runs at frame 80, which leaves 31
// steps, just over one second, for its animation, whose last keyframe is at 1.0.
constexpr float kDelta = 1.0f / 30.0f;
constexpr int kFrames = 110;
// The frames at which the host sends packets, and how many in each.
struct SentFrame {
    int mFrame;
    int mPackets;
};
// The frames must ascend, because the replay compares only the next entry with the current frame,
// and an entry out of order would hold up those after it. They match the cases of drive() that run
// level logic. If a case is moved or starts sending more packets, its entry changes with it, since
// one wrong count shifts the frame of every later packet.
constexpr SentFrame kSentFrames[] = {{50, 1}, {55, 1}, {60, 1}, {70, 1}, {75, 1}, {80, 1}};

// Host and replay both configure their camera with these values, so their frame lines start from
// the same view. The braces zero the fields that are not set here.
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

// The level logic's animation: a distance keyframe, then one marked to take
// the first selected actor's world id.
const G::CameraKeyframe* animation()
{
    // Static because the block's parameters take a pointer to the keyframes rather than an array
    // of their own. The values are written again on each call, always the same.
    static G::CameraKeyframe keys[2];
    keys[0].mTime = 0.5f;
    keys[0].mDistance = 20.0f;
    keys[0].mFlags = G::CameraKeyframe::kDistance;
    keys[1].mTime = 1.0f;
    keys[1].mDistance = 26.0f;
    keys[1].mAngles = {50.0f, 40.0f};
    // The mark stands in for an actor that is known only when the block runs. At frame 80 the
    // guest is the only actor selected, and traceAnimate() prints the ids that were really sent.
    keys[1].mCarried0[0] = G::LB_AnimateCamera::kMarkSelectedActor;
    keys[1].mFlags = G::CameraKeyframe::kDistance | G::CameraKeyframe::kAngles | G::CameraKeyframe::kFollowActor;
    return keys;
}

// Three decimals keep the trace readable and steady. A text longer than the buffer is cut short,
// not written past its end.
std::string vec(const Vector3& v)
{
    char text[64];
    std::snprintf(text, sizeof text, "(%.3f, %.3f, %.3f)", double(v.x), double(v.y), double(v.z));
    return text;
}

// The hero's animation slots, in the set's order, and their clips.
constexpr const char* kSlots[] = {"Idle", "attack", "taunt", "run", "sprint"};

// The slots must keep the order of kSlots, because step() uses the set's current slot number as an
// index into that list. With another order the trace would name the wrong animation.
const G::ActorRepSlot* const* heroSlots()
{
    // Static storage, since the mesh description keeps only a pointer to this list.
    static const G::ActorRepSlot slots[] = {
        {kSlots[0], "idle", 1.0f, 0.0f, 0.0f, 0, nullptr},   {kSlots[1], "attack", 1.0f, 0.0f, 0.0f, 0, nullptr},
        {kSlots[2], "taunt", 1.0f, 0.0f, 0.0f, 0, nullptr},  {kSlots[3], "run", 1.0f, 0.0f, 0.0f, 0, nullptr},
        {kSlots[4], "sprint", 1.0f, 0.0f, 0.0f, 0, nullptr},
    };
    // The null pointer ends the list; no count is passed along with it.
    static const G::ActorRepSlot* const list[] = {&slots[0], &slots[1], &slots[2], &slots[3], &slots[4], nullptr};
    return list;
}

// Used twice, to store the file and to name it in the hero's mesh. Both must be the same text for
// the skeleton to be found.
constexpr const char* kSkeletonUrl = "blocks://Rigs/hero.skel";

// The hero's three-bone skeleton where the skeleton cache looks for it; a
// file system made here goes once the world is gone.
struct HeroSkeleton {
    HeroSkeleton()
    {
        // An existing file system is used as it is. Only one made here is noted in the flag, so
        // the destructor leaves anybody else's alone.
        if (!Kiv::VFS::getFileSystem()) {
            Kiv::VFS::createFileSystem(false);
            mbMadeFileSystem = true;
        }
        // A scheme mounted before keeps its device (the new one is deleted).
        Kiv::Base::String hashed;
        auto* device = new MemoryFileDevice("blocks");
        // A refused mount has already deleted the new device, so returning here also keeps the
        // code below from using it. The device mounted earlier then serves the file it already
        // holds.
        if (!Kiv::VFS::getFileSystem()->addDevice(device) || !Kiv::VFS::hashedPath(kSkeletonUrl, hashed))
            return;
        const std::string path = hashed.c_str();
        device->putFile(path.substr(path.find("://") + 3),
                        skeletonFile(skeletonChain({{0, 0, 0}, {0, 1, 0}, {0, 1, 0}})));
    }
    ~HeroSkeleton()
    {
        if (mbMadeFileSystem)
            Kiv::VFS::destroyFileSystem();
    }
    // A copy would carry the flag too, and both objects would then destroy the file system.
    HeroSkeleton(const HeroSkeleton&) = delete;
    HeroSkeleton& operator=(const HeroSkeleton&) = delete;
    bool mbMadeFileSystem = false;
};

// The attack's speed divided by 4.
void quarterSpeed(void*, float& divisor, int32_t) { divisor = 4.0f; }

uint32_t gDraw = 0;
int nextDraw()
{
    // The mask keeps 31 bits, so the result is never negative as an int. From 0 the draws are
    // 0x2545f491, 0x4a8be922 and 0x6fd1ddb3; the fourth sum is 0x9517d244, which the mask turns
    // into 0x1517d244.
    gDraw = (gDraw + 0x2545f491u) & 0x7fffffffu;
    return int(gDraw);
}

// The sink is a plain function registered with a null context, so the trace reaches it through
// this pointer. It is set from listen() until the world's destructor, and null otherwise.
ScenarioTrace* gpTrace = nullptr;
void presentationLine(void*, const char* line)
{
    if (gpTrace)
        gpTrace->line("  presentation: %s", line);
}

// "PktCameraAnimate": its leading bytes and the actor ids of its inflated
// keyframes.
void traceAnimate(ScenarioTrace& trace, const std::vector<uint8_t>& bytes)
{
    // The fixed part is 13 bytes: 5 leading bytes, a 4-byte compressed size and a 4-byte inflated
    // size. Anything shorter is reported before the sizes are read.
    if (bytes.size() < 13) {
        trace.line("  PktCameraAnimate too short: %zu bytes", bytes.size());
        return;
    }
    const uint32_t compressed = Kiv::Base::readU32(bytes.data() + 5);
    uint32_t inflated = Kiv::Base::readU32(bytes.data() + 9);
    // The extra element rounds the buffer up, so it holds the inflated bytes even when they are no
    // exact multiple of a keyframe, and its data is there even for a size of 0. Two keyframes give
    // a vector of three.
    std::vector<G::CameraKeyframe> keys(inflated / sizeof(G::CameraKeyframe) + 1);
    // The size check comes first and must match the rest of the packet exactly. On a mismatch
    // nothing is inflated, and the id loop below does not run either.
    const bool ok = compressed == bytes.size() - 13 &&
                    Kiv::Base::zUncompress(keys.data(), inflated, bytes.data() + 13, compressed);
    std::string ids;
    for (uint32_t i = 0; ok && i < inflated / sizeof(G::CameraKeyframe); ++i) {
        char text[32];
        std::snprintf(text, sizeof text, " %llx", static_cast<unsigned long long>(keys[i].mActorGuid));
        ids += text;
    }
    // Only the first five bytes are written in hex. The compressed size and the stream after them
    // depend on the zlib build and would make the trace differ between machines.
    trace.line("  sent PktCameraAnimate: %s, %u bytes inflated, actor ids%s",
               hexPacked({bytes.begin(), bytes.begin() + 5}).c_str(), unsigned(inflated),
               ok ? ids.c_str() : " (NOT INFLATED)");
}

// The world that the host run and the replay share. The caller checks ready() first, because
// step() uses the camera without a null check. It then calls listen(), and for each frame the host
// calls drive() before step(), while the replay calls step() alone.
class ClientBlocksWorld {
public:
    explicit ClientBlocksWorld(ScenarioTrace& trace)
    {
        // Restarted for each world, so that a second run in the same process draws the same
        // numbers as the first.
        gDraw = 0;
        Kiv::Base::setPresentationRandomSource(&nextDraw);
        // Opened before any block is made: the buff context is allocated from this scope, over the
        // arena that mBlocks holds.
        G::ScratchArena::open(&mScope, &mBlocks.mArena);
        if (!mScene.loaded())
            return;
        const uint32_t levelId = 12;
        G::ArchetypeRegistry* archetypes = G::getArchetypeRegistry();
        G::Component* level = archetypes ? archetypes->spawn(G::LevelArchetype, &levelId, nullptr) : nullptr;
        mpCamera = G::CCamera::first();
        trace.line("level %s, camera %s", level ? "spawned" : "missing",
                   mpCamera ? "made by its presentation" : "missing");
        // Each early return leaves mbReady false. The destructor still runs then, so the random
        // source and the scratch scope are put back on that path as well.
        if (!mpCamera)
            return;
        mpCamera->configure(levelSettings());
        mpHero = mScene.spawnStandard("BlkHero", {2.0f, 0.0f, 3.0f}, {1.0f, 0.0f, 0.0f});
        mpGuest = mScene.spawnStandard("BlkGuest", {8.0f, 0.0f, 6.0f}, {1.0f, 0.0f, 0.0f});
        if (!mpHero || !mpGuest)
            return;
        // Must come before the trace line below, which reports whether the camera follows the
        // hero.
        Kiv::Solvane::setUpLocalPlayerActor(mpHero);
        // The hero's mesh, so its representation holds shader parameters,
        // and its animation set.
        for (const char* clip : {"idle", "attack", "taunt", "run", "sprint"})
            mClips.addClip(clip, 1.0f, 0.1f);
        // May be null. That does not make the world unready: step() then prints "none" for the
        // animation and the tint.
        mpRep = G::CActorRep::of(mpHero);
        G::ActorRep mesh{};
        mesh.mpMeshName = "blocks://Meshes/hero.mesh";
        mesh.mpSkeletonName = kSkeletonUrl;
        mesh.mpGraphName = "";
        mesh.mppSlots = heroSlots();
        if (mpRep)
            mpRep->init(&mesh);
        if (auto* visibility = G::findChild<G::CClientVisibility>(mpHero))
            G::CClientVisibility::setVisible(*visibility, 1);
        trace.line("the hero %s, representation %s%s, the camera follows %s",
                   G::findChild<G::CClientVisibility>(mpHero) ? "seen here" : "without a visibility component",
                   mpRep ? "made" : "missing", mpRep && mpRep->mpAnimSet ? " with its animation set" : "",
                   mpCamera->getFollowedActor() == mpHero ? "the hero" : "something else");
        mbReady = true;
    }
    // This body runs before the members are destroyed, so the sink, the local player and the
    // random source are all released while the scene and the arena still exist.
    ~ClientBlocksWorld()
    {
        G::PresentationLog::setSink(nullptr, nullptr);
        gpTrace = nullptr;
        G::ActorHelpers::clearLocalPlayers();
        Kiv::Base::setPresentationRandomSource(nullptr);
        G::ScratchArena::close(&mScope);
    }
    ClientBlocksWorld(const ClientBlocksWorld&) = delete;
    ClientBlocksWorld& operator=(const ClientBlocksWorld&) = delete;

    bool ready() const { return mbReady; }
    G::CActor* guest() const { return mpGuest; }

    // Kept apart from the constructor so that presentation lines caused by the set-up stay out of
    // the trace.
    void listen(ScenarioTrace& trace)
    {
        gpTrace = &trace;
        G::PresentationLog::setSink(&presentationLine, nullptr);
    }

    // The host's driver: the blocks of the frame.
    void drive(ScenarioTrace& trace, int frame)
    {
        switch (frame) {
        case 5:
            trace.line("frame %d: the hero's ability: attack at 2 divided by 4, recoil towards the guest, hide the "
                       "mesh (restore), override to 18 for 1 s following the hero, haptics",
                       frame);
            castAbility();
            break;
        // The second firing comes two frames, about 0.07 s, after the first, well inside the
        // shake's 0.3 s, so it meets effects that are still running.
        case 10:
        case 12:
            trace.line("frame %d: the one-shot buff list fires: taunt, shake 0.5 for 0.3 s, tint, haptics for "
                       "everyone, override to 35 following the bearer",
                       frame);
            // The first call of oneShot() also makes mpBuffContext. C++17 evaluates the object
            // expression before the arguments, so the pointer is set by the time it is read here.
            oneShot().fire(*mpBuffContext);
            break;
        case 20:
            trace.line("frame %d: the lasting buff list begins: zoom to 65, priority 1, kind 3; taunt, back to "
                       "idle at the end; run plays as sprint",
                       frame);
            // Begin, repeat and end use the same script and the same context, at frames 20, 30 and
            // 40, so the end takes back what this call applied.
            lasting().applyBlocks(*mpBuffContext);
            break;
        case 30:
            trace.line("frame %d: the lasting buff list repeats", frame);
            lasting().fire(*mpBuffContext);
            break;
        case 40:
            trace.line("frame %d: the lasting buff list ends", frame);
            lasting().removeBlocks(*mpBuffContext);
            break;
        case 50: {
            trace.line("frame %d: level logic over hero and guest: random shake 0.8 for 0.4 s at 15, always, "
                       "haptic 0x1a7",
                       frame);
            // Index 0 holds the strength, 2 the duration and 3 the rate, as the trace line above
            // lists them. The 0.4 s are 12 frames, so the shake is still on when the camera is
            // rotated at frame 55.
            G::LevelShakeCameraParams shake;
            shake.mValues[0] = 0.8f;
            shake.mValues[2] = 0.4f;
            shake.mValues[3] = 15.0f;
            shake.mPresetTier = 0x1a7;
            shake.mFlag = 1;
            runLevel(G::LB_ShakeCamera::kHash, "LB_ShakeCamera", &shake, {mpHero, mpGuest});
            break;
        }
        case 55: {
            trace.line("frame %d: level logic over the guest: rotate by 30 degrees", frame);
            G::RotateCameraParams rotate;
            rotate.mAngle = 30.0f;
            runLevel(G::LB_RotateCamera::kHash, "LB_RotateCamera", &rotate, {mpGuest});
            break;
        }
        case 60: {
            // In these parameters mSecond is the priority and mThird the kind. The duration of 0.5
            // s is 15 frames, so the zoom is still running when the follow block comes at frame
            // 70.
            trace.line("frame %d: level logic over hero and guest: zoom to 22 for 0.5 s, priority 5, kind 1", frame);
            G::LevelZoomCameraParams zoom;
            zoom.mZoom = 22.0f;
            zoom.mSecond = 5;
            zoom.mThird = 1;
            zoom.mDuration = 0.5f;
            runLevel(G::LB_ZoomCamera::kHash, "LB_ZoomCamera", &zoom, {mpHero, mpGuest});
            break;
        }
        case 70: {
            trace.line("frame %d: level logic over the guest: follow the first selected actor", frame);
            G::CameraFollowParams follow;
            follow.mMode = 0;
            runLevel(G::LB_CameraFollowActor::kHash, "LB_CameraFollowActor", &follow, {mpGuest});
            break;
        }
        case 75: {
            trace.line("frame %d: level logic: follow the local player, instant", frame);
            G::CameraFollowParams follow;
            follow.mbInstant = 1;
            // The selection is empty on purpose: the block has to find the local player without a
            // selected actor.
            runLevel(G::LB_CameraFollowActor::kHash, "LB_CameraFollowActor", &follow, {});
            break;
        }
        case 80: {
            trace.line("frame %d: level logic over the guest: animate, priority 3, kind 1, the second keyframe "
                       "marked",
                       frame);
            G::AnimateCameraParams animate;
            animate.mpKeyframes = animation();
            animate.mKeyframeCount = 2;
            animate.mFirst = 3;
            animate.mSecond = 1;
            runLevel(G::LB_AnimateCamera::kHash, "LB_AnimateCamera", &animate, {mpGuest});
            break;
        }
        default:
            break;
        }
        // Runs on every frame, also on those without a case, so that queued actions are carried
        // out before step() reads the camera.
        G::ActionQueue::flush();
    }

    void step(ScenarioTrace& trace, int frame)
    {
        // The clock moves first, then the update and the late update. Everything below only reads,
        // so a line shows the state after the whole frame.
        mScene.advance(kDelta);
        G::updateWorld();
        G::lateUpdateWorld();
        std::string overrides;
        // At most eight overrides are asked for, and the array starts out null.
        G::Component* found[8] = {};
        const uint32_t count = mpCamera->findChildrenOfType(found, 8, G::CCameraOverride::sTypeIndex);
        for (uint32_t i = 0; i < count; ++i) {
            const auto* held = G::componentAs<G::CCameraOverride>(found[i]);
            const float* distance = held ? held->getDistance() : nullptr;
            char text[96];
            // The one override that the camera currently resolves to is marked as playing; the
            // others are only held. Distances are rounded to whole numbers, so 17.6 prints as 18.
            std::snprintf(text, sizeof text, " [priority %d%s distance %s]", held ? int(held->mPriority) : 0,
                          held == mpCamera->mOverride.resolve() ? " playing" : "",
                          distance ? std::to_string(int(std::lround(*distance))).c_str() : "unset");
            overrides += text;
        }
        const G::RandomShake2D& shake = mpCamera->mRandomShake;
        // The length of the first offset, so an offset of (0.3, 0.4) prints as 0.500. It varies
        // from frame to frame and is not the strength that was asked for.
        const float shakeAmplitude = std::sqrt(shake.mOffsets[0].x * shake.mOffsets[0].x +
                                               shake.mOffsets[0].y * shake.mOffsets[0].y);
        const G::CActor* followed = mpCamera->getFollowedActor();
        std::string animation = "none";
        if (const G::CAnimSet* set = mpRep ? mpRep->mpAnimSet : nullptr) {
            // The slot may lie outside the list or have no current clip; both cases print as
            // "none".
            const uint32_t slot = set->currentSlot();
            char text[64];
            if (slot < std::size(kSlots) && set->mpCurrent)
                std::snprintf(text, sizeof text, "%s x%.3f", kSlots[slot], double(set->mpCurrent->mSpeed));
            else
                std::snprintf(text, sizeof text, "none");
            animation = text;
            // Only the first alias entry is looked at. The fixed text holds because lasting() adds
            // the one alias in this scenario.
            if (set->mAliases[0].mbActive)
                animation += " alias run>sprint";
        }
        float tint[3] = {};
        // Counts as tinted only when all three components come back, so a partly set colour is
        // never printed.
        const bool tinted = mpRep && mpRep->getShaderParam("u_tint_color", 3, tint) == 3;
        trace.line("frame %d: hero %s %s tint %s | focus %s angles (%.3f, %.3f) distance %.3f overrides %u%s follows %s "
                   "shake %s %.3f recoil %s %.3f",
                   frame, animation.c_str(), mpRep && mpRep->isHidden() ? "hidden" : "shown",
                   tinted ? vec({tint[0], tint[1], tint[2]}).c_str() : "none", vec(mpCamera->getFocusPoint()).c_str(),
                   double(mpCamera->getAngles().x), double(mpCamera->getAngles().y), double(mpCamera->getDistance()),
                   unsigned(count), overrides.c_str(), followed == mpHero ? "hero" : followed == mpGuest ? "guest" : "none",
                   shake.mbActive ? "on" : "off", double(shakeAmplitude), mpCamera->mRecoil.mbActive ? "on" : "off",
                   double(mpCamera->mRecoil.mAmplitude));
    }

private:
    void castAbility()
    {
        mpAbility = G::componentAs<G::CAbility>(G::createComponent(mpHero, G::CAbility::sTypeIndex));
        if (!mpAbility)
            return;
        // Set before the activation below, because the recoil is aimed at this point.
        mpAbility->setTargetPosition(mpGuest->getPosition());
        G::ShakeCameraParams recoil;
        recoil.mShakeKind = G::LevelShakeCameraParams::kRecoilMode;
        recoil.mValues[0] = 0.6f;
        recoil.mValues[1] = 0.7f;
        recoil.mValues[2] = 0.4f;
        G::HideMeshParams hide;
        hide.mFirst = 0;
        hide.mSecond = 1;
        G::OverrideCameraParams camera;
        camera.setValue(18.0f);
        camera.setExtraValue(1.0f);
        camera.setOption1(4);
        camera.setFlag0();
        G::HapticsParams haptics;
        haptics.mPattern = 2;
        // Animations are named by the FNV-1a hash of the slot name, cast to a signed integer, so
        // the text must match the entry in kSlots exactly.
        G::PlayAnimationParams attack(G::makeIntValue(int32_t(Kiv::Base::hashFnv1a("attack"))));
        attack.setSpeed(G::makeFloatValue(2.0f));
        // The callback supplies the divisor: the speed of 2 divided by 4 asks for 0.5.
        attack.mpSpeedCallback = &quarterSpeed;
        attack.setFlag0();
        mpAbility->mTimeline.append(G::createTimelineElement(G::AB_PlayAnimation::kHash, &attack));
        mpAbility->mTimeline.append(G::createTimelineElement(G::AB_ShakeCamera::kHash, &recoil));
        mpAbility->mTimeline.append(G::createTimelineElement(G::AB_HideMesh::kHash, &hide));
        mpAbility->mTimeline.append(G::createTimelineElement(G::AB_OverrideCamera::kHash, &camera));
        mpAbility->mTimeline.append(G::createTimelineElement(G::AB_Haptics::kHash, &haptics));
        // The state change and the activation come last, once all five elements are in the
        // timeline.
        mpAbility->changeState(G::CAbility::kStateReady);
        mpAbility->activate(0);
    }

    // Builds the script on the first call and returns the same one afterwards. Frames 10 and 12
    // thus fire the same blocks, which is what tests that the camera override stays a single one.
    G::BuffScript& oneShot()
    {
        if (!mpOneShot) {
            // Placed in the scratch arena and never deleted; its memory goes with the arena. The
            // context belongs to the hero and serves both buff scripts.
            mpBuffContext = new (G::ScratchArena::allocate(&mScope, sizeof(G::EvalContext), 8)) G::EvalContext();
            mpBuffContext->init(mpHero);
            mpOneShot = G::BuffScript::create(mpHero);
            G::ShakeCameraParams shake;
            shake.mMode = 2;
            shake.mValues[0] = 0.5f;
            shake.mValues[2] = 0.3f;
            shake.mValues[3] = 20.0f;
            shake.mFlag = 1;
            G::ShaderParamParams tint;
            tint.mpName = "u_tint_color";
            tint.mValueCount = 3;
            const float values[3] = {0.25f, 0.5f, 0.75f};
            std::memcpy(tint.mValues, values, sizeof(values));
            tint.mElementIndex = G::makeIntValue(255);
            tint.setApplyToAll();
            G::HapticsParams haptics;
            haptics.mPattern = 1;
            haptics.mTargets = 2;
            G::OverrideCameraParams camera;
            camera.setValue(35.0f);
            // Option 0 follows the bearer of the buff, whereas castAbility() passes 4 to follow
            // the hero.
            camera.setOption1(0);
            camera.mFlags = 2;
            G::PlayAnimationParams taunt(G::makeIntValue(int32_t(Kiv::Base::hashFnv1a("taunt"))));
            mpOneShot->addBlocks(G::createBuildingBlocks(G::BB_PlayAnimation::kHash, &taunt));
            mpOneShot->addBlocks(G::createBuildingBlocks(G::BB_ShakeCamera::kHash, &shake));
            mpOneShot->addBlocks(G::createBuildingBlocks(G::BB_SetShaderParam::kHash, &tint));
            mpOneShot->addBlocks(G::createBuildingBlocks(G::BB_Haptics::kHash, &haptics));
            mpOneShot->addBlocks(G::createBuildingBlocks(G::BB_OverrideCamera::kHash, &camera));
        }
        return *mpOneShot;
    }

    G::BuffScript& lasting()
    {
        if (!mpLasting) {
            // Called only for its side effect: it makes the shared buff context if no one-shot
            // list has been fired yet.
            oneShot();
            mpLasting = G::BuffScript::create(mpHero);
            G::ZoomCameraParams zoom(65.0f);
            zoom.mSecond = 1;
            zoom.mThird = 3;
            zoom.mFourth = 1;
            mpLasting->addBlocks(G::createBuildingBlocks(G::BB_ZoomCamera::kHash, &zoom));
            G::PlayAnimationParams taunt(G::makeIntValue(int32_t(Kiv::Base::hashFnv1a("taunt"))));
            mpLasting->addBlocks(G::createBuildingBlocks(G::IdleReturnAnimationBlock::kHash, &taunt));
            G::AnimationAliasParams sprint{"run", "sprint"};
            mpLasting->addBlocks(G::createBuildingBlocks(G::BB_OverrideAnimation::kHash, &sprint));
            // Held while active: its fire repeats the blocks.
            mpLasting->mbLasting = true;
        }
        return *mpLasting;
    }

    // Makes one block from the registry and runs it at once; an unknown key gives null and nothing
    // happens. The record belongs to the caller, whose scope outlives this call.
    void runLevel(uint32_t key, const char* name, void* record, std::initializer_list<G::CActor*> selection)
    {
        G::LevelLogicBlock* block = G::LevelLogicBlockRegistry::create(key, name, record);
        if (!block)
            return;
        // A new context for each call, so no selection carries over. The order of the actors
        // counts, since the follow and animate blocks take the first one.
        G::LevelLogicRunContext run;
        for (G::CActor* actor : selection)
            run.mSelection.append(actor);
        block->execute(run);
    }

    // The blocks live in the arena until the world that runs them is gone.
    struct Arena {
        // Members are destroyed in reverse order, so mBlocks must stay above mScene. Declared
        // below it, the arena would be freed while the scene still used the blocks.
        ~Arena() { mArena.reset(false); }
        Kiv::Base::LinearArena mArena{&Kiv::Base::LinearArena::growHeap, 16384};
    } mBlocks;
    G::ScratchArena mScope{};
    AnimGraphFixture mClips{3};
    // Declared before mScene, so that a file system made here is destroyed only after the scene.
    HeroSkeleton mSkeleton;
    // These names must match the ones the constructor passes to spawnStandard().
    ActorScene mScene{{bodilessActor("BlkHero"), bodilessActor("BlkGuest")}, SceneRole{}};
    // The pointers from here to mpBuffContext own nothing; no code in this class deletes what they
    // point to.
    G::CCamera* mpCamera = nullptr;
    G::CActor* mpHero = nullptr;
    G::CActor* mpGuest = nullptr;
    G::CActorRep* mpRep = nullptr;
    G::CAbility* mpAbility = nullptr;
    G::BuffScript* mpOneShot = nullptr;
    G::BuffScript* mpLasting = nullptr;
    G::EvalContext* mpBuffContext = nullptr;
    bool mbReady = false;
};

} // namespace

void runClientBlocks(ScenarioTrace& trace)
{
    {
        // The inner scope ends the connection first and then the world, so the packet handlers are
        // unregistered only when neither is left.
        ClientBlocksWorld world(trace);
        if (!world.ready()) {
            trace.line("world not ready");
            return;
        }
        RecordingConnection peer;
        peer.recordFramesOf(trace, "client-blocks");
        peer.addGuestPeer(trace, G::getWorldId(world.guest()));
        peer.setObserver([&trace](const RecordingConnection&, const SentPacket& packet) {
            // Type 107 is the camera animation, whose bytes depend on the zlib build, so it gets
            // its own output. The length is checked before the two type bytes are read.
            if (packet.bytes.size() >= 2 && Kiv::Base::readU16(packet.bytes.data()) == 107) {
                traceAnimate(trace, packet.bytes);
                return;
            }
            const char* name = enginePacketName(packet.bytes);
            trace.line("  sent %s: %s", name ? name : packet.name.c_str(), hexSpaced(packet.bytes).c_str());
        });
        world.listen(trace);
        for (int frame = 1; frame <= kFrames; ++frame) {
            // The blocks run before the step, so their effect already shows in the line of the
            // same frame.
            world.drive(trace, frame);
            world.step(trace, frame);
        }
        trace.line("the peer received %zu packets", peer.count());
        // The guest's peer entry is removed and the network stopped while the guest actor still
        // exists.
        G::PeerInfoManager::removeAll();
        G::networkStop();
    }
    G::PacketRouter::instance().unregisterAll();
}

void replayClientBlocks(ScenarioTrace& trace, const std::string& frames)
{
    {
        ClientBlocksWorld world(trace);
        // The world is built first, exactly as on the host, and takes the client role only
        // afterwards.
        becomeReplayClient();
        if (!world.ready()) {
            trace.line("world not ready");
            return;
        }
        world.listen(trace);
        RecordingConnection own;
        own.takeStateAtClose(trace);
        // The animation frame's size follows the zlib build: the receive
        // lines stay out of the trace.
        ScenarioTrace received;
        // The position in the recorded bytes. Each receiveOne() returns where the next packet
        // starts, so the packets are read strictly in the order they were sent.
        size_t offset = 0;
        size_t next = 0;
        for (int frame = 1; frame <= kFrames; ++frame) {
            if (next < std::size(kSentFrames) && kSentFrames[next].mFrame == frame) {
                trace.line("frame %d: %d of the host's packets arrive", frame, kSentFrames[next].mPackets);
                for (int i = 0; i < kSentFrames[next].mPackets; ++i)
                    offset = own.receiveOne(received, frames, offset, "camera");
                ++next;
            }
            // There is no drive() here, so the camera moves only by what arrives. The ability and
            // the buff lists of frames 5 to 40 send no packets, and their effects on the hero do
            // not show in this trace.
            world.step(trace, frame);
        }
        // Bytes left over mean that the host sent more than kSentFrames lists; the line makes that
        // visible in the trace.
        if (offset < frames.size())
            trace.line("%zu recorded bytes were not received", frames.size() - offset);
        trace.line("received %zu frames; own connection received %zu packets", received.lines().size(),
                   own.count());
    }
    G::PacketRouter::instance().unregisterAll();
    // The role is global, so it is dropped here for whatever runs next in the process.
    G::setClient(false);
}

} // namespace Kiv::Testing
