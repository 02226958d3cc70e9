// The room transition's per-frame costs, each against a comparison in the
// same run: the intermission's poll (actors carrying the wrong-room marker)
// over 384 actors against a hand loop walking the actor pool the same way
// (the same state flags, then the marker); one world frame with four
// failsafe controllers, two boundary lines and a fade-to-black controller
// among 380 other actors against the same frame without them.
#include "Common/Behaviors/HeroCoreBuffs.h"
#include "Common/Behaviors/LevelLogic/LevelLogic_RogueTransitions.h"
#include "KivBase/Components/ComponentRegistry.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivBase/World/WorldFrame.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/CBuff.h"
#include "KivGameplay/Common/Components/CBuffSet.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/Blocks/LevelLogicRunContext.h"
#include "KivGameplay/Common/GameplayBehaviors/BehaviorBlocks.h"
#include "KivGameplay/Common/Session/ActorHelpers.h"
#include "KivGameplay/Common/World/ActorQuery.h"
#include "KivGameplay/Common/World/Definitions.h"

#include "Benchmarks/BenchWorld.h"

#include <benchmark/benchmark.h>

#include <vector>

using namespace Kiv::Solvane;
using Kiv::Base::hashFnv1a;
using Kiv::Gameplay::CActor;

namespace {

constexpr uint32_t kCrowd = 384;

// Raises the room for each of these component types to 2048, looked up by the hash of the type's
// name. The crowd alone needs 384 actors, each of which may carry buffs.
void setCrowdCapacities(Kiv::Gameplay::ComponentRegistry& registry)
{
    for (const char* type : {"CActor", "CBuffSet", "CBuff", "CTimer", "CUpdateDelegate"})
        registry.setCapacityOverride(hashFnv1a(type), 2048);
    Kiv::Bench::setPlayerCapacity(registry);
}

// The baseline looks this buff up by a hash of the same text, so the two strings must stay equal.
const Kiv::Gameplay::BuffDescriptor kMarker{"Buff_FailsafeTransition_WrongRoomMarker", 0, 1, 0, 1, {}, 0};
const Kiv::Gameplay::BuffDescriptor kFailsafe{"Buff_FailsafeTransition_Controller", 0, 1, 0, 1, {}, 0};
const Kiv::Gameplay::BuffDescriptor kEntryLine{"Buff_BoundaryLine_Entry", 0, 1, 0, 1, {}, 0};
const Kiv::Gameplay::BuffDescriptor kExitLine{"Buff_BoundaryLine_Exit", 0, 1, 0, 1, {}, 0};
const Kiv::Gameplay::BuffDescriptor kBlack{"Buff_FadeToBlack_Controller", 0, 1, 0, 1, {}, 0};

// The crowd for both the poll and the frame benchmarks. 55 actors (every seventh, from 0) carry
// the marker whether or not the transition buffs are added, so the two frame runs differ only in
// those seven buffs.
struct Crowd {
    // `transition`: the seven transition buffs on the first actors.
    explicit Crowd(bool transition)
    {
        HeroCore::linkDefinitions();
        Kiv::Gameplay::foldBuffDefinitions();
        for (uint32_t i = 0; i < kCrowd; ++i) {
            // The first four actors get a different last argument from the rest; they are also the
            // ones that take the failsafe buff below.
            CActor* actor = Kiv::Bench::addCrowdActor({float(i % 24), 0.0f, float(i / 24)}, i < 4 ? 1 : 2);
            if (!actor)
                return;
            // If the marker can't be applied the actor isn't listed, which makes ready() false.
            if (i % 7 == 0 && !Kiv::Bench::carryBuff(actor, kMarker))
                return;
            actors.push_back(actor);
        }
        // Reached only with the full crowd in place, so indices 0 to 6 exist. Actor 0 ends up with
        // both the marker and a failsafe buff.
        if (transition) {
            for (uint32_t i = 0; i < 4; ++i)
                Kiv::Bench::carryBuff(actors[i], kFailsafe);
            Kiv::Bench::carryBuff(actors[4], kEntryLine);
            Kiv::Bench::carryBuff(actors[5], kExitLine);
            Kiv::Bench::carryBuff(actors[6], kBlack);
        }
    }
    bool ready() const { return actors.size() == kCrowd; }

