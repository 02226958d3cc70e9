// The floor traps' buffs and the delayed explosion on a host with one
// remote peer, on the fake clock ("hazards"): a walker steps on a spike and
// stays (12 damage once at 1.5 s, the buff gone a tenth later), stands in a
// pool for 2.2 s (12 damage at 1.5 s and at 2.0 s, then it steps out), is
// slowed to half its speed (it walks 1.5 back at 3 a second instead of 6)
// and slowed again at 3.0 s (the slow expands to 8.0 s), is rooted for
// 5.0 s (an order to walk a second in is refused, one after the root is
// obeyed), and a bomb carrier explodes 3.0 s after it starts: 12 damage to
// the walker (another team, 3.6 away) and to a neighbour of its own team 2
// away, nothing to an outsider 5 away, and the bomb is gone. Every packet
// the peer gets is traced in hex; after each frame the actors' position,
// health, speed and buffs (with their stacks) and the presentation that ran
// are listed. The traps' buffs are described as the game's data describes
// them. The replay feeds the frames into a client world: the same health,
// buffs and end of the bomb appear, the walk ends where the host's did once
// the client's clock runs on, and nothing is sent back.
#include "Common/Behaviors/FloorHazards.h"
#include "Common/Helpers/ActorSetup.h"
#include "Common/Helpers/Archetypes.h"
#include "KivGameplay/Common/Actions/ActionApplyBuff.h"
#include "KivGameplay/Common/Actions/ActionCancelBuff.h"
#include "KivGameplay/Common/Actions/ActionMoveTo.h"
#include "KivGameplay/Common/Actions/ActorGuid.h"
#include "KivGameplay/Common/GameplayBehaviors/BuffBehaviors.h"
#include "KivGameplay/Common/Actions/ActionQueue.h"
#include "KivGameplay/Common/Components/CBuffSet.h"
#include "KivGameplay/Common/Networking/PacketIds.h"
#include "KivGameplay/Common/Networking/PacketRouter.h"
#include "KivGameplay/Common/Session/ActorHelpers.h"
#include "Testing/Scenarios/HexText.h"
#include "Testing/Scenarios/PacketNames.h"
#include "Testing/Scenarios/FixtureAttributes.h"
#include "Testing/Scenarios/LifeCycleWorld.h"
#include "Testing/Scenarios/MovableActor.h"
#include "Testing/Scenarios/RecordingConnection.h"
#include "Testing/Scenarios/ScenarioTrace.h"
#include "KivBase/Components/ComponentPool.h"
#include "KivGameplay/Common/Components/CAttributeSet.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"

#include <string>
#include <vector>

