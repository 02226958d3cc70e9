// The protection and visibility buffs on a host with one remote peer, on the
// fake clock: two invulnerability windows of different names overlap (the
// count goes 1, 2, 1, 0 and a 50-point hit inside deals nothing, after it
// 50), undying keeps a 1-health hero alive through a 1000-point hit,
// immovable sets and clears its bit, the hidden mesh is hidden again the
// frame after something shows it and shown once at the end, and the
// movement lock reapplied locks once and unlocks once. Every packet the
// peer receives is traced in hex. The replay feeds the frames to the peer's
// client: the counts and bits follow the host's, the client's own runs of
// the buffs' operations change no count, and nothing is sent back.
#include "Common/Behaviors/AI/DefaultAttributeSchema.h"
#include "Common/Behaviors/BlockRegistration.h"
#include "Common/Behaviors/SharedBuffs/ProtectionBuffs.h"
#include "Common/Blocks/DamageBlocks.h"
#include "Common/Components/CActorDelegate.h"
#include "Common/Components/SolvaneComponents.h"
#include "Common/Helpers/ActorSetup.h"
#include "KivBase/Components/ComponentPool.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivBase/World/WorldFrame.h"
#include "KivGameplay/Client/Presentation/CActorRep.h"
#include "KivGameplay/Client/Presentation/PresentationBlocks.h"
#include "KivGameplay/Client/ClientGameplayComponents.h"
#include "KivGameplay/Common/Actions/ActionApplyBuff.h"
#include "KivGameplay/Common/Actions/ActionModifyAttribute.h"
#include "KivGameplay/Common/Actions/ActionQueue.h"
#include "KivGameplay/Common/Behavior/BehaviorMemory.h"
#include "KivGameplay/Common/Blocks/BlockRegistries.h"
#include "KivGameplay/Common/Blocks/LevelLogicRunContext.h"
#include "KivGameplay/Common/Components/ActorFlags.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/CAttributeSet.h"
#include "KivGameplay/Common/Components/CBuffSet.h"
#include "KivGameplay/Common/Components/CScriptMemory.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/Components/DamagePipeline.h"
#include "KivGameplay/Common/Networking/PacketIds.h"
#include "KivGameplay/Common/Networking/PacketRouter.h"
#include "KivGameplay/Common/Networking/PacketsClient.h"
#include "KivGameplay/Common/Session/ActorHelpers.h"
#include "KivGameplay/Common/Session/PeerInfoManager.h"
#include "KivGameplay/Common/World/BuildingBlockRegistry.h"
#include "KivGameplay/Common/World/Definitions.h"
#include "KivGameplay/Common/World/WorldRoles.h"
#include "KivGameplay/Common/World/WorldSession.h"
#include "Testing/Scenarios/ActorScene.h"
#include "Testing/Scenarios/BuffDescriptors.h"
#include "Testing/Scenarios/HexText.h"
#include "Testing/Scenarios/MatchSetup.h"
#include "Testing/Scenarios/RecordingConnection.h"
#include "Testing/Scenarios/ScenarioProbe.h"
#include "Testing/Scenarios/ScenarioTrace.h"
#include "Testing/TimeHooks.h"

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace Kiv::Testing {

namespace {

using namespace Kiv::Gameplay;
namespace Protection = Kiv::Solvane::ProtectionBuffs;

// A quarter is exact in binary, so frame times carry no rounding: windows of 0.5, 1 and 2 s span
// 2, 4 and 8 frames.
constexpr float kDelta = 0.25f;

void registerProtectionComponents(ComponentRegistry& registry)
{
    registerScenarioProbe(registry);
}

TestActor named(const char* name)
{
    TestActor actor;
    actor.name = name;
    return actor;
}

// The steps name a buff by the hash of its string, so the spelling there must match the entry here
// letter for letter.
const char* const kBuffs[] = {
    "Buff_LockMovement",     "Buff_MobilityForceLockout",     "Buff_Undying_Internal",
    "Buff_Undying",          "Buff_Invulnerability",          "Buff_Invulnerability_Duration",
    "Buff_Immovable",        "Buff_StunImmunity",             "Buff_IncreaseStance",
    "Buff_HideMesh",         "Buff_HideMesh_Internal",        "Buff_HidePlaque_Internal",
    "Buff_HidePlaque",       "Buff_HidePlaque_Duration",      "Buff_Intangibility",
    "Buff_Intangibility_Duration",
};

std::vector<TestBuff> descriptors()
{
    std::vector<TestBuff> buffs;
    for (const char* name : kBuffs)
        buffs.push_back({name, 0, 1, true}); // one per name; gone when its stacks are taken back
    return buffs;
}

std::string packetName(const std::vector<uint8_t>& bytes)
{
    // The id is the first two bytes, low byte first: 0x34 0x12 gives 0x1234. A packet shorter than
    // that counts as id 0 instead of being read past its end.
    const uint16_t id = bytes.size() >= 2 ? uint16_t(bytes[0] | bytes[1] << 8) : 0;
    const PacketLayout* layouts[] = {&Packets::kApplyBuffBasic,       &Packets::kApplyBuff,
                                     &Packets::kCancelBuff,           &Packets::kCancelBuffByName,
                                     &Packets::kModifyBuffDuration,   &Packets::kModifyBuffStacks,
                                     &Packets::kTimeoutBuff,          &Packets::kModifyActorScriptInt,
                                     &Packets::kLockNavigation};
    // An id outside the list still gets a line, as "packet" and its number, so unexpected traffic
    // shows up in the trace.
    for (const PacketLayout* layout : layouts)
        if (layout->mId == id)
            return layout->mpName;
    return "packet " + std::to_string(id);
}

int32_t scriptInt(CActor* actor, uint32_t variable)
{
    BehaviorMemory* memory = findScriptMemory(actor);
    // A missing memory or slot reads as 0, so a count that was never made and one that went back
    // to 0 look the same in the trace.
    const void* slot = memory ? memory->find(variable, false) : nullptr;
    int32_t value = 0;
    if (slot)
        std::memcpy(&value, slot, sizeof(value));
    return value;
}

// The world both processes build: the same actors in the same order, so the
// same world ids.
struct ProtectionWorld {
    explicit ProtectionWorld(ScenarioTrace& trace, bool host)
        : scene({named("Hero"), named("Guest"), named("Imp")}, Kiv::Testing::SceneRole{&registerProtectionComponents, hostOrClient(host)}),
          described(scene.loaded() && loadBuffDescriptors(descriptors()))
    {
        // Runs after the descriptors were loaded in the initializer list and before the first
        // spawn; clearBuffDefinitions in the destructor is its counterpart.
        foldBuffDefinitions();
        hero = spawn(trace, "Hero", {0.0f, 0.0f, 0.0f});
        guest = spawn(trace, "Guest", {0.0f, 0.0f, 4.0f});
        imp = spawn(trace, "Imp", {2.0f, 0.0f, 0.0f});
        if (hero) {
            createComponent(hero, Kiv::Solvane::CActorDelegate::sTypeIndex);
            // May come back null; ready() checks it, because state() uses rep without a test.
            rep = static_cast<CActorRep*>(createComponent(hero, CActorRep::sTypeIndex));
        }
    }
    ~ProtectionWorld()
    {
        // A destructor's body runs before its members are destroyed, so the hook and the
        // registries are cleared while the scene still exists. They are shared by the process, and
        // entries left behind would reach the next world built in it.
        Kiv::Solvane::ActorSetup::removeReleaseHook();
        ActorHelpers::clearLocalPlayers();
        clearBuffDefinitions();
        clearTimelineElementFactories();
        clearBuildingBlockFactories();
        LevelLogicBlockRegistry::clear();
        ShotBlockRegistry::clear();
    }
    // A copy's destructor would clear the shared registries under the world that is still in use.
    ProtectionWorld(const ProtectionWorld&) = delete;
    ProtectionWorld& operator=(const ProtectionWorld&) = delete;

    CActor* spawn(ScenarioTrace& trace, const char* name, const Kiv::Math::Vector3& at)
    {
        CActor* actor = scene.spawnStandard(name, at, {1.0f, 0.0f, 0.0f});
        if (!actor)
            return nullptr;
        trace.setName(actor, name);
        equipFighter(actor);
        // Made only when the actor has none, so it does not end up with two buff sets; setUp comes
        // after, when the set has been seen to.
        if (!findChild<CBuffSet>(actor))
            createComponent(actor, CBuffSet::sTypeIndex);
        Kiv::Solvane::ActorSetup::setUp(actor, Kiv::Solvane::ActorSetupDefinition());
        return actor;
    }

    bool ready(ScenarioTrace& trace) const
    {
        // Has to pass before state(), apply() or hit() is used: they take the hero, the imp and
        // rep as present.
        if (!described || !hero || !guest || !imp || !rep) {
            trace.line("world not loaded");
            return false;
        }
        return true;
    }

    float health() const
    {
        auto* set = findChild<CAttributeSet>(hero);
        // A hero without an attribute set shows as -1.0, which stands apart from a health of 0.
        return set ? set->getValue(Kiv::Solvane::kAttributeHealth) : -1.0f;
    }
    void setHealth(float value) const
    {
        if (auto* set = findChild<CAttributeSet>(hero)) {
            // The maximum goes in first, so the 500 both worlds start with is not above it at the
            // moment it is written, whatever the set held before.
            set->setBase(Kiv::Solvane::kAttributeHealthMax, 2000.0f);
            set->setBase(Kiv::Solvane::kAttributeHealth, value);
        }
    }
    // As the game lowers health (a health cost): the replicated set, which the
    // peer follows.
    void setHealthReplicated(float value) const
    {
        ActionModifyAttribute(hero, ActionModifyAttribute::kSetBase, uint8_t(Kiv::Solvane::kAttributeHealth), 0, value)
            .execute(false);
    }

    // The hero's protection state in one line.
    std::string state() const
    {
        // Read once, so the three bits in the line belong to the same moment. The counts come from
        // script memory instead, so a count and its bit that disagree would both be visible.
        const uint64_t flags = getWorldFlags(hero);
        char line[200];
        // Text beyond 199 characters would be cut off, not written past the buffer.
        std::snprintf(line, sizeof(line),
                      "invulnerable count %d bit13 %d intangible count %d undying %d immovable %d mesh %s "
                      "(shown %u hidden %u) health %.1f",
                      int(scriptInt(hero, Protection::kInvulnerableCount)),
                      int((flags & ActorStateFlags::Invulnerable) != 0),
                      int(scriptInt(hero, Protection::kIntangibleCount)), int((flags & ActorStateFlags::Undying) != 0),
                      int((flags & ActorStateFlags::Immovable) != 0), rep->isHidden() ? "hidden" : "shown",
                      unsigned(rep->mShowCount), unsigned(rep->mHideCount), double(health()));
        return line;
    }

    ActorScene scene;
    // Must stay declared after scene: members are initialized in declaration order, and this one's
    // initializer asks scene whether it loaded.
    bool described;
    CActor* hero = nullptr;
    CActor* guest = nullptr;
    CActor* imp = nullptr;
    CActorRep* rep = nullptr;
};

void apply(ScenarioTrace& trace, ProtectionWorld& world, const char* buff, float duration)
{
    trace.line("  -- apply %s for %g s", buff, double(duration));
    ActionApplyBuff action(world.imp, world.hero, Kiv::Base::hashFnv1a(buff), 0, 0, 0, 0, duration, 1, 0.0f, 0.0f,
                           0.0f, 0, 0);
    // Set between construction and execute, so the action runs with the hero's id as its source
    // although the imp is its first argument.
    action.mSourceActorGuid = getWorldId(world.hero);
    action.execute(false);
}

void hit(ScenarioTrace& trace, ProtectionWorld& world, float amount)
{
    Kiv::Solvane::DealDamageParams record;
    record.initClearingBothChoices().setAmount(makeFloatValue(amount));
    auto run = std::make_unique<LevelLogicRunContext>();
    const Kiv::Solvane::DamageBlocks::DamageSource source{world.imp, nullptr, 0, 1.0f, false};
    const auto result = Kiv::Solvane::DamageBlocks::dealDamage(record, *run, source, world.hero, {0, -1, 0});
    // Reports just whether damage was computed; its effect on health appears in the state line of
    // the next frame.
    trace.line("  -- the imp hits the hero for %g: computed %d", double(amount), int(result.mbComputed));
}

void frame(ScenarioTrace& trace, ProtectionWorld& world, uint32_t& number)
{
    // Counted up before the line is written, so the first frame is number 1 at t 0.25. The caller
    // owns the counter, which lets the times run on from one step to the next.
    ++number;
    // Advanced before the world frame, so that the frame works with the new time and the line
    // shows the state after both.
    world.scene.advance(kDelta);
    runWorldFrame();
    trace.line("frame %u t %.2f: %s", unsigned(number), double(number * kDelta), world.state().c_str());
}

} // namespace

void runProtection(ScenarioTrace& trace)
{
    // Declared outside the inner block, so it is still in force when the world is destroyed.
    ScopedTimebase timebase(1, 1, true);
    // A fixed seed makes the draws from rand() the same on each run, which a recorded trace
    // depends on.
    std::srand(11);
    // Both roles are set before the world is built and taken back after the block that holds it
    // has closed.
    setServer(true);
    setClient(true);
    {
        ProtectionWorld world(trace, true);
        if (world.ready(trace)) {
            RecordingConnection peer;
            peer.recordFramesOf(trace, "protection");
            peer.setObserver([&trace](const RecordingConnection&, const SentPacket& packet) {
                trace.line("  -> peer %d: %s %s", int(packet.peer), packetName(packet.bytes).c_str(),
                           hexPacked(packet.bytes).c_str());
            });
            PeerInfo info;
            info.mUuid = "guest-player";
            info.mActor = getWorldId(world.guest);
            // Needs the guest's world id, so it follows the spawns; it comes before the first
            // buff, so the peer is known when the steps begin.
            PeerInfoManager::addPeer(peer.id(), info);
            uint32_t number = 0;
            world.setHealth(500.0f);
            trace.line("host world: %s", world.state().c_str());

            trace.line("two invulnerability windows");
            apply(trace, world, "Buff_Invulnerability", 1.0f);
            frame(trace, world, number);
            frame(trace, world, number);
            // Applied at t 0.5 for 2 s, so it runs to about 2.5, while the first window, begun at
            // 0, ends near 1.0.
            apply(trace, world, "Buff_Invulnerability_Duration", 2.0f);
            frame(trace, world, number);
            // Falls at t 0.75, inside both windows.
            hit(trace, world, 50.0f);
            // Nine frames lead from 0.75 to 3.0, past the end of the longer window, so the next
            // hit meets no protection and takes the hero from 500 to 450.
            for (int i = 0; i < 9; ++i)
                frame(trace, world, number);
            hit(trace, world, 50.0f);
            frame(trace, world, number);

            trace.line("undying at 1 health");
            // Goes through the replicated action, unlike the 500 at the start, because the replay
            // does not set this value itself and has to get it from the packets.
            world.setHealthReplicated(1.0f);
            apply(trace, world, "Buff_Undying", 1.0f);
            frame(trace, world, number);
            // At t 3.5, inside the window from 3.25 to 4.25; the five frames after it reach 4.75
            // and so show the state once undying has ended.
            hit(trace, world, 1000.0f);
            for (int i = 0; i < 5; ++i)
                frame(trace, world, number);

            trace.line("immovable");
            apply(trace, world, "Buff_Immovable", 0.5f);
            // Three frames for a window of two: the trace holds the bit both set and cleared.
            for (int i = 0; i < 3; ++i)
                frame(trace, world, number);

            trace.line("hidden mesh");
            apply(trace, world, "Buff_HideMesh", 1.0f);
            frame(trace, world, number);
            trace.line("  -- something shows the mesh");
            // Calls the representation directly and leaves the buff running. The state is traced
            // before the next frame, as that frame hides the mesh again.
            world.rep->setHidden(false);
            trace.line("  %s", world.state().c_str());
            for (int i = 0; i < 5; ++i)
                frame(trace, world, number);

            trace.line("movement lock, reapplied");
            apply(trace, world, "Buff_LockMovement", 1.0f);
            frame(trace, world, number);
            // One frame into the first lock, at t 7.25, so a renewed second runs to 8.25. Six
            // frames reach 8.75, which covers the unlock.
            apply(trace, world, "Buff_LockMovement", 1.0f);
            for (int i = 0; i < 6; ++i)
                frame(trace, world, number);
            trace.line("the peer received %zu packets", peer.count());
            // Undoes addPeer while the connection still exists, so no entry for its id stays in
            // the manager.
            PeerInfoManager::removePeer(peer.id());
        }
    }
    setServer(false);
    setClient(false);
    trace.line("end");
}

void replayProtection(ScenarioTrace& trace, const std::string& frames)
{
    ScopedTimebase timebase(1, 1, true);
    setServer(false);
    setClient(true);
    {
        ProtectionWorld world(trace, false);
        setNetworkedSession(true);
        becomeReplayClient();
        RecordingConnection own;
        trace.line("client world");
        if (world.ready(trace)) {
            // The same start as the host's, written locally, so that later health changes from the
            // packets begin at an equal value.
            world.setHealth(500.0f);
            std::string last = world.state();
            trace.line("  %s", last.c_str());
            own.feed(trace, frames, [&] {
                // Flushed before the state is read, so actions the packets put in the queue are
                // already part of it.
                ActionQueue::flush();
                const std::string now = world.state();
                // Writes a line only on a change; frames that leave the hero's state alone add
                // nothing here.
                if (now != last) {
                    last = now;
                    trace.line("  %s", now.c_str());
                }
            });
            trace.line("the client's own clock runs on for 2 s");
            // Starts again at 0, so these times count from the end of the feed: eight frames make
            // the 2 s. No packets arrive now, so any change in the state lines would be the
            // client's own doing.
            uint32_t number = 0;
            for (int i = 0; i < 8; ++i)
                frame(trace, world, number);
            // Counts what the client sent itself, during the feed and the 2 s after it.
            trace.line("own connection received %zu packets", own.count());
        }
    }
    // The router is one instance for the whole process, so its handlers are taken out once the
    // client world is gone, before other code runs with them.
    PacketRouter::instance().unregisterAll();
    setNetworkedSession(false);
    setClient(false);
    trace.line("end");
}

} // namespace Kiv::Testing