    // Has to be built before the constructor body adds actors, hence a member declared first. The
    // capacities come from the function above, not from the one in Kiv::Bench.
    Kiv::Testing::RoleWorld world{Kiv::Bench::kLocalRole, Kiv::Bench::worldOptions(&setCrowdCapacities)};
    std::vector<CActor*> actors;
};

void BM_IntermissionPoll(benchmark::State& state)
{
    Crowd crowd(false);
    if (!crowd.ready()) {
        state.SkipWithError("world not ready");
        return;
    }
    Kiv::Gameplay::LevelLogicRunContext run;
    CActor* found[kCrowd];
    for (auto _ : state) {
        // Filled again for each poll, so the cost of setting up the query is part of the figure.
        Kiv::Gameplay::ActorQuery query;
        RoomTransitions::wrongRoomActors(Kiv::Gameplay::BlockContextRef(run), query);
        benchmark::DoNotOptimize(Kiv::Gameplay::collectActorsMatching(query, found, kCrowd, nullptr));
    }
}
BENCHMARK(BM_IntermissionPoll);

void BM_IntermissionPollBaseline(benchmark::State& state)
{
    Crowd crowd(false);
    if (!crowd.ready()) {
        state.SkipWithError("world not ready");
        return;
    }
    // The poll's state flags: flags 5 and 17 required, flags 11 and 14
    // allowed.
    const uint64_t required = Kiv::Gameplay::ActorQuery::kStateFlag5 | Kiv::Gameplay::ActorQuery::kStateFlag17;
    // Hashed once, outside the loop, so the baseline pays only for the walk and the lookups.
    const uint32_t marker = hashFnv1a("Buff_FailsafeTransition_WrongRoomMarker");
    CActor* found[kCrowd];
    // Each call overwrites found from the start and returns the number of matches. The check below
    // and the timed loop share this one lambda, so what is checked is what gets timed.
    auto poll = [&]() {
        return Kiv::Bench::walkActorPool(required, 0, found, [marker](CActor* actor) {
            const auto* set = Kiv::Gameplay::findChild<Kiv::Gameplay::CBuffSet>(actor);
            return set && set->hasBuff(marker);
        });
    };
    // The loop must test the poll's flags and find the actors the poll
    // finds, in the same order.
    {
        Kiv::Gameplay::LevelLogicRunContext run;
        Kiv::Gameplay::ActorQuery query;
        RoomTransitions::wrongRoomActors(Kiv::Gameplay::BlockContextRef(run), query);
        uint64_t pollRequired = 0;
        uint64_t pollForbidden = 0;
        // Reads the flag masks back from the query itself. If wrongRoomActors changes its flags,
        // the benchmark stops with an error rather than comparing unlike work.
        query.stateFlagRule(pollRequired, pollForbidden);
        CActor* polled[kCrowd];
        const uint32_t expected = Kiv::Gameplay::collectActorsMatching(query, polled, kCrowd, nullptr);
        // poll() fills found before sameActors reads it, because arguments are evaluated before
        // the call; found passes only its address, so the order among the arguments doesn't
        // matter. If the masks differ, the walk is not run at all.
        if (pollRequired != required || pollForbidden != 0 ||
            !Kiv::Bench::sameActors(found, poll(), polled, expected)) {
            state.SkipWithError("the loop and the poll disagree");
            return;
        }
    }
    for (auto _ : state) {
        benchmark::DoNotOptimize(poll());
        benchmark::DoNotOptimize(found);
    }
}
BENCHMARK(BM_IntermissionPollBaseline);

// Times whole world frames over one crowd. The crowd is built once, so whatever a frame changes
// carries over into the next.
void frames(benchmark::State& state, bool transition)
{
    Crowd crowd(transition);
    if (!crowd.ready()) {
        state.SkipWithError("world not ready");
        return;
    }
    // Counts up across iterations, so each frame has a number of its own.
    uint64_t frame = 1;
    for (auto _ : state) {
        // One full frame in order: begin, update, late update. The time step is fixed, so a slow
        // iteration doesn't make the next one simulate more.
        Kiv::Gameplay::beginWorldFrame(16, 16, frame++, 0.016f, 0.016f);
        Kiv::Gameplay::updateWorld();
        Kiv::Gameplay::lateUpdateWorld();
        // Makes the compiler treat the world's memory as read here, so the frame's writes can't be
        // dropped.
        benchmark::ClobberMemory();
    }
}

// Read together with the benchmark below: the difference between the two is what the seven
// transition buffs cost per frame.
void BM_FrameWithTransitionBuffs(benchmark::State& state) { frames(state, true); }
BENCHMARK(BM_FrameWithTransitionBuffs);

void BM_FrameWithoutTransitionBuffs(benchmark::State& state) { frames(state, false); }
BENCHMARK(BM_FrameWithoutTransitionBuffs);

} // namespace
