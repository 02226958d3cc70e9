// The hero attack step on a host with one remote peer, frame by frame on the
// fake clock (whole milliseconds, so 0.02 s frames): Zevrakin's first chain
// step (windup 0.2, recovery 0.2) hits in the tenth frame and ends by the
// twentieth, its tracker then living 0.5 s; at 0.5 s frames it winds up in the
// starting frame, hits in the next and ends in the one after. Interrupted
// between windup and recovery it leaves no lock and no standard buff. An
// enemy whose body reaches into the cone with 0.65 of its radius is hit,
// one just beyond is not (the step then deals nothing and still applies
// its tracker). The last step knocks the enemy back.
// The ten announcement events are traced by a listener on the hero; the
// third step also raises the final-strike start. Under "Buff_Effect_Primary"
// with Fire the faint fire hand effects ride on the step; under
// "Buff_Effect_Strike" too, both show on the final strike; an unmatched word
// installs nothing. A tracker re-applied keeps the longer of its times.
// Every frame the peer receives is printed in hex (the damage requests
// among them); the clock then runs on until the timed buffs end. The replay
// feeds those frames to the peer's client world, where Zevrakin is the local
// player, its clock running on to the host's time of each frame (so its
// steps finish, and use their charges, before the host's refills arrive):
// it ends in the host's state and sends nothing back.
#include "Common/DesignData/StartupTypes.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivGameplay/Common/Actions/ActionCancelBuff.h"
#include "KivGameplay/Common/Components/CAbility.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/CBuffSet.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/Components/CCombatable.h"
#include "KivGameplay/Common/Networking/PacketRouter.h"
#include "KivGameplay/Common/Session/ActorHelpers.h"
#include "KivGameplay/Common/Session/PeerInfoManager.h"
#include "KivGameplay/Common/World/WorldRoles.h"
#include "Testing/Scenarios/HexText.h"
#include "Testing/Scenarios/HeroStepScene.h"
#include "Testing/Scenarios/PeerReplay.h"
#include "Testing/Scenarios/RecordingConnection.h"
#include "Testing/Scenarios/ScenarioProbe.h"
#include "Testing/Scenarios/ScenarioTrace.h"
#include "Testing/TimeHooks.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace Kiv::Testing {

namespace {

using namespace Kiv::Gameplay;
using namespace HeroStep;
using Kiv::Base::hashFnv1a;

constexpr unsigned kSeed = 0x5eed;
// 1.2 s of 0.02 s frames: longer than any timed buff the run leaves (on the
// replaying client each one starts its full time when its packet arrives).
constexpr uint32_t kRunOnFrames = 60;

// What the host and the replaying client must agree on: the hero's place and
// buffs, the enemy's place, health and buffs, the states of the hero's chain
// abilities.
std::vector<std::string> state(const Scene& world)
{
    char text[512];
    std::vector<std::string> lines;
    std::snprintf(text, sizeof text, "  hero at (%.2f, %.2f) buffs%s", double(world.hero->getPosition().x),
                  double(world.hero->getPosition().z), world.buffsOf(world.hero).c_str());
    lines.push_back(text);
    const auto* combat = findChild<CCombatable>(world.enemy);
    std::snprintf(text, sizeof text, "  enemy at (%.2f, %.2f) health %.1f buffs%s", double(world.enemy->getPosition().x),
                  double(world.enemy->getPosition().z), combat ? double(combat->getHealth()) : -1.0,
                  world.buffsOf(world.enemy).c_str());
    lines.push_back(text);
    std::string abilities = "  abilities";
    for (const char* name : {"Zevrakin_Attack_Chain", "Zevrakin_Attack_Chain1", "Zevrakin_Attack_Chain2",
                             "Zevrakin_Attack_Chain3", "Zevrakin_DashAttack"}) {
        const CAbility* ability = world.ability(name);
        std::snprintf(text, sizeof text, " %s %d", name + 9, ability ? int(ability->getStateId()) : -1);
        abilities += text;
    }
    lines.push_back(abilities);
    return lines;
}

} // namespace

