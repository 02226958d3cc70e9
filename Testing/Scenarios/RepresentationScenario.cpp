// Actor representations on a host with one remote peer ("representation"):
// two actors whose representations are initialised from one definition (a
// mesh, a skeleton, a locator, the fixed state unset, a sound bank); the
// second is attached to the tip bone of the first. On the fake clock with a
// fixed draw sequence a set-team packet makes the
// second friendly and the first hostile, the first gets a uniform colour, a
// flash and then a forced one, the second shakes, and the first is hidden
// by MsgSetHidden (1), stays hidden after MsgSetHidden (0) and is shown by
// MsgSetVisible (1); the attached one follows its visibility. Every frame of
// 0.1 s prints each mesh's translation and scale, the hidden flags and the
// six shader parameters. The replay feeds the team and colour frames to a
// client world at the same frames: it prints the same frame lines and
// sends nothing.
#include "KivBase/Components/ComponentPool.h"
#include "KivBase/World/WorldFrame.h"
#include "KivGameplay/Client/ClientMessages.h"
#include "KivGameplay/Client/Presentation/CActorRep.h"
#include "KivGameplay/Client/Presentation/CAnimSet.h"
#include "KivGameplay/Client/Presentation/CMesh.h"
#include "KivGameplay/Common/Actions/ActionQueue.h"
#include "KivGameplay/Common/Actions/ActionSetTeam.h"
#include "KivGameplay/Common/Actions/ActionSetUniformColor.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/Components/ComponentMessages.h"
#include "KivGameplay/Common/Networking/PacketRouter.h"
#include "KivGameplay/Common/Session/ActorHelpers.h"
#include "KivGameplay/Common/World/WorldRoles.h"
#include "KivRasterizer/Animation/AnimSkeleton.h"
#include "KivSound/SoundLayer.h"
#include "KivVFS/FileSystem.h"
#include "KivVFS/UrlText.h"
#include "Testing/AnimGraphFixture.h"
#include "Testing/MemoryFileDevice.h"
#include "Testing/Scenarios/ActorScene.h"
#include "Testing/Scenarios/RecordingConnection.h"
#include "Testing/Scenarios/ScenarioTrace.h"
#include "Testing/SkeletonWriter.h"
#include "Testing/TimeHooks.h"

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace Kiv::Testing {

namespace {

using namespace Kiv::Gameplay;
using Kiv::Math::Vector3;

// Seconds per frame, so the 36 frames cover 3.6 s. The event frames below depend on it: the first
// flash starts at frame 9 and lasts 1 s, that is ten frames, so the attempts at frames 11 and 13
// both arrive while it is still running. The shake from frame 16 lasts 0.6 s, six frames, and is
// over before the leader is hidden at frame 24. A different step would break this spacing.
constexpr float kDelta = 0.1f;
constexpr int kFrames = 36;
// The three packet frames must keep this order. The replay reads the recording front to back and
// takes the next frame at each of these numbers, whatever that frame holds.
constexpr int kFollowerTeamFrame = 3;
constexpr int kLeaderTeamFrame = 5;
constexpr int kColourFrame = 7;
constexpr int kFlashFrame = 9;
constexpr int kSecondFlashFrame = 11;
constexpr int kForcedFlashFrame = 13;
constexpr int kShakeFrame = 16;
constexpr int kHideFrame = 24;
constexpr int kUnhideFrame = 27;
constexpr int kShowFrame = 30;
// The scheme must equal the name given to the MemoryFileDevice, and the definition and the file
// setup must use this same URL, or the skeleton would not be found.
constexpr const char* kSkeletonUrl = "repscene://Rigs/arm.skel";

const ActorRepLocator kHand{3, 0, {0.0f, 0.0f, 0.0f}, 0, {}};
// The list ends with a null entry, since no count goes into the definition beside it. The locator
// and the list are constants at namespace scope, so the pointers stay good for the whole run.
const ActorRepLocator* const kLocators[] = {&kHand, nullptr};

// The braces zero every field first, so whatever is not named here is zero or null. The state is
// set to -1 on purpose: that is the unset value, whereas the zero from the braces would count as a
// state.
ActorRep definition()
{
    ActorRep rep{};
    rep.mpMeshName = "repscene://Meshes/figure.mesh";
    rep.mpSkeletonName = kSkeletonUrl;
    rep.mppLocators = kLocators;
    rep.mpGraphName = "";
    rep.mbCastsShadows = 1;
    rep.mState = -1.0f;
    rep.mpSoundBankName = "Actor_Figure";
    return rep;
}

// Host and replay build this same world and drive it through local() and frame(), which is why
// their frame lines can match. The constructor has no way to report failure: it returns at the
// first thing that is missing and leaves the later pointers null, so a caller must ask ready()
// before using the world.
struct RepresentationWorld {
    explicit RepresentationWorld(ScenarioTrace& trace)
    {
        if (!mScene.loaded())
            return;
        // A file system that already stands is used as it is. The flag remembers that this world
        // made its own, so the destructor does not take down one that belongs to somebody else.
        if (!Kiv::VFS::getFileSystem()) {
            Kiv::VFS::createFileSystem(false);
            mbMadeFileSystem = true;
        }
        auto* device = new MemoryFileDevice("repscene");
        if (!Kiv::VFS::getFileSystem()->addDevice(device))
            return;
        Kiv::Base::String hashed;
        if (!Kiv::VFS::hashedPath(kSkeletonUrl, hashed))
            return;
        const std::string path = hashed.c_str();
        // The chain has two bones, the second one unit along y from the first, so the tip where
        // the follower hangs is apart from the leader's root.
        device->putFile(path.substr(path.find("://") + 3), skeletonFile(skeletonChain({{0, 0, 0}, {0, 1, 0}})));
        // Recording starts empty and before the representations exist, so the sound calls of their
        // initialisation are captured. It stays on past the end of the constructor, because
        // traceUnloads needs the calls made while the world is torn down.
        Kiv::Sound::setCallRecording(true);
        Kiv::Sound::clearCallRecord();
        // The figure's bank is a name, not a file URL: the sound system's
        // file access cannot resolve it (the layer keeps the bank's
        // reference all the same).
        trace.expectError("Could not resolve VFS path. VFS: 'Actor_Figure'");
        // The local team is 1. That is what makes the follower friendly when it joins team 1 and
        // the leader hostile when it joins team 2.
        ActorHelpers::setLocalPlayerTeam(0, 1);
        mpLeader = mScene.spawnStandard("Figure", {2.0f, 0.0f, 1.0f}, {1.0f, 0.0f, 0.0f});
        mpFollower = mScene.spawnStandard("Figure", {3.0f, 0.0f, 0.0f}, {1.0f, 0.0f, 0.0f});
        if (!mpLeader || !mpFollower)
            return;
        trace.setName(mpLeader, "leader");
        trace.setName(mpFollower, "follower");
        mpLeaderRep = representationOf(mpLeader);
        mpFollowerRep = representationOf(mpFollower);
        // The attachment below reads the bone hashes through the anim set, so both it and its
        // skeleton must be there.
        if (!mpLeaderRep || !mpFollowerRep || !mpLeaderRep->mpAnimSet || !mpLeaderRep->mpAnimSet->mpSkeleton)
            return;
        const Kiv::Rasterizer::AnimSkeleton* skeleton = mpLeaderRep->mpAnimSet->mpSkeleton;
        // The bone is named by its hash, not by its index. With the two bones written above, the
        // last index is 2 - 1 = 1, the tip.
        mpFollowerRep->attachTo(mpLeaderRep, skeleton->mpNameHashes[skeleton->mBoneCount - 1]);
        mpFollowerRep->setScale(0.5f);
        mpLeaderRep->setHeightOffset(0.25f);
        for (const std::string& line : Kiv::Sound::callRecord())
            trace.line("sound %s", line.c_str());
    }
    ~RepresentationWorld()
    {
        // The follower goes first, so the attached representation is freed before the one it hangs
        // from. Either pointer can be null when the constructor gave up early.
        for (CActor* actor : {mpFollower, mpLeader})
            if (actor)
                freeComponent(actor->type(), actor);
        ActorHelpers::clearLocalPlayers();
        if (mbMadeFileSystem)
            Kiv::VFS::destroyFileSystem();
    }
    RepresentationWorld(const RepresentationWorld&) = delete;
    RepresentationWorld& operator=(const RepresentationWorld&) = delete;

    // The start-up's representation, initialised from the definition.
    CActorRep* representationOf(CActor* actor)
    {
        // An actor that already has a representation keeps it, and one is created just when there
        // is none. Either way init gets the address of mDefinition, a member that is still alive
        // while the destructor body frees the actors.
        CActorRep* rep = CActorRep::of(actor);
        if (!rep)
            rep = componentAs<CActorRep>(createComponent(actor, CActorRep::sTypeIndex));
        if (rep)
            rep->init(&mDefinition);
        return rep;
    }

    // The meshes are asked for as well as the representations, because repText dereferences
    // getMesh() without a check.
    bool ready() const { return mpLeaderRep && mpFollowerRep && mpLeaderRep->getMesh() && mpFollowerRep->getMesh(); }

    // What happens at the frame on both sides (the packets aside).
    void local(ScenarioTrace& trace, int number)
    {
        // Both runs call this after the frame's packet, if any, and before frame(), so a change
        // made here already shows in the lines of the same number.
        switch (number) {
        case kFlashFrame:
            trace.line("the leader flashes red to blue over 1 s");
            mpLeaderRep->startFlash(1, false, 1.0f, 1.0f, 0.0f, {255.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 255.0f});
            break;
        case kSecondFlashFrame:
            trace.line("a second flash, not forced: ignored");
            // It comes 0.2 s into a flash of 1 s. Its green colour and different numbers would
            // stand out in the frame line if it were taken by mistake.
            mpLeaderRep->startFlash(2, false, 0.5f, 0.5f, 0.5f, {0.0f, 255.0f, 0.0f}, {0.0f, 255.0f, 0.0f});
            break;
        case kForcedFlashFrame:
            trace.line("a forced flash, white over 0.5 s");
            // The true is what lets this one replace the running flash, of which 0.4 s have
            // passed.
            mpLeaderRep->startFlash(3, true, 0.5f, 0.8f, 0.2f, {255.0f, 255.0f, 255.0f}, {255.0f, 255.0f, 255.0f});
            break;
        case kShakeFrame:
            trace.line("the follower shakes: amplitude 0.2, 0.6 s, 10 per second");
            mpFollowerRep->shake(0.2f, 0.6f, 10.0f);
            break;
        case kHideFrame:
            trace.line("MsgSetHidden (1) to the leader");
            sendMessage(mpLeaderRep, MsgSetHidden, 1);
            break;
        case kUnhideFrame:
            trace.line("MsgSetHidden (0) to the leader");
            // This takes back the hide request of frame 24, yet the leader stays hidden for three
            // more frames, until MsgSetVisible arrives at frame 30.
            sendMessage(mpLeaderRep, MsgSetHidden, 0);
            break;
        case kShowFrame:
            trace.line("MsgSetVisible (1) to the leader");
            sendMessage(mpLeaderRep, MsgSetVisible, 1);
            break;
        default:
            break;
        }
    }

    std::string repText(const CActorRep* rep) const
    {
        // Elements 12 to 14 of the matrix are the translation. The scale is the length of the
        // first three elements, which a rotation does not change: both (0.5, 0, 0) and (0, 0.5, 0)
        // give 0.5.
        const float* m = rep->getMesh()->getWorldTransform();
        // All start at zero, so a parameter that getShaderParam does not write prints as 0 and not
        // as leftover memory.
        float tint[3] = {}, state = 0.0f, palette = 0.0f, flash = 0.0f, start[3] = {}, end[3] = {};
        rep->getShaderParam("u_tint_color", 3, tint);
        rep->getShaderParam("u_state", 1, &state);
        rep->getShaderParam("u_colorpalette", 1, &palette);
        rep->getShaderParam("u_flash_value", 1, &flash);
        rep->getShaderParam("u_flash_color_start", 3, start);
        rep->getShaderParam("u_flash_color_end", 3, end);
        char text[400];
        std::snprintf(text, sizeof text,
                      "at (%.3f, %.3f, %.3f) scale %.3f hidden %d/%d tint (%.0f, %.0f, %.0f) state %.1f palette %.1f "
                      "flash %.3f (%.0f, %.0f, %.0f) -> (%.0f, %.0f, %.0f)",
                      double(m[12]), double(m[13]), double(m[14]),
                      std::sqrt(double(m[0]) * m[0] + double(m[1]) * m[1] + double(m[2]) * m[2]), int(rep->mbHidden),
                      int(rep->mbHiddenOverride), double(tint[0]), double(tint[1]), double(tint[2]), double(state),
                      double(palette), double(flash), double(start[0]), double(start[1]), double(start[2]),
                      double(end[0]), double(end[1]), double(end[2]));
        return text;
    }

    // One world frame: the phases, the late phase that places the meshes,
    // and the frame's lines.
    void frame(ScenarioTrace& trace, int number)
    {
        mScene.advance(kDelta);
        updateWorld();
        // Flushed between the two phases, so that actions queued during the update are carried out
        // in this frame, before the late phase places the meshes that the lines below read.
        ActionQueue::flush();
        lateUpdateWorld();
        trace.line("frame %d: leader %s", number, repText(mpLeaderRep).c_str());
        trace.line("frame %d: follower %s", number, repText(mpFollowerRep).c_str());
    }

    // Members are built in this order and destroyed in reverse. The fake clock and the fixed draws
    // therefore stand before the scene is built and until after it is gone; declared below it,
    // they would miss its setup.
    ScopedTimebase mTimebase{1, 1, true};
    ScopedDrawSequence mDraws{{0x50000000, 0x10000000, 0x70000000, 0x30000000, 0x60000000}};
    ActorScene mScene{{{"Figure", 0.5f, {}, {}, {}}}, SceneRole{}};
    ActorRep mDefinition = definition();
    bool mbMadeFileSystem = false;
    CActor* mpLeader = nullptr;
    CActor* mpFollower = nullptr;
    CActorRep* mpLeaderRep = nullptr;
    CActorRep* mpFollowerRep = nullptr;
};

// The banks given back when the representations went, then the record ends.
void traceUnloads(ScenarioTrace& trace)
{
    // Call this after the world is destroyed, since the unload calls come from its teardown, and
    // before recording is switched off. The filter keeps lines that begin with "unloadBank"; the
    // constructor has already traced those from the setup.
    for (const std::string& line : Kiv::Sound::callRecord())
        if (line.rfind("unloadBank", 0) == 0)
            trace.line("sound %s", line.c_str());
    Kiv::Sound::setCallRecording(false);
    Kiv::Sound::clearCallRecord();
}

} // namespace

void runRepresentation(ScenarioTrace& trace)
{
    {
        // The inner block ends the world's life before traceUnloads runs. The connection is
        // declared after the world and so closes first, while the actors still exist for any state
        // taken at its close.
        RepresentationWorld world(trace);
        if (!world.ready()) {
            trace.line("world not ready");
            return;
        }
        RecordingConnection peer;
        // Set up before the first action, because the frame file receives frames from this call on
        // and the replay needs them from the first.
        peer.recordFramesOf(trace, "representation");
        peer.traceSentPackets(trace);
        trace.line("host world: the follower hangs from the leader's last bone");
        for (int number = 0; number < kFrames; ++number) {
            if (number == kFollowerTeamFrame) {
                trace.line("the follower joins team 1 (the local team)");
                ActionSetTeam(world.mpFollower, 1).execute(false);
            } else if (number == kLeaderTeamFrame) {
                trace.line("the leader joins team 2");
                ActionSetTeam(world.mpLeader, 2).execute(false);
            } else if (number == kColourFrame) {
                trace.line("the leader takes the uniform colour (10, 200, 30)");
                ActionSetUniformColor(world.mpLeader, 10.0f, 200.0f, 30.0f).execute(false);
            }
            world.local(trace, number);
            world.frame(trace, number);
        }
        trace.line("the peer received %zu packets", peer.count());
    }
    traceUnloads(trace);
    PacketRouter::instance().unregisterAll();
}

void replayRepresentation(ScenarioTrace& trace, const std::string& frames)
{
    {
        RepresentationWorld world(trace);
        // The role changes after the world is built, so the construction runs the same way as on
        // the host.
        becomeReplayClient();
        if (!world.ready()) {
            trace.line("world not ready");
            return;
        }
        RecordingConnection own;
        trace.line("client world: the follower hangs from the leader's last bone");
        size_t offset = 0;
        // Each call takes one frame and moves the offset past it. This relies on each of the three
        // host actions having sent exactly one frame; an extra one would shift every later receive
        // onto the wrong frame.
        auto receiveNext = [&](const char* what) { offset = own.receiveOne(trace, frames, offset, what); };
        for (int number = 0; number < kFrames; ++number) {
            if (number == kFollowerTeamFrame)
                receiveNext("follower's team");
            else if (number == kLeaderTeamFrame)
                receiveNext("leader's team");
            else if (number == kColourFrame)
                receiveNext("uniform colour");
            world.local(trace, number);
            world.frame(trace, number);
        }
        // Shows in the trace when the host sent more than the three frames taken above.
        if (offset < frames.size())
            trace.line("%zu recorded bytes were not received", frames.size() - offset);
        trace.line("own connection received %zu packets", own.count());
    }
    traceUnloads(trace);
    PacketRouter::instance().unregisterAll();
    // Gives up the client role that becomeReplayClient took, so it does not carry over into what
    // runs next in this process.
    setClient(false);
}

} // namespace Kiv::Testing
