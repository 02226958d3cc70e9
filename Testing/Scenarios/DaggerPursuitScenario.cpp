// The dagger fighter's stabby pursuit on a host with one remote peer, frame
// by frame on the fake clock (0.05 s frames) with seeded draws, one fighter
// per tier and one hero: the Ninja pursuit and its stab as built (with their
// branches); an enemy within reach at the first step; a hero found at a
// later step; a chase that finds no one and ends with the stop animation;
// the reach under Projection; the Shadow pursuit; a second pursuit after a
// first that reached; the stab on its own, hitting, at the edge of its reach
// and missing; and bad input (no target, a target that dies mid-chase).
// Every frame the fighter's place, its flag and running abilities are
// printed, with the actors' state, the presentation lines and every frame
// the peer receives. The replay feeds those frames to the peer's client
// world and sends nothing back.
#include "Common/DesignData/StartupTypes.h"
#include "Common/Helpers/DesignHelpers.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivGameplay/Common/Actions/ActionAutoMoveTo.h"
#include "KivGameplay/Common/Actions/ActionModifyAttribute.h"
#include "KivGameplay/Common/Actions/ActionQueue.h"
#include "KivGameplay/Common/Behavior/BehaviorMemory.h"
#include "KivGameplay/Common/Components/CAbility.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/CScriptMemory.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/Session/ActorHelpers.h"
#include "KivGameplay/Common/Session/PeerInfoManager.h"
#include "KivGameplay/Common/World/WorldRoles.h"
#include "Testing/Scenarios/EnemyStage.h"
#include "Testing/Scenarios/RecordingConnection.h"
#include "Testing/Scenarios/ScenarioProbe.h"
#include "Testing/Scenarios/ScenarioTrace.h"
#include "Testing/TimeHooks.h"

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace Kiv::Testing {

namespace {

using namespace Kiv::Gameplay;
using namespace EnemyStage;
using Kiv::Base::hashFnv1a;
using Kiv::Math::Vector3;

// Records one long host run, then lets a peer world replay it. The run is a single lambda handed
// to runOnHost: each case places the actors, starts an ability and steps the stage through
// watchFighter, which prints after every frame. Cases share one stage, one frame counter and one
// seeded draw sequence, so each starts from what the case before left behind, and moving or adding
// one can change the output after it. Recording and replay take the same options, seed and frame
// length, and those must stay equal for the peer's world to match the host's.
constexpr float kDelta = 0.05f;
constexpr uint32_t kSeed = 0x5ab1;
// Used twice: as the host's closing stretch (30 frames of 0.05 s, 1.5 s) and as an argument of the
// replay, so both ends change together.
constexpr uint32_t kRunOnFrames = 30;

// Serves both as the list the stage is set up with and as the list watchFighter polls. The stabs
// are in it because a pursuit queues its stab by itself; without them that follow-up would not
// show in the running column.
const char* const kAbilities[] = {"Daggers_StabbyPursuit_Ninja", "Daggers_StabbyPursuit_Shadow",
                                  "Daggers_StabbyPursuit_Stabby_Ninja", "Daggers_StabbyPursuit_Stabby_Shadow"};

// Built afresh by the recording and by the replay, so both stages come from one description.
StageOptions stageOptions()
{
    StageOptions options;
    options.mAbilities.assign(std::begin(kAbilities), std::end(kAbilities));
    options.mBuffs = {"Buff_Engaged", "Buff_IncreaseStance", "Buff_Immovable", "Buff_AbilityWarningIndicator"};
    options.mbMovable = true;
    options.mbShippedProps = true;
    return options;
}

// The fighter's flag, or "unset".
std::string flagOf(CActor* fighter)
{
    // A fighter without script memory and one whose memory lacks the key both give "unset", which
    // keeps them apart from a stored 0.
    BehaviorMemory* memory = findScriptMemory(fighter);
    const void* value = memory ? memory->find(hashFnv1a("HasReachedTarget"), false) : nullptr;
    if (!value)
        return "unset";
    int32_t flag = 0;
    // The entry comes back as an untyped pointer; copying four bytes reads it as an int32_t
    // without assuming alignment.
    std::memcpy(&flag, value, sizeof flag);
    return std::to_string(flag);
}

// Per frame: the fighter's place, distance to the hero, flag and running
// abilities.
void watchFighter(ScenarioTrace& trace, Stage& stage, ScenarioWatch& watch, uint32_t& frame, float seconds,
                  CActor* fighter, CActor* hero)
{
    // The added half rounds to the nearest frame, since a float division that lands just under a
    // whole number would otherwise lose one: 2.6 s gives 52 frames, 0.05 s gives 1.
    const uint32_t frames = uint32_t(seconds / kDelta + 0.5f);
    for (uint32_t i = 1; i <= frames; ++i) {
        // The caller's counter runs on across calls, while the printed time restarts at 0.05 s
        // with each call. Everything below is read after the frame has run.
        watch.runFrame(stage.scene, ++frame, kDelta);
        const Vector3 p = fighter->getPosition();
        // Without a hero the fighter's own place stands in, so the distance prints as 0.00. Height
        // is left out of the distance.
        const Vector3 h = hero ? hero->getPosition() : p;
        std::string running;
        for (const char* name : kAbilities)
            if (CAbility* ability = Stage::ability(fighter, name); ability && ability->isRunning())
                running += std::string(" ") + name;
        trace.line("  at %.2f s fighter (%.2f %.2f) %.2f from the hero, flag %s, running%s",
                   double(float(i) * kDelta), double(p.x), double(p.z), double(std::hypot(p.x - h.x, p.z - h.z)),
                   flagOf(fighter).c_str(), running.empty() ? " nothing" : running.c_str());
    }
}

// The value stays set for the stage's later cases until it is written back, so a case that sets
// one has to clear it.
void setVariable(const char* name, int32_t value) { Kiv::Solvane::LevelVariables::setInt(hashFnv1a(name), value); }

} // namespace

void runDaggerPursuit(ScenarioTrace& trace)
{
    runOnHost(trace, stageOptions(), kSeed, "dagger-pursuit", [&](Stage& stage, ScenarioWatch& watch) {
        // Nothing below calls it, so it has to stay a named local: a temporary would be gone
        // before the first frame.
        MoveTrace moves(trace);
        uint32_t frame = 0;
        CActor* hero = stage.hero();
        CActor* plain = stage.enemy(kPlain);
        CActor* elite = stage.enemy(kElite1);
        // The large base values keep the hero alive through every stab before the death case,
        // which puts attribute 0 back to 0.
        for (uint8_t attribute : {uint8_t(1), uint8_t(0)})
            ActionModifyAttribute(ActorReference(hero), ActionModifyAttribute::kSetBase, attribute, 0, 100000.0f)
                .execute(false);
        trace.line("the fighters take their tiers");
        stage.applyTiers();
        watchFighter(trace, stage, watch, frame, 0.05f, plain, hero);

        for (const char* name : {"Daggers_StabbyPursuit_Ninja", "Daggers_StabbyPursuit_Stabby_Ninja"}) {
            trace.line("%s as built", name);
            Stage::traceTimeline(trace, Stage::ability(plain, name), true);
        }

        const Vector3 spot{0.0f, 0.0f, 0.0f};
        // Both actors are placed before the ability starts, so it begins at the stated distance:
        // the fighter stands on +z facing -z, the hero at the origin facing it. Any move the hero
        // made in an earlier case is undone here.
        const auto pursue = [&](CActor* fighter, const char* ability, CActor* target, const Vector3& from,
                                float seconds) {
            Stage::place(fighter, from, {0.0f, 0.0f, -1.0f});
            Stage::place(hero, spot, {0.0f, 0.0f, 1.0f});
            Stage::play(fighter, ability, target);
            watchFighter(trace, stage, watch, frame, seconds, fighter, hero);
            traceState(trace, stage);
        };

        trace.line("the hero already within reach (1.8 away) at the first step");
        pursue(plain, "Daggers_StabbyPursuit_Ninja", hero, {0.0f, 0.0f, 1.8f}, 2.6f);
        trace.line("a second pursuit after the first reached: the flag starts at 0 again");
        pursue(plain, "Daggers_StabbyPursuit_Ninja", hero, {0.0f, 0.0f, 6.0f}, 3.2f);
        trace.line("the hero 12 away, stepping within reach at the chase's sixth step");
        {
            // Written out because the hero has to move halfway, which pursue has no room for.
            Stage::place(plain, {0.0f, 0.0f, 12.0f}, {0.0f, 0.0f, -1.0f});
            Stage::place(hero, spot, {0.0f, 0.0f, 1.0f});
            Stage::play(plain, "Daggers_StabbyPursuit_Ninja", hero);
            watchFighter(trace, stage, watch, frame, 1.25f, plain, hero);
            trace.line("  the hero steps in");
            // 25 frames have run by now. The new spot is 1.5 from where the fighter started at z
            // 12. Times print from 0.05 s again, so "at 0.10 s" below is 1.35 s into the chase.
            Stage::place(hero, {0.0f, 0.0f, 10.5f}, {0.0f, 0.0f, 1.0f});
            watchFighter(trace, stage, watch, frame, 2.2f, plain, hero);
            traceState(trace, stage);
        }
        trace.line("no enemy reached: the hero 28 away, the chase runs out");
        pursue(elite, "Daggers_StabbyPursuit_Ninja", hero, {0.0f, 0.0f, 28.0f}, 3.8f);

        trace.line("the reach without Projection: the hero 2.9 away");
        {
            // Clears the plain fighter out of the lane. The hero is not placed in this block: the
            // 2.9 relies on the preceding pursue having left it at the origin.
            Stage::place(plain, {-20.0f, 0.0f, -20.0f}, {0.0f, 0.0f, 1.0f});
            CActor* still = stage.enemy(kNonElite);
            Stage::place(still, {0.0f, 0.0f, 2.9f}, {0.0f, 0.0f, -1.0f});
            Stage::play(still, "Daggers_StabbyPursuit_Ninja", hero);
            watchFighter(trace, stage, watch, frame, 1.0f, still, hero);
            // Ends the first pursuit so the second starts from rest, with 12 frames to settle in
            // between. A missing ability and a refused cancel both print "no".
            CAbility* pursuit = Stage::ability(still, "Daggers_StabbyPursuit_Ninja");
            trace.line("  cancelled: %s", pursuit && pursuit->cancel() ? "yes" : "no");
            watchFighter(trace, stage, watch, frame, 0.6f, still, hero);
            trace.line("the reach under Projection (2.73): the hero 2.9 away");
            // Set before play and cleared only after the 48 watched frames, so the whole pursuit
            // runs under it and the later cases do not. At 2.9 the hero stands 0.17 beyond the
            // 2.73 named above.
            setVariable("kRogueVar_HasActivated_Shimmering_Projection", 1);
            Stage::place(still, {0.0f, 0.0f, 2.9f}, {0.0f, 0.0f, -1.0f});
            Stage::play(still, "Daggers_StabbyPursuit_Ninja", hero);
            watchFighter(trace, stage, watch, frame, 2.4f, still, hero);
            setVariable("kRogueVar_HasActivated_Shimmering_Projection", 0);
        }

        trace.line("the Shadow pursuit queues the Shadow stab");
        pursue(stage.enemy(kElite2), "Daggers_StabbyPursuit_Shadow", hero, {0.0f, 0.0f, 1.8f}, 2.6f);

        trace.line("the stab on its own: the hero 1.0 away");
        pursue(plain, "Daggers_StabbyPursuit_Stabby_Ninja", hero, {0.0f, 0.0f, 1.0f}, 1.6f);
        trace.line("the stab at the edge of its reach: the hero 3.0 away");
        // This case and the next bracket the stab's reach from both sides, at 3.0 and 3.6; a
        // change of reach that crosses either distance shows up in the trace.
        pursue(plain, "Daggers_StabbyPursuit_Stabby_Ninja", hero, {0.0f, 0.0f, 3.0f}, 1.6f);
        trace.line("the stab just out of its reach: the hero 3.6 away, the hop still comes");
        pursue(plain, "Daggers_StabbyPursuit_Stabby_Ninja", hero, {0.0f, 0.0f, 3.6f}, 1.6f);
        trace.line("the stab missing: the hero 8 away, the hop still comes");
        pursue(plain, "Daggers_StabbyPursuit_Stabby_Ninja", hero, {0.0f, 0.0f, 8.0f}, 1.6f);

        trace.line("bad input: a pursuit without a target (the pursuit search finds the hero)");
        // The hero is still at the origin from the stab cases, 6 away, and that is what the search
        // has to find.
        Stage::place(plain, {0.0f, 0.0f, 6.0f}, {0.0f, 0.0f, -1.0f});
        Stage::play(plain, "Daggers_StabbyPursuit_Ninja", nullptr);
        watchFighter(trace, stage, watch, frame, 3.0f, plain, hero);
        trace.line("bad input: the target dies mid-chase");
        Stage::place(plain, {0.0f, 0.0f, 14.0f}, {0.0f, 0.0f, -1.0f});
        Stage::play(plain, "Daggers_StabbyPursuit_Ninja", hero);
        watchFighter(trace, stage, watch, frame, 0.9f, plain, hero);
        // Comes 18 frames into the chase, with the fighter started 14 away. The hero is not
        // revived, so cases that need a living target belong above this one. Its position is still
        // read on each of the 60 frames that follow.
        ActionModifyAttribute(ActorReference(hero), ActionModifyAttribute::kSetBase, 0, 0, 0.0f).execute(false);
        watchFighter(trace, stage, watch, frame, 3.0f, plain, hero);
        traceState(trace, stage);

        trace.line("the clock runs on");
        watchFighter(trace, stage, watch, frame, float(kRunOnFrames) * kDelta, plain, hero);
        trace.line("host state");
        traceState(trace, stage);
    });
}

void replayDaggerPursuit(ScenarioTrace& trace, const std::string& frames)
{
    // The recorded frames only make sense against a stage set up as the host's was, hence the same
    // options, seed and frame length.
    replayStage(trace, frames, stageOptions(), kSeed, kDelta, kRunOnFrames);
}

} // namespace Kiv::Testing