namespace Kiv::Testing {

namespace {

using namespace Kiv::Gameplay;
using Kiv::Base::hashFnv1a;
using Kiv::Solvane::Testing::LifeCycleWorld;

constexpr float kDelta = 0.1f;

const char* hazardPacketName(uint16_t id)
{
    const char* name = enginePacketName(id);
    return name ? name : "?";
}

void traceHazardFrames(ScenarioTrace& trace, RecordingConnection& connection)
{
    connection.setObserver([&trace](const RecordingConnection& self, const SentPacket& packet) {
        const uint16_t id = packet.bytes.size() >= 2 ? uint16_t(packet.bytes[0] | packet.bytes[1] << 8) : 0;
        trace.line("  connection %d received %s (%zu bytes): %s", int(self.id()), hazardPacketName(id),
                   packet.bytes.size(), hexPacked(packet.bytes).c_str());
    });
}

// Health, movement speed and buffs of the actor.
void listHazardBuffs(ScenarioTrace& trace, CActor* actor, const char* name)
{
    CBuffSet* set = actor ? findBuffSet(actor) : nullptr;
    if (!set) {
        trace.line("  -- %s is gone", name);
        return;
    }
    std::string names;
    for (CBuff* buff : set->listBuffs()) {
        if (!buff->isActive())
            continue;
        char entry[160];
        std::snprintf(entry, sizeof entry, " %s x%u", buff->getName() ? buff->getName() : "?",
                      unsigned(buff->getStackCount()));
        names += entry;
    }
    const CAttributeSet* attributes = findChild<CAttributeSet>(actor);
    const Kiv::Math::Vector3 at = actor->getPosition();
    trace.line("  -- %s at (%.2f, %.2f) health %.1f speed %.2f bears%s", name, double(at.x), double(at.z),
               double(attributes ? attributes->getValue(0) : -1.0f), double(attributes ? attributes->getValue(2) : -1.0f),
               names.empty() ? " nothing" : names.c_str());
}

void listHazardShown(ScenarioTrace& trace)
{
    for (const Kiv::Solvane::Testing::Shown& shown : Kiv::Solvane::Testing::shown())
        trace.line("  -- shows %s %s", shown.mKind.c_str(), shown.mDetail.c_str());
    Kiv::Solvane::Testing::shown().clear();
}

TestActor hazardActor(const char* name)
{
    TestActor actor;
    actor.name = name;
    actor.abilities.push_back(TestAbility("Delayed_Explosion"));
    return actor;
}

std::vector<TestActor> hazardActors()
{
    return {hazardActor("Walker"), hazardActor("Bomb"), hazardActor("Neighbour"), hazardActor("Outsider")};
}

// Cleans up what the cast's set-up leaves beside the world.
class HazardCleanup {
public:
    HazardCleanup() = default;
    ~HazardCleanup()
    {
        Kiv::Solvane::ActorSetup::removeReleaseHook();
        if (Kiv::Gameplay::NavigationManager::current())
            Kiv::Gameplay::NavigationManager::destroy();
    }
    HazardCleanup(const HazardCleanup&) = delete;
    HazardCleanup& operator=(const HazardCleanup&) = delete;
};

std::vector<std::string> hazardBuffs()
{
    return {"SpikeTrap_Damage_Buff", "DamagePool_Damage_Buff", "SlowTrap_Debuff_Buff", "RootTrap_Debuff_Buff"};
}

struct Cast {
    CActor* mpWalker = nullptr;
    CActor* mpBomb = nullptr;
    uint64_t mBombGuid = 0;
    CActor* mpNeighbour = nullptr;
    CActor* mpOutsider = nullptr;
};

void listAll(ScenarioTrace& trace, const Cast& cast)
{
    listHazardShown(trace);
    listHazardBuffs(trace, cast.mpWalker, "Walker");
    listHazardBuffs(trace, findActorByGuid(cast.mBombGuid), "Bomb");
    listHazardBuffs(trace, cast.mpNeighbour, "Neighbour");
    listHazardBuffs(trace, cast.mpOutsider, "Outsider");
}

void hazardFrames(ScenarioTrace& trace, LifeCycleWorld& world, const Cast& cast, int count)
{
    for (int i = 0; i < count; ++i) {
        world.frame(kDelta);
        trace.line("frame at %.1f s", double(getWorldTime()));
        listAll(trace, cast);
    }
}

void applyTo(ScenarioTrace& trace, CActor* target, const char* buff, float duration)
{
    trace.line("  -- apply %s for %.1f s", buff, double(duration));
    ActionApplyBuff action(target, target, hashFnv1a(buff), 0, 0, 0, 0, duration, 1, 0.0f, 0.0f, 0.0f, 0, 0);
    action.mSourceActorGuid = getWorldId(target);
    action.execute(false);
}

void walkTo(ScenarioTrace& trace, CActor* walker, const Kiv::Math::Vector3& to)
{
    trace.line("  -- Walker is ordered to (%.1f, %.1f)", double(to.x), double(to.z));
    ActionMoveTo order(ActorReference(walker), walker->getPosition(), to, -1);
    order.execute(false);
}

void cancelOn(ScenarioTrace& trace, CActor* target, const char* buff)
{
    trace.line("  -- %s steps out", buff);
    CancelBuffParams cancel;
    cancel.mBuff = hashFnv1a(buff);
    cancel.mMode = 1;
    cancel.cancelOn(target, true, getWorldId(target));
}

Cast castOf(LifeCycleWorld& world, ScenarioTrace& trace)
{
    Cast cast;
    if (!world.ready())
        return cast;
    const struct {
        const char* name;
        float x;
        uint8_t team;
        CActor** actor;
    } spots[] = {{"Walker", 0.0f, 2, &cast.mpWalker},
                 {"Bomb", 3.0f, 3, &cast.mpBomb},
                 {"Neighbour", 5.0f, 3, &cast.mpNeighbour},
                 {"Outsider", 8.0f, 2, &cast.mpOutsider}};
    for (const auto& spot : spots) {
        CActor* actor = world.spawn(spot.name, {spot.x, 0.0f, 0.0f}, spot.team);
        if (!actor)
            return Cast{};
        // Combatable, so that the traps' hits land.
        Kiv::Solvane::ActorSetup::setUp(actor, Kiv::Solvane::ActorSetupDefinition());
        // Health 100 of 100 and a movement speed of 6.
        giveAttributes(actor, {{Kiv::Solvane::kAttributeHealthMax, 100.0f},
                               {Kiv::Solvane::kAttributeHealth, 100.0f},
                               {Kiv::Solvane::kAttributeMoveSpeed, 6.0f}});
        // Alive and targetable: what the explosion's selection asks for.
        changeWorldFlags(actor, (1ull << 5) | (1ull << 17), true);
        trace.setName(actor, spot.name);
        *spot.actor = actor;
    }
    // The walker walks on a floor at its movement speed, as the game's actors
    // do.
    static const NavAgentDefinition kWalking{kFloorMesh, {6.0f, 0.0f, 0.0f, 0.0f}, {0, 1, 0}, {}};
    if (!makeMovable(cast.mpWalker, &kWalking, &Kiv::Solvane::movementCallback))
        return Cast{};
    ActorReference reference{cast.mpBomb};
    cast.mBombGuid = actorGuidOf(reference);
    return cast;
}

} // namespace

void runHazards(ScenarioTrace& trace)
{
    LifeCycleWorld world(hazardActors(), hazardBuffs(), true, shippedBuffs(hazardBuffs()));
    HazardCleanup cleanup;
    const Cast cast = castOf(world, trace);
    if (!cast.mpWalker || !cast.mpBomb) {
        trace.line("world not loaded");
        return;
    }
    RecordingConnection connection;
    connection.recordFramesOf(trace, "hazards");
    traceHazardFrames(trace, connection);
    world.frame(kDelta);
    Kiv::Solvane::Testing::shown().clear();
    trace.line("host world; Walker %012llx, Bomb %012llx", static_cast<unsigned long long>(getWorldId(cast.mpWalker)),
               static_cast<unsigned long long>(getWorldId(cast.mpBomb)));

    trace.line("Walker stays on a spike");
    applyTo(trace, cast.mpWalker, "SpikeTrap_Damage_Buff", -1.0f);
    hazardFrames(trace, world, cast, 17);

    trace.line("Walker stands in a pool for 2.2 s");
    applyTo(trace, cast.mpWalker, "DamagePool_Damage_Buff", -1.0f);
    hazardFrames(trace, world, cast, 22);
    cancelOn(trace, cast.mpWalker, "DamagePool_Damage_Buff");
    hazardFrames(trace, world, cast, 1);

    trace.line("Walker is slowed and walks 1.5 back at half its speed, and is slowed again at 3.0 s");
    applyTo(trace, cast.mpWalker, "SlowTrap_Debuff_Buff", 5.0f);
    hazardFrames(trace, world, cast, 1);
    walkTo(trace, cast.mpWalker, {0.0f, 0.0f, -1.5f});
    hazardFrames(trace, world, cast, 29);
    applyTo(trace, cast.mpWalker, "SlowTrap_Debuff_Buff", 5.0f);
    hazardFrames(trace, world, cast, 51);

    trace.line("Walker is rooted for 5.0 s, and tries to walk to (0, 2) a second in");
    applyTo(trace, cast.mpWalker, "RootTrap_Debuff_Buff", 5.0f);
    hazardFrames(trace, world, cast, 10);
    walkTo(trace, cast.mpWalker, {0.0f, 0.0f, 2.0f});
    hazardFrames(trace, world, cast, 41);
    trace.line("Walker is free and walks to (0, 2)");
    walkTo(trace, cast.mpWalker, {0.0f, 0.0f, 2.0f});
    hazardFrames(trace, world, cast, 20);

    trace.line("Bomb starts its delayed explosion");
    LifeCycleWorld::play(cast.mpBomb, "Delayed_Explosion");
    hazardFrames(trace, world, cast, 31);
    trace.line("connection received %zu packets", connection.count());
    trace.line("end");
}

void replayHazards(ScenarioTrace& trace, const std::string& recorded)
{
    LifeCycleWorld world(hazardActors(), hazardBuffs(), false, shippedBuffs(hazardBuffs()));
    HazardCleanup cleanup;
    becomeReplayClient();
    const Cast cast = castOf(world, trace);
    if (cast.mpWalker && cast.mpBomb) {
        world.frame(kDelta);
        Kiv::Solvane::Testing::shown().clear();
        trace.line("client world; Walker %012llx, Bomb %012llx",
                   static_cast<unsigned long long>(getWorldId(cast.mpWalker)),
                   static_cast<unsigned long long>(getWorldId(cast.mpBomb)));
        RecordingConnection own;
        traceHazardFrames(trace, own);
        // A still frame after each one fed: what the packets posted (an actor's
        // destruction) is carried out, and no timer moves.
        own.feed(trace, recorded, [&]() {
            world.frame(0.0f);
            listAll(trace, cast);
        });
        ActionQueue::flush();
        // The feed has no clock: the walk the last order began ends when the
        // client's own time runs on.
        trace.line("the client runs on for a second");
        for (int i = 0; i < 10; ++i)
            world.frame(kDelta);
        listAll(trace, cast);
        trace.line("own connection received %zu packets", own.count());
    }
    PacketRouter::instance().unregisterAll();
    trace.line("end");
}

} // namespace Kiv::Testing
