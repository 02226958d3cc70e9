// Zevrakin on a host with one remote peer, on a flat floor, at 0.05 s frames
// of the fake clock: chain presses 0.45 s apart walk the chain and start
// over, a late press starts it again; after a dash the press plays the dash
// attack and the next one step 2; the steps' damage and the enemy's
// knockback; the lunge's reach with and without the dash marker and with
// the enemy close; the special with its self-projectile and dash, under the
// mastery and cut short by a stun (the stun's own cancel of the abilities
// runs on every peer, so the client ends the special too). Every frame the
// peer receives is printed in hex. The replay feeds those frames to the
// peer's client world, whose own hero Zevrakin is, with its clock running
// with the host's: it shows the same buffs and health and sends nothing
// back.
#include "Client/App/GamePackets.h"
#include "Common/DesignData/StartupTypes.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivGameplay/Common/Actions/ActionCancelBuff.h"
#include "KivGameplay/Common/Actions/ActionQueue.h"
#include "KivGameplay/Common/Components/CAbility.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/CBuffSet.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/Networking/PacketRouter.h"
#include "KivGameplay/Common/Session/ActorHelpers.h"
#include "KivGameplay/Common/Session/PeerInfoManager.h"
#include "KivGameplay/Common/World/WorldRoles.h"
#include "Testing/Scenarios/HeroStepScene.h"
#include "Testing/Scenarios/HexText.h"
#include "Testing/Scenarios/RecordingConnection.h"
#include "Testing/Scenarios/ScenarioProbe.h"
#include "Testing/Scenarios/ScenarioTrace.h"
#include "Testing/TimeHooks.h"

#include <cstdlib>

namespace Kiv::Testing {

namespace {

using namespace Kiv::Gameplay;
using namespace HeroStep;
using Kiv::Base::hashFnv1a;

constexpr unsigned kSeed = 0x2e7;
constexpr float kTick = 0.05f;
constexpr const char* kChain = "Zevrakin_Attack_Chain";
constexpr const char* kPlayed[] = {"Zevrakin_Attack_Chain1", "Zevrakin_Attack_Chain2", "Zevrakin_Attack_Chain3",
                                   "Zevrakin_DashAttack", "Zevrakin_Special"};
const Kiv::Math::Vector3 kAhead{0.0f, 0.0f, 1.0f};

// The hero's running abilities of the kit, by name.
std::string running(const Scene& world)
{
    std::string names;
    for (const char* name : kPlayed) {
        const CAbility* ability = world.ability(name);
        if (ability && ability->mStateIndex == CAbility::kStateRunning)
            names += std::string(" ") + name;
    }
    return names.empty() ? " none" : names;
}

struct Clock {
    Scene& world;
    ScenarioWatch& watch;
    ScenarioTrace& trace;
    uint32_t frame = 0;
    float time = 0.0f;

