// Fog of war on a server world: four actors of two teams on a floor mesh
// with a wall, a bush and a timed reveal. Every pass prints what changed in
// each actor's visible-to set and every visibility announcement; the
// announcements reach only the connection of the peer whose actor observes
// (monsters have no peer: nothing of theirs is sent). The replay feeds the
// hero's frames to a client world, where they reach the hero's client
// player controller, and the client sends nothing back.
#include "Client/Components/CClientPlayerController.h"
#include "KivBase/Components/ComponentPool.h"
#include "KivGameplay/Common/Actions/ActionModifyVisibility.h"
#include "KivGameplay/Common/Actions/ActionQueue.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/CNavMesh.h"
#include "KivGameplay/Common/Components/CVisibility.h"
#include "KivGameplay/Common/Components/CVisibilityTempReveal.h"
#include "KivGameplay/Common/Components/CVisibilityVolume.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/Components/GameplayComponents.h"
#include "KivGameplay/Common/Networking/PacketRouter.h"
#include "KivGameplay/Common/Networking/PacketsClient.h"
#include "KivGameplay/Common/Session/PeerInfoManager.h"
#include "KivGameplay/Common/World/NavigationManager.h"
#include "KivGameplay/Common/World/WorldRoles.h"
#include "KivBase/World/WorldFrame.h"
#include "Testing/Scenarios/HexText.h"
#include "Testing/NavMeshBuilder.h"
#include "Testing/Scenarios/ActorScene.h"
#include "Testing/Scenarios/RecordingConnection.h"
#include "Testing/Scenarios/ScenarioTrace.h"

#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace Kiv::Testing {

namespace {

using namespace Kiv::Gameplay;
using Kiv::Math::Vector3;

// Ties the actors' sight to the floor: the mesh carries this value as mNameHash and each
// CVisibility is initialised with it, so both uses must share the constant.
constexpr uint32_t kMeshName = 0x5157a11u;
// At 12 units the range hides nobody here. The hero at (-4, 0) and the brute at (3, 0) are 7
// apart, so when the hero can't see the brute, the wall is the reason.
constexpr float kRange = 12.0f;

// The four actors, made in the same order in both processes so that they
// get the same world ids.
struct VisibilityWorld {
    // Resets the group allocator before any group is handed out, so the group numbers in the trace
    // don't depend on what ran earlier in the process.
    explicit VisibilityWorld(ScenarioTrace& trace) : mTrace(trace)
    {
        CVisibility::resetGroupAllocator();
        const struct {
            const char* name;
            Vector3 position;
            uint8_t team;
        } cast[] = {
            {"hero", {-4, 0, 0}, 1},
            {"ally", {-4, 0, 7}, 1},
            {"brute", {3, 0, 0}, 2},
            {"lurker", {-4, 0, -4}, 2},
        };
        for (const auto& member : cast) {
            auto* actor = componentAs<CActor>(spawnComponent(CActor::sTypeIndex, nullptr));
            // A failed spawn leaves mActors short of four. ready() then reports false, and both
            // callers test it before they index the list.
            if (!actor)
                return;
            actor->setTransformFromFacing(member.position, {0, 0, 1});
            actor->mTeam = member.team;
            mTrace.setName(actor, member.name);
            mActors.push_back(actor);
        }
    }
    // Resets again so the groups handed out here don't shift the numbering of whatever runs next.
    ~VisibilityWorld() { CVisibility::resetGroupAllocator(); }

    bool ready() const { return scene.loaded() && mActors.size() == 4; }
    // A null actor prints as "none", so an announcement whose reference no longer resolves still
    // gives a readable line.
    const char* name(const void* actor) { return actor ? mTrace.nameOf(actor).c_str() : "none"; }