void runAttackStep(ScenarioTrace& trace)
{
    ScopedTimebase timebase(1, 1, true);
    Kiv::Solvane::registerStartupTypes();
    setServer(true);
    setClient(true);
    std::srand(kSeed);
    setTrace(&trace);
    {
        Scene world(true, false);
        trace.line("host world");
        if (!world.mbReady) {
            trace.line("scene could not be built");
        } else {
            trace.setName(world.hero, "Zevrakin");
            trace.setName(world.enemy, "Enemy");
            ScenarioWatch watch(trace);
            RecordingConnection remote;
            remote.recordFramesOf(trace, "attack-step");
            remote.setObserver([&trace](const RecordingConnection& self, const SentPacket& packet) {
                trace.line("  %s connection %d got %s: %s", ScenarioWatch::phase(), int(self.id()), packet.name.c_str(),
                           hexPacked(packet.bytes).c_str());
            });
            PeerInfo peer;
            peer.mActor = getWorldId(world.hero);
            PeerInfoManager::addPeer(remote.id(), peer);
            apply(world.hero, kProbe, -1.0f);
            uint32_t frame = 0;
            const float tick = 0.02f; // the fake clock counts whole milliseconds

            trace.line("step 1 at 0.02 s frames, the enemy 4.3 ahead (its body reaches 0.325 into the cone of 4)");
            play(world, "Zevrakin_Attack_Chain1");
            world.traceHero(trace);
            runStep(world, watch, frame, tick, "Zevrakin_Attack_Chain1", 60);
            for (uint32_t i = 0; i < 40; ++i) {
                watch.runFrame(world.scene, ++frame, tick);
                if (!findChild<CBuffSet>(world.hero) ||
                    findChild<CBuffSet>(world.hero)->getStacks(hashFnv1a("Buff_PrimaryComboTracker_1")) == 0) {
                    trace.line("  the tracker is gone %u frames after the step (t %.3f)", i + 1,
                               double(float(i + 1) * tick));
                    break;
                }
            }

            trace.line("step 1 at 0.5 s frames");
            play(world, "Zevrakin_Attack_Chain1");
            runStep(world, watch, frame, 0.5f, "Zevrakin_Attack_Chain1", 6);
            watch.runFrame(world.scene, ++frame, 0.5f);
            world.traceHero(trace);

            trace.line("step 1 interrupted between windup and recovery");
            play(world, "Zevrakin_Attack_Chain1");
            for (uint32_t i = 0; i < 15; ++i)
                watch.runFrame(world.scene, ++frame, tick);
            world.traceHero(trace);
            if (CAbility* running = world.ability("Zevrakin_Attack_Chain1"))
                trace.line("  cancelled: %s", running->cancel() ? "yes" : "no");
            watch.runFrame(world.scene, ++frame, tick);
            world.traceHero(trace);

            trace.line("the enemy 4.4 ahead: just beyond the cone");
            place(world.enemy, {0.0f, 0.0f, 4.4f});
            play(world, "Zevrakin_Attack_Chain1");
            runStep(world, watch, frame, tick, "Zevrakin_Attack_Chain1", 60);

            trace.line("step 3 raises the final strike; under Fire for primaries and strikes");
            place(world.enemy, {0.0f, 0.0f, 1.2f});
            apply(world.hero, "Buff_Effect_Primary", -1.0f, int32_t(hashFnv1a("Fire")));
            apply(world.hero, "Buff_Effect_Strike", -1.0f, int32_t(hashFnv1a("Fire")));
            play(world, "Zevrakin_Attack_Chain3");
            world.traceHero(trace);
            traceEffects(trace);
            runStep(world, watch, frame, tick, "Zevrakin_Attack_Chain3", 60);
            traceEffects(trace);
            trace.line("  enemy buffs%s", world.buffsOf(world.enemy).c_str());

            trace.line("the chain after a dash: the dash attack, then step 2 within its tracker");
            apply(world.hero, "Buff_DashMarker", 0.4f);
            apply(world.hero, "Buff_PrimaryComboTracker_2", 0.5f);
            world.traceHero(trace);
            play(world, "Zevrakin_Attack_Chain");
            watch.runFrame(world.scene, ++frame, tick);
            world.traceHero(trace);
            runStep(world, watch, frame, tick, "Zevrakin_DashAttack", 60);
            play(world, "Zevrakin_Attack_Chain");
            watch.runFrame(world.scene, ++frame, tick);
            world.traceHero(trace);
            runStep(world, watch, frame, tick, "Zevrakin_Attack_Chain2", 60);

            trace.line("a tracker re-applied keeps the longer time");
            apply(world.hero, "Buff_PrimaryComboTracker_2", 0.2f);
            apply(world.hero, "Buff_PrimaryComboTracker_2", 0.5f);
            world.traceHero(trace);
            apply(world.hero, "Buff_PrimaryComboTracker_3", 0.7f);
            apply(world.hero, "Buff_PrimaryComboTracker_3", 0.5f);
            world.traceHero(trace);

            trace.line("the element buffs end");
            for (const char* name : {"Buff_Effect_Primary", "Buff_Effect_Strike"})
                ActionCancelBuff(ActorReference(world.hero), hashFnv1a(name)).execute(false);
            step(world, watch, ++frame, tick);
            world.traceHero(trace);
            traceEffects(trace);
            trace.line("the clock runs on until the timed buffs end");
            for (uint32_t i = 0; i < kRunOnFrames; ++i)
                step(world, watch, ++frame, tick);
            trace.line("host state");
            for (const std::string& line : state(world))
                trace.line("%s", line.c_str());
            trace.line("connection %d received %zu packets", int(remote.id()), remote.count());
            PeerInfoManager::removeAll();
        }
        Kiv::Gameplay::ActorHelpers::clearLocalPlayers();
    }
    setTrace(nullptr);
    setServer(false);
    setClient(false);
}

void replayAttackStep(ScenarioTrace& trace, const std::string& frames)
{
    ScopedTimebase timebase(1, 1, true);
    Kiv::Solvane::registerStartupTypes();
    std::srand(kSeed);
    setTrace(&trace);
    {
        Scene world(false, false);
        trace.line("client world of Zevrakin");
        if (!world.mbReady) {
            trace.line("scene could not be built");
        } else {
            trace.setName(world.hero, "Zevrakin");
            trace.setName(world.enemy, "Enemy");
            replayToPeer(trace, frames, {&world.scene, world.hero, [&] { return state(world); }, 0.02f, kRunOnFrames});
        }
        Kiv::Gameplay::ActorHelpers::clearLocalPlayers();
        PacketRouter::instance().unregisterAll();
    }
    setTrace(nullptr);
    setClient(false);
}

} // namespace Kiv::Testing