    // Runs frames for the seconds, tracing each change of the running set.
    void run(float seconds)
    {
        std::string before = running(world);
        const uint32_t frames = uint32_t(seconds / kTick + 0.5f);
        for (uint32_t i = 0; i < frames; ++i) {
            step(world, watch, ++frame, kTick);
            time += kTick;
            const std::string now = running(world);
            if (now != before)
                trace.line("  t %.2f running%s", double(time), now.c_str());
            before = now;
        }
    }
    void press(const char* ability = kChain)
    {
        trace.line("t %.2f press %s", double(time), ability);
        play(world, ability);
        trace.line("  running%s", running(world).c_str());
    }
};

// Back to the start: the hero at the origin facing +z, the enemy at the
// distance ahead, no ability running, the hero's step buffs gone.
void reset(Clock& clock, float enemyDistance)
{
    Scene& world = clock.world;
    for (const char* name : kPlayed)
        if (CAbility* ability = world.ability(name); ability && ability->mStateIndex == CAbility::kStateRunning)
            ability->cancel();
    place(world.hero, {0.0f, 0.0f, 0.0f}, kAhead);
    place(world.enemy, {0.0f, 0.0f, enemyDistance});
    clock.run(1.5f); // the trackers run out
    clock.trace.line("reset: enemy %.2f ahead", double(enemyDistance));
    world.traceHero(clock.trace);
}

void runScript(Scene& world, ScenarioTrace& trace)
{
    ScenarioWatch watch(trace);
    Clock clock{world, watch, trace};
    apply(world.hero, kProbe, -1.0f);

    trace.line("chain presses 0.45 s apart, the enemy 1.2 ahead (in both hit areas)");
    place(world.enemy, {0.0f, 0.0f, 1.2f});
    for (int i = 0; i < 4; ++i) {
        clock.press();
        clock.run(0.45f);
    }
    trace.line("step 3 holds the locks until 1.5: the press after it starts over");
    clock.run(0.2f);
    clock.press();
    clock.run(0.6f);
    world.traceHero(trace);
    world.traceEnemy(trace);
    trace.line("  enemy buffs%s", world.buffsOf(world.enemy).c_str());
    trace.line("a press 0.6 s after step 1 ended");
    clock.run(0.4f);
    clock.press();
    clock.run(1.0f);
    world.traceEnemy(trace);

    reset(clock, 1.2f);
    trace.line("after a dash: the dash attack, then step 2 within 0.55 s");
    apply(world.hero, "Buff_DashMarker", 0.4f);
    apply(world.hero, "Buff_PrimaryComboTracker_2", 0.5f);
    world.traceHero(trace);
    clock.press();
    world.traceHero(trace);
    clock.run(0.35f);
    world.traceHero(trace);
    world.traceEnemy(trace);
    trace.line("  enemy buffs%s", world.buffsOf(world.enemy).c_str());
    clock.run(0.3f);
    clock.press();
    world.traceHero(trace);
    clock.run(0.5f);
    world.traceEnemy(trace);

    reset(clock, 4.3f);
    trace.line("the lunge toward an enemy 4.3 ahead: at most 1.5");
    clock.press();
    clock.run(0.45f);
    world.traceHero(trace);
    reset(clock, 6.0f);
    trace.line("the lunge under the dash marker toward an enemy 6.0 ahead: at most 2.5");
    apply(world.hero, "Buff_DashMarker", -1.0f);
    clock.press("Zevrakin_Attack_Chain1");
    clock.run(0.45f);
    world.traceHero(trace);
    // Ended here, not by time, so the peer's client drops it too.
    ActionCancelBuff(ActorReference(world.hero), hashFnv1a("Buff_DashMarker")).execute(false);
    reset(clock, 2.45f);
    trace.line("the enemy 2.45 ahead: a lunge under 0.1 does not move");
    clock.press();
    clock.run(0.45f);
    world.traceHero(trace);

    reset(clock, 1.0f);
    trace.line("the special toward the enemy 1.0 ahead");
    clock.press("Zevrakin_Special");
    world.traceHero(trace);
    for (int i = 0; i < 12; ++i) {
        clock.run(kTick);
        if (i == 5 || i == 7 || i == 11)
            world.traceHero(trace);
    }
    world.traceEnemy(trace);

    reset(clock, 1.0f);
    trace.line("the special under the mastery: a dash marker for 0.8 s, then the dash attack");
    apply(world.hero, "Buff_Mastery_Zevrakin_007", -1.0f);
    clock.press("Zevrakin_Special");
    clock.run(0.35f);
    world.traceHero(trace);
    clock.run(0.2f);
    clock.press();
    world.traceHero(trace);
    clock.run(0.5f);
    world.traceEnemy(trace);

    reset(clock, 3.0f);
    trace.line("the special cut short by a stun");
    clock.press("Zevrakin_Special");
    clock.run(0.1f);
    trace.line("t %.2f the hero is stunned for 0.1 s", double(clock.time));
    apply(world.hero, "Buff_PlayerFacing_Stun", 0.1f);
    trace.line("  running%s", running(world).c_str());
    clock.run(kTick);
    world.traceHero(trace);
    clock.run(0.1f);
    world.traceHero(trace);
}

} // namespace

void runZevrakin(ScenarioTrace& trace)
{
    ScopedTimebase timebase(1, 1, true);
    Kiv::Solvane::registerStartupTypes();
    setServer(true);
    setClient(true);
    std::srand(kSeed);
    setTrace(&trace);
    {
        Scene world(true, true);
        trace.line("host world");
        if (!world.mbReady) {
            trace.line("scene could not be built");
        } else {
            trace.setName(world.hero, "Zevrakin");
            trace.setName(world.enemy, "Enemy");
            RecordingConnection remote;
            remote.recordFramesOf(trace, "zevrakin");
            remote.setObserver([&trace](const RecordingConnection& self, const SentPacket& packet) {
                trace.line("  %s connection %d got %s: %s", ScenarioWatch::phase(), int(self.id()), packet.name.c_str(),
                           hexPacked(packet.bytes).c_str());
            });
            PeerInfo peer;
            peer.mActor = getWorldId(world.hero);
            PeerInfoManager::addPeer(remote.id(), peer);
            runScript(world, trace);
            trace.line("connection %d received %zu packets", int(remote.id()), remote.count());
            PeerInfoManager::removeAll();
        }
        Kiv::Gameplay::ActorHelpers::clearLocalPlayers();
    }
    setTrace(nullptr);
    setServer(false);
    setClient(false);
}

void replayZevrakin(ScenarioTrace& trace, const std::string& frames)
{
    ScopedTimebase timebase(1, 1, true);
    Kiv::Solvane::registerStartupTypes();
    {
        becomeReplayClient();
        Scene world(false, true);
        Kiv::Solvane::registerGamePackets();
        trace.line("client world of Zevrakin");
        if (!world.mbReady) {
            trace.line("scene could not be built");
        } else {
            trace.setName(world.hero, "Zevrakin");
            trace.setName(world.enemy, "Enemy");
            RecordingConnection own;
            // The hero is this peer's own actor, as the host has it and as
            // the join would have told it: the client spends its charges
            // itself, the host does not send them back to it.
            own.addOwnPeer(trace, getWorldId(world.hero));
            own.setObserver([&trace](const RecordingConnection&, const SentPacket& packet) {
                trace.line("  own connection sent %s: %s", packet.name.c_str(), hexPacked(packet.bytes).c_str());
            });
            // The client's clock runs with the host's between the frames.
            ScenarioWatch watch(trace);
            uint32_t frame = 0;
            own.feedWithHostClock(trace, frames, kTick, [&] { step(world, watch, ++frame, kTick); }, [&] {
                ActionQueue::flush();
                trace.line("  hero buffs%s", world.buffsOf(world.hero).c_str());
                trace.line("  enemy buffs%s", world.buffsOf(world.enemy).c_str());
                world.traceEnemy(trace);
            });
            trace.line("own connection sent %zu packets", own.count());
        }
        Kiv::Gameplay::ActorHelpers::clearLocalPlayers();
        PacketRouter::instance().unregisterAll();
    }
    setClient(false);
}

} // namespace Kiv::Testing