    // Declared first, so the scene exists before the constructor body spawns actors into it and is
    // the last member to be destroyed.
    ActorScene scene{{}, Kiv::Testing::SceneRole{}};
    ScenarioTrace& mTrace;
    std::vector<CActor*> mActors;
};

// Prints every visibility announcement the queue applies.
class Announcements : public ActionDispatchObserver {
public:
    Announcements(VisibilityWorld& world, ScenarioTrace& trace) : mWorld(world), mTrace(trace)
    {
        // The queue now holds this object's address, which is why copying is deleted. The
        // destructor sets the observer to null and doesn't restore an earlier one, so two of these
        // must not overlap.
        ActionQueue::setDispatchObserver(this);
    }
    ~Announcements() override { ActionQueue::setDispatchObserver(nullptr); }
    Announcements(const Announcements&) = delete;
    Announcements& operator=(const Announcements&) = delete;

    // Receives applied actions of any type; the cast lets the visibility ones through and drops
    // the rest.
    void onApplied(const GameplayAction& action) override
    {
        const auto* visibility = dynamic_cast<const ActionModifyVisibility*>(&action);
        if (!visibility)
            return;
        // The action arrives const and belongs to the queue, so its actor references are resolved
        // on a local copy.
        ActionModifyVisibility copy = *visibility;
        mTrace.line("  ActionModifyVisibility %s -> %s: %u", mWorld.name(copy.mpFromActor.resolve()),
                    mWorld.name(copy.mpToActor.resolve()), unsigned(copy.mVisibility));
    }

private:
    VisibilityWorld& mWorld;
    ScenarioTrace& mTrace;
};

// The observer captures the trace by reference and the owner as a bare pointer. Both must outlive
// the connection's use of them; the callers pass string literals.
void traceFrames(ScenarioTrace& trace, RecordingConnection& connection, const char* owner)
{
    connection.setObserver([&trace, owner](const RecordingConnection&, const SentPacket& packet) {
        trace.line("  %s's connection received packet %s: %s", owner, packet.name.c_str(),
                   Kiv::Testing::hexSpaced(packet.bytes).c_str());
    });
}

// Prints the groups each actor gained and lost since the last call.
class SetChanges {
public:
    explicit SetChanges(VisibilityWorld& world) : mWorld(world) {}

    // Compares membership per observer, using the observer's own group as the key, and then stores
    // the current set as the baseline for the next call. On the first call the baseline is a
    // default-constructed set.
    void trace(ScenarioTrace& trace)
    {
        for (CActor* actor : mWorld.mActors) {
            CVisibility* visibility = findChild<CVisibility>(actor);
            if (!visibility)
                continue;
            // A reference into the map, so the assignment at the end of the loop body updates the
            // stored baseline itself.
            CVisibility::GroupSet& before = mLast[actor];
            std::string gained;
            std::string lost;
            for (CActor* observer : mWorld.mActors) {
                // Precondition: each actor in the list already has a CVisibility. runVisibility
                // adds them all before the first pass.
                const int32_t group = findChild<CVisibility>(observer)->mGroupIndex;
                const bool was = before.has(group);
                const bool is = visibility->mVisibleTo.has(group);
                // With was false and is true the name goes to gained; with was true and is false
                // it goes to lost. When both are equal the choice falls on lost, but nothing is
                // appended.
                std::string& into = is && !was ? gained : lost;
                if (was != is)
                    into += std::string(" ") + mWorld.name(observer) + "(" + std::to_string(group) + ")";
            }
            if (!gained.empty())
                trace.line("  %s now visible to%s", mWorld.name(actor), gained.c_str());
            if (!lost.empty())
                trace.line("  %s no longer visible to%s", mWorld.name(actor), lost.c_str());
            before = visibility->mVisibleTo;
        }
    }

private:
    VisibilityWorld& mWorld;
    std::map<CActor*, CVisibility::GroupSet> mLast;
};

} // namespace

