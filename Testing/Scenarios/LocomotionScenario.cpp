// Locomotion animation on a host with one remote peer ("locomotion"): a
// runner on a floor mesh carries a representation with a mesh, an animation
// set filled as actor definitions fill it (idle with two variants, run_start
// chaining into the looping run, run_stop chaining back into idle, taunt)
// and the locomotion controller. On the fake clock, with a fixed draw
// sequence, it stands, is sent across the floor by a move request, stopped
// by a stop request, and taunts. Every frame of 0.1 s prints the set's slot
// and each listed instance's clip, weight and time. The replay feeds the
// recorded movement frames to a client world with the same runner at the
// same frames: it prints the same frame lines and sends nothing.
#include "KivBase/Components/ComponentPool.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivBase/World/WorldFrame.h"
#include "KivGameplay/Client/Presentation/CActorRep.h"
#include "KivGameplay/Client/Presentation/CAnimController.h"
#include "KivGameplay/Client/Presentation/CAnimSet.h"
#include "KivGameplay/Client/Presentation/CMesh.h"
#include "KivGameplay/Common/Actions/ActionQueue.h"
#include "KivGameplay/Common/Actions/ActionStopAt.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/Networking/PacketRouter.h"
#include "KivGameplay/Common/Session/ActorHelpers.h"
#include "KivGameplay/Common/Session/MoveRequests.h"
#include "KivGameplay/Common/World/NavigationManager.h"
#include "KivGameplay/Common/World/WorldRoles.h"
#include "Testing/AnimGraphFixture.h"
#include "Testing/Scenarios/ActorScene.h"
#include "Testing/Scenarios/MovableActor.h"
#include "Testing/Scenarios/RecordingConnection.h"
#include "Testing/Scenarios/ScenarioTrace.h"
#include "Testing/TimeHooks.h"

#include <cstdio>
#include <string>
#include <vector>

namespace Kiv::Testing {

namespace {

using namespace Kiv::Gameplay;
using Kiv::Base::hashFnv1a;
using Kiv::Math::Vector3;

constexpr float kDelta = 0.1f;
constexpr int kFrames = 64;
constexpr int kMoveFrame = 8;
constexpr int kStopFrame = 18;
constexpr int kTauntFrame = 34;
constexpr Vector3 kStart{-4.0f, 0.0f, 0.0f};
constexpr Vector3 kGoal{6.0f, 0.0f, 0.0f};

// Speed 3: the move would take a little over 3 s; the stop comes first.
const NavAgentDefinition kAgent{kFloorMesh, {3.0f, 5.0f, 0.0f, 0.0f}, {0, 1, 0}, {}};

struct Clip {
    const char* name;
    float duration;
};
const Clip kClips[] = {{"hero_idle", 1.2f},     {"hero_idle_look", 1.0f}, {"hero_idle_shrug", 1.4f},
                       {"hero_run_start", 0.4f}, {"hero_run", 0.6f},       {"hero_run_stop", 0.5f},
                       {"hero_taunt", 1.3f}};

// The slots and rules as the representation fills them: restart set,
// weight 1 for every primary.
void fillSet(CAnimSet* set)
{
    set->addSlot("idle", "hero_idle", true, 1.0f, 0.2f, 1.0f);
    set->addVariant("idle", "hero_idle_look", 1.0f, 0.2f, 0.5f);
    set->addVariant("idle", "hero_idle_shrug", 1.0f, 0.3f, 0.5f);
    set->addSlot("run_start", "hero_run_start", true, 1.0f, 0.1f, 1.0f);
    set->addSlot("run", "hero_run", true, 1.0f, 0.1f, 1.0f);
    set->addSlot("run_stop", "hero_run_stop", true, 1.0f, 0.1f, 1.0f);
    set->addSlot("taunt", "hero_taunt", true, 1.0f, 0.2f, 1.0f);
    set->addChainRule("idle_to_run", hashFnv1a("run"), -0.1f, 0.1f);
    set->addChainRule("run_to_idle", hashFnv1a("idle"), -0.1f, 0.2f);
}

const char* slotName(const CAnimSet* set)
{
    const uint32_t slot = set->currentSlot();
    if (slot >= CAnimSet::kSlotCount)
        return "none";
    const uint32_t hash = set->mSlots[slot].mNameHash;
    for (const char* name : {"idle", "run_start", "run", "run_stop", "taunt"})
        if (hashFnv1a(name) == hash)
            return name;
    return "?";
}

std::string instanceText(const char* role, const Kiv::Rasterizer::AnimClipInstance* instance)
{
    if (!instance)
        return "";
    char text[96];
    std::snprintf(text, sizeof text, " %s %08x w=%.3f t=%.3f", role, instance->mpResource->mNameHash,
                  double(instance->mWeight), double(instance->mTime));
    return text;
}

// The world of one side: the runner with its representation, mesh, set and
// controller, on the fixture's clips.
struct LocomotionWorld {
    explicit LocomotionWorld(ScenarioTrace& trace) : mClips(4)
    {
        for (const Clip& clip : kClips)
            mClips.addClip(clip.name, clip.duration, 0.2f);
        if (!mScene.loaded())
            return;
        mpRunner = mScene.spawnStandard("Runner", kStart, {1.0f, 0.0f, 0.0f});
        if (!mpRunner || !makeMovable(mpRunner, &kAgent))
            return;
        // Move requests are taken from an actor that accepts them.
        changeWorldFlags(mpRunner, 0x20000, true);
        trace.setName(mpRunner, "runner");
        Component* rep = createComponent(mpRunner, CActorRep::sTypeIndex);
        if (!rep || !createComponent(rep, CMesh::sTypeIndex))
            return;
        mpSet = componentAs<CAnimSet>(createComponent(rep, CAnimSet::sTypeIndex));
        if (!mpSet)
            return;
        mpSet->attach();
        fillSet(mpSet);
        mpController = componentAs<CAnimController>(createComponent(rep, CAnimController::sTypeIndex));
        if (mpController)
            mpController->attach();
    }
    ~LocomotionWorld()
    {
        if (mpRunner)
            freeComponent(mpRunner->type(), mpRunner);
        NavigationManager::destroy();
    }
    LocomotionWorld(const LocomotionWorld&) = delete;
    LocomotionWorld& operator=(const LocomotionWorld&) = delete;

