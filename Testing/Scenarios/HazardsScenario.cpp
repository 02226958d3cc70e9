// The floor traps' buffs and the delayed explosion on a host with one
// remote peer, on the fake clock ("hazards"): a walker steps on a spike and
// stays (one hit at 1.5 s, the buff gone a tenth later), stands in a pool
// (hits at 1.5 s and 2.0 s until it steps out), is slowed and slowed again
// (the slow expands), and a bomb carrier explodes 3.0 s after it starts.
// Every packet the peer gets is traced in hex; after each frame the actors'
// buffs are listed with their stacks and the presentation that ran. The
// replay feeds the frames into a client world: the same buffs appear and
// nothing is sent back.
#include "Common/Behaviors/FloorHazards.h"
#include "KivGameplay/Common/Actions/ActionApplyBuff.h"
#include "KivGameplay/Common/Actions/ActionCancelBuff.h"
#include "KivGameplay/Common/Actions/ActorGuid.h"
#include "KivGameplay/Common/GameplayBehaviors/BuffBehaviors.h"
#include "KivGameplay/Common/Actions/ActionQueue.h"
#include "KivGameplay/Common/Components/CBuffSet.h"
#include "KivGameplay/Common/Networking/PacketIds.h"
#include "KivGameplay/Common/Networking/PacketRouter.h"
#include "KivGameplay/Common/Session/ActorHelpers.h"
#include "Testing/Scenarios/HexText.h"
#include "Testing/Scenarios/PacketNames.h"
#include "Testing/Scenarios/LifeCycleWorld.h"
#include "Testing/Scenarios/RecordingConnection.h"
#include "Testing/Scenarios/ScenarioTrace.h"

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
    trace.line("  -- %s bears%s", name, names.empty() ? " nothing" : names.c_str());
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

std::vector<TestActor> hazardActors() { return {hazardActor("Walker"), hazardActor("Bomb")}; }

std::vector<std::string> hazardBuffs()
{
    return {"SpikeTrap_Damage_Buff", "DamagePool_Damage_Buff", "SlowTrap_Debuff_Buff", "RootTrap_Debuff_Buff"};
}

struct Cast {
    CActor* mpWalker = nullptr;
    CActor* mpBomb = nullptr;
    uint64_t mBombGuid = 0;
};

void listAll(ScenarioTrace& trace, const Cast& cast)
{
    listHazardShown(trace);
    listHazardBuffs(trace, cast.mpWalker, "Walker");
    listHazardBuffs(trace, findActorByGuid(cast.mBombGuid), "Bomb");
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
    cast.mpWalker = world.spawn("Walker", {0.0f, 0.0f, 0.0f}, 2);
    cast.mpBomb = world.spawn("Bomb", {3.0f, 0.0f, 0.0f}, 3);
    if (cast.mpWalker && cast.mpBomb) {
        trace.setName(cast.mpWalker, "Walker");
        trace.setName(cast.mpBomb, "Bomb");
        ActorReference reference{cast.mpBomb};
        cast.mBombGuid = actorGuidOf(reference);
    }
    return cast;
}

} // namespace

void runHazards(ScenarioTrace& trace)
{
    LifeCycleWorld world(hazardActors(), hazardBuffs());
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

    trace.line("Walker is slowed, and slowed again at 3.0 s");
    applyTo(trace, cast.mpWalker, "SlowTrap_Debuff_Buff", 5.0f);
    hazardFrames(trace, world, cast, 30);
    applyTo(trace, cast.mpWalker, "SlowTrap_Debuff_Buff", 5.0f);
    hazardFrames(trace, world, cast, 51);

    trace.line("Bomb starts its delayed explosion");
    LifeCycleWorld::play(cast.mpBomb, "Delayed_Explosion");
    hazardFrames(trace, world, cast, 31);
    trace.line("connection received %zu packets", connection.count());
    trace.line("end");
}

void replayHazards(ScenarioTrace& trace, const std::string& recorded)
{
    LifeCycleWorld world(hazardActors(), hazardBuffs(), false);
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
        own.feed(trace, recorded, [&]() { listAll(trace, cast); });
        ActionQueue::flush();
        trace.line("own connection received %zu packets", own.count());
    }
    PacketRouter::instance().unregisterAll();
    trace.line("end");
}

} // namespace Kiv::Testing