void runVisibility(ScenarioTrace& trace)
{
    // The roles are set before the world is built and dropped after the inner block ends, so
    // spawning, passes and teardown all run as server.
    setServer(true);
    setClient(false);
    {
        VisibilityWorld world(trace);
        NavigationManager* navigation = NavigationManager::create();
        RecordingConnection heroLink;
        RecordingConnection allyLink;
        heroLink.recordFramesOf(trace, "visibility");
        trace.line("server world: a 20 x 20 floor, a wall from (-0.5, -10) to (0.5, 2), a bush at (-4, -4)");
        NavMeshBuilder builder;
        // The wall leaves z from 2 to 10 open. The line from the hero (-4, 0) to the brute (3, 0)
        // meets it at z = 0, while the ally's line from (-4, 7) passes x = 0.5 at z = 2.5, beyond
        // its end.
        builder.addFloorWithWall(-10, -10, 10, 10, -0.5f, -10, 0.5f, 2);
        const std::vector<uint8_t> blob = builder.buildBlob();
        auto* mesh = componentAs<CNavMesh>(spawnComponent(CNavMesh::sTypeIndex, nullptr));
        // One check for all the pieces made so far. The navigation manager is destroyed by hand on
        // each way out, since no local object owns it.
        if (!world.ready() || !navigation || blob.empty() || !mesh) {
            trace.line("world could not be built");
            NavigationManager::destroy();
            return;
        }
        // A negative slot means the mesh was not taken; that is tested together with the bush
        // below.
        mesh->mSlot = navigation->addNavMesh(NavigationManager::kAnySlot, blob.data(), uint32_t(blob.size()));
        mesh->mNameHash = kMeshName;
        auto* bush = componentAs<CVisibilityVolume>(spawnComponent(CVisibilityVolume::sTypeIndex, nullptr));
        if (!bush || !bush->setup({nullptr, {-4.0f, -4.0f}, 1.5f}) || mesh->mSlot < 0) {
            trace.line("world could not be built");
            NavigationManager::destroy();
            return;
        }
        for (CActor* actor : world.mActors) {
            auto* visibility = static_cast<CVisibility*>(createComponent(actor, CVisibility::sTypeIndex));
            // Groups are allocated per actor and not per team, so hero and ally have different
            // groups and the trace can tell which of them sees a target.
            visibility->init(CVisibility::allocateGroupIndex(), kMeshName, nullptr, nullptr);
            // The range is stored squared: 12 * 12 = 144.
            visibility->mVisionRangeSq = kRange * kRange;
            const Vector3 at = actor->getPosition();
            trace.line("%s: team %u group %d at (%.0f, %.0f), range %.0f", world.name(actor), unsigned(actor->mTeam),
                       visibility->mGroupIndex, double(at.x), double(at.z), double(kRange));
        }
        // These indices follow the order of the cast table; ready() has already proved that there
        // are four entries.
        CActor* hero = world.mActors[0];
        CActor* ally = world.mActors[1];
        CActor* brute = world.mActors[2];
        CActor* lurker = world.mActors[3];
        PeerInfo heroPeer;
        heroPeer.mUuid = "hero-player";
        // The peer entry links a connection to an actor by world id. This link lets an
        // announcement about what the hero observes find the hero's connection.
        heroPeer.mActor = getWorldId(hero);
        PeerInfoManager::addPeer(heroLink.id(), heroPeer);
        PeerInfo allyPeer;
        allyPeer.mUuid = "ally-player";
        allyPeer.mActor = getWorldId(ally);
        PeerInfoManager::addPeer(allyLink.id(), allyPeer);
        traceFrames(trace, heroLink, "hero");
        traceFrames(trace, allyLink, "ally");
        trace.line("the hero's and the ally's players are peers; the monsters have none");

        // Declared after the world, so it is destroyed first and the queue no longer points at it
        // when the actors go.
        Announcements announcements(world, trace);
        SetChanges changes(world);
        int pass = 0;
        // The order shapes the trace: the clock moves, the pass header is printed, the update
        // prints its announcements below it, and the set changes come last. The baseline lives in
        // changes, so each pass is compared with the one before.
        auto frame = [&](float delta) {
            world.scene.advance(delta);
            trace.line(" pass %d at %.1f s", ++pass, double(getWorldTime()));
            updateWorld();
            changes.trace(trace);
        };

        trace.line("the lurker hides in the bush");
        // Entering the volume is an explicit call; placing the actor at the bush's centre is not
        // what puts it inside here.
        findChild<CVisibility>(lurker)->enterVolume(bush);
        trace.line("first pass: the wall hides the brute from the hero, the bush the lurker from all outside");
        frame(0.5f);
        trace.line("nothing moves: nothing is announced");
        frame(0.5f);

        trace.line("the lurker is revealed to every team for 3 s");
        auto* reveal = static_cast<CVisibilityTempReveal*>(createComponent(lurker, CVisibilityTempReveal::sTypeIndex));
        if (reveal)
            reveal->revealToTeam(CVisibilityTempReveal::kAnyTeam, 0, 3.0f);
        // Seven passes of 0.5 s cover 3.5 s, so the end of the 3 s reveal falls within the loop
        // and the trace shows the lurker both revealed and hidden again.
        for (int i = 0; i < 7; ++i)
            frame(0.5f);

        trace.line("the brute walks round the end of the wall to (3, 5)");
        // The line from the hero (-4, 0) to (3, 5) crosses the wall's x range at z = 2.5 to about
        // 3.2, past its end at z = 2. The distance is about 8.6, still within 12.
        brute->setTransformFromFacing({3, 0, 5}, {0, 0, 1});
        frame(0.5f);

        trace.line("the hero steps into the bush");
        // At (-4, -3) the hero stands 1 unit from the bush's centre and shares the volume with the
        // lurker from the next pass on.
        hero->setTransformFromFacing({-4, 0, -3}, {0, 0, 1});
        findChild<CVisibility>(hero)->enterVolume(bush);
        frame(0.5f);

        trace.line("the hero's connection received %zu packets, the ally's %zu", heroLink.count(), allyLink.count());
        // The peers go before the connections they are keyed by, and the mesh component before the
        // navigation manager that holds its data.
        PeerInfoManager::removePeer(allyLink.id());
        PeerInfoManager::removePeer(heroLink.id());
        detachAndFree(mesh);
        NavigationManager::destroy();
    }
    setServer(false);
    trace.line("end");
}