    bool ready() const { return mpSet && mpSet->mpMesh && mpController; }

    // One world frame and its line.
    void frame(ScenarioTrace& trace, int number)
    {
        mScene.advance(kDelta);
        updateWorld();
        ActionQueue::flush();
        trace.line("frame %d: %s moving %d slot %s%s%s", number, trace.nameOf(mpRunner).c_str(),
                   ActorHelpers::isMoving(mpRunner) ? 1 : 0, slotName(mpSet),
                   instanceText("current", mpSet->mpCurrent).c_str(),
                   instanceText("fading", mpSet->mpFading).c_str());
    }
    void taunt(ScenarioTrace& trace)
    {
        trace.line("the runner taunts");
        mpSet->play(hashFnv1a("taunt"), 0, 0, 0, 1.0f);
    }

    ScopedTimebase mTimebase{1, 1, true};
    ScopedDrawSequence mDraws{{0x50000000, 0x10000000, 0x70000000, 0x30000000, 0x60000000}};
    AnimGraphFixture mClips;
    ActorScene mScene{{{"Runner", 0.5f, {}, {}, kFloorMesh}}, SceneRole{}};
    CActor* mpRunner = nullptr;
    CAnimSet* mpSet = nullptr;
    CAnimController* mpController = nullptr;
};

void traceClips(ScenarioTrace& trace)
{
    for (const Clip& clip : kClips)
        trace.line("clip %s %08x, %.1f s", clip.name, Kiv::Rasterizer::AnimationManager::hashClipName(clip.name),
                   double(clip.duration));
}

} // namespace

void runLocomotion(ScenarioTrace& trace)
{
    {
        LocomotionWorld world(trace);
        if (!world.ready()) {
            trace.line("world not ready");
            return;
        }
        RecordingConnection peer;
        peer.recordFramesOf(trace, "locomotion");
        peer.traceSentPackets(trace);
        trace.line("host world: the runner stands at (%.0f, %.0f)", double(kStart.x), double(kStart.z));
        traceClips(trace);
        for (int number = 0; number < kFrames; ++number) {
            if (number == kMoveFrame) {
                const bool taken = requestMoveToPoint(world.mpRunner, world.mpRunner->getPosition(), kGoal,
                                                      nextMoveSequence());
                trace.line("move order to (%.0f, %.0f): %s", double(kGoal.x), double(kGoal.z),
                           taken ? "taken" : "REFUSED");
            } else if (number == kStopFrame) {
                const Vector3 at = world.mpRunner->getPosition();
                const Vector3 ahead{at.x + 1.0f, at.y, at.z};
                trace.line("stop order at (%.1f, %.1f)", double(at.x), double(at.z));
                ActionStopAt(world.mpRunner, at, ahead, nextMoveSequence()).execute(false);
            } else if (number == kTauntFrame) {
                world.taunt(trace);
            }
            world.frame(trace, number);
        }
        trace.line("the peer received %zu packets", peer.count());
    }
    PacketRouter::instance().unregisterAll();
}

void replayLocomotion(ScenarioTrace& trace, const std::string& frames)
{
    {
        LocomotionWorld world(trace);
        becomeReplayClient();
        if (!world.ready()) {
            trace.line("world not ready");
            return;
        }
        RecordingConnection own;
        trace.line("client world: the runner stands at (%.0f, %.0f)", double(kStart.x), double(kStart.z));
        traceClips(trace);
        // The host sent one frame at the move and one at the stop: each is
        // received where the host made its request.
        size_t offset = 0;
        auto receiveNext = [&](const char* what) { offset = own.receiveOne(trace, frames, offset, what); };
        for (int number = 0; number < kFrames; ++number) {
            if (number == kMoveFrame)
                receiveNext("move");
            else if (number == kStopFrame)
                receiveNext("stop");
            else if (number == kTauntFrame)
                world.taunt(trace);
            world.frame(trace, number);
        }
        if (offset < frames.size())
            trace.line("%zu recorded bytes were not received", frames.size() - offset);
        trace.line("own connection received %zu packets", own.count());
    }
    PacketRouter::instance().unregisterAll();
    setClient(false);
}

} // namespace Kiv::Testing