// Builds the same four actors in the same order, since the recorded frames name them by world id.
// The actors get no CVisibility here: what the client knows comes from the frames.
void replayVisibility(ScenarioTrace& trace, const std::string& frames)
{
    setServer(false);
    setClient(true);
    {
        VisibilityWorld world(trace);
        becomeReplayClient();
        trace.line("client world");
        // Only the hero gets a controller, because the frames are those of the hero's connection.
        // Null stands for a world that isn't ready as well as for a failed creation.
        CClientPlayerController* controller =
            world.ready() ? static_cast<CClientPlayerController*>(
                                createComponent(world.mActors[0], CClientPlayerController::sTypeIndex))
                          : nullptr;
        if (!controller) {
            trace.line("world could not be built");
        } else {
            RecordingConnection own;
            own.feed(trace, frames, [&] {
                // Received actions wait in the queue; without the flush the counters printed next
                // would not include them yet.
                ActionQueue::flush();
                trace.line("  hero's controller: %u messages, last %s visibility %d",
                           controller->mVisibilityMessages, world.name(controller->mpLastVisibilityTarget),
                           int(controller->mLastVisibility));
            });
            trace.line("own connection received %zu packets", own.count());
        }
        // The router is a process-wide instance, so its handlers have to be removed here or they
        // would stay for the next scenario. This runs on the failure path too.
        PacketRouter::instance().unregisterAll();
    }
    setClient(false);
}

} // namespace Kiv::Testing
