// The attack step's two hit areas (the 45 degree cone of 4 and the circle of
// 1.7 centred 1.2 ahead, bodies reaching in by 0.65 of their radius) over
// 384 actors, against a hand-written cone and circle loop over the same
// actors (expected within 1.5x); and a 22-element step run by its timeline
// against calling the same elements' updates directly (within 2x).
#include "Common/Behaviors/HeroBehaviors/AttackStep.h"
#include "KivBase/Components/ComponentPool.h"
#include "KivBase/Components/ComponentRegistry.h"
#include "KivBase/Components/ComponentTable.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivBase/World/WorldFrame.h"
#include "KivGameplay/Common/Abilities/Timeline.h"
#include "KivGameplay/Common/Abilities/TimelineElement.h"
#include "KivGameplay/Common/Abilities/TimelineElementFactories.h"
#include "KivGameplay/Common/Components/CAbility.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/Components/GameplayComponents.h"
#include "KivGameplay/Common/Session/ActorHelpers.h"
#include "KivGameplay/Common/Session/ScratchArena.h"
#include "KivGameplay/Common/World/ActorQuery.h"
#include "KivGameplay/Common/World/EvalContext.h"

#include "Benchmarks/BenchWorld.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>

using namespace Kiv::Gameplay;
namespace AttackStep = Kiv::Solvane::AttackStep;

namespace {

// Times the attack step's cone and circle queries around one hero against a plain loop over the
// same actors, and a timeline's run of callback elements against updating those elements one by
// one. StepField builds the world and its actors from a fixed seed, so both sides of a comparison
// meet the same field; StepTimeline adds a running ability and its elements to such a field. After
// its timed loop, the query benchmark runs the plain loop once and reports an error if the two
// counts differ.
constexpr uint32_t kActors = 384;
constexpr uint32_t kWorldBlock = 24u << 20;
constexpr float kConeAngle = 45.0f;
constexpr float kConeRadius = 4.0f;
constexpr float kAhead = 1.2f;
constexpr float kCircleRadius = 1.7f;
constexpr float kBody = 0.65f;
constexpr uint32_t kElements = 22;

// Passed to the world's options as a callback, because the world is a member and is built before
// the constructor's body can run.
void setRoomForTheField(ComponentRegistry& registry)
{
    registry.setCapacityOverride(Kiv::Base::hashFnv1a("CActor"), kActors + 1);
}

// 384 live actors of two teams packed into 12 x 12 around the hero, which
// faces +z from the middle.
class StepField {
    // First: built before and torn down after everything below.
    Kiv::Testing::RoleWorld mWorld{Kiv::Bench::kLocalRole,
                                   Kiv::Bench::worldOptions(&setRoomForTheField, kWorldBlock, false)};

public:
    StepField()
    {
        // The fixed seed gives the same places in every run. Bits 8 to 23 of the state become a
        // coordinate from -6 to 6: the first step gives 3554416254, whose bits are 56342, so x is
        // 56342 / 65535 * 12 - 6, about 4.32.
        uint32_t state = 12345;
        auto next = [&state]() {
            state = state * 1103515245u + 12345u;
            return static_cast<float>((state >> 8) & 0xffff) / 65535.0f * 12.0f - 6.0f;
        };
        mpHero = Kiv::Bench::spawnPlacedActor({0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 1.0f}, 0.35f, 1);
        // Starts at 1 because the hero is the first of the 384. Odd numbers get team 2, which
        // makes 192 opponents for the hero's team 1.
        for (uint32_t i = 1; i < kActors; ++i) {
            const float x = next();
            const float z = next();
            Kiv::Bench::spawnPlacedActor({x, 0.0f, z}, {0.0f, 0.0f, 1.0f}, 0.5f, static_cast<uint8_t>(1 + i % 2));
        }
    }

    CActor* mpHero = nullptr;
};

// Both areas written out: other team, live, the cone around +z with the
// body's share past its rim, or the circle ahead with the body's share.
uint32_t handWrittenAreas(CActor* hero, CActor** out, uint32_t maximum)
{
    static Component* sActors[kActors];
    const uint32_t live = enumerateComponents(sActors, kActors, CActor::sTypeIndex, false);
    // The 45 degrees are measured from the axis to each side, so the cone is 90 degrees wide.
    const float coneCosine = std::cos(kConeAngle * 3.14159265f / 180.0f);
    const Kiv::Math::Vector3 h = hero->getPosition();
    uint32_t count = 0;
    // An actor inside both areas is written and counted twice, as it is when the two queries
    // append their results, so the array needs room for twice the actors.
    for (uint32_t pass = 0; pass < 2; ++pass) {
        for (uint32_t i = 0; i < live && count < maximum; ++i) {
            auto* actor = static_cast<CActor*>(sActors[i]);
            const uint64_t flags = getWorldFlags(actor);
            if ((flags & (ActorQuery::kStateFlag11 | ActorQuery::kStateFlag14)) ||
                !(flags & ActorQuery::kStateFlag17) || !(flags & ActorQuery::kStateFlag5))
                continue;
            if (actor == hero || actor->mTeam == hero->mTeam)
                continue;
            const Kiv::Math::Vector3 p = actor->getPosition();
            // For a body radius of 0.5 the reach is 0.325: the cone takes centres up to 4.325
            // away, the circle up to 2.025 from its own centre.
            const float reach = kBody * actor->getBodyRadius();
            if (pass == 0) {
                const float dx = p.x - h.x;
                const float dz = p.z - h.z;
                const float d = std::sqrt(dx * dx + dz * dz);
                if (d > kConeRadius + reach)
                    continue;
                // An actor standing on the hero has no direction to divide out, so it counts as
                // inside the cone.
                if (d > 0.0001f) {
                    const float cosine = dz / d;
                    if (cosine < coneCosine) {
                        // Rounding can put the quotient just below -1, where acos gives NaN. The
                        // upper end needs no clamp, since this branch is reached only below the
                        // cone's cosine.
                        const float c = cosine < -1.0f ? -1.0f : cosine;
                        // The sine of the angle past the cone's side, times the distance, is how
                        // far the centre lies from that side's line. At distance 2 with a reach of
                        // 0.325, 54 degrees off the axis gives 0.313 and is kept; 55 degrees gives
                        // 0.347 and is dropped.
                        if (std::sin(std::acos(c) - std::acos(coneCosine)) * d > reach)
                            continue;
                    }
                }
            } else {
                const float dx = p.x - h.x;
                const float dz = p.z - (h.z + kAhead);
                const float limit = kCircleRadius + reach;
                if (dx * dx + dz * dz > limit * limit)
                    continue;
            }
            out[count++] = actor;
        }
    }
    return count;
}

void BM_AttackStepHitAreas(benchmark::State& state)
{
    StepField field;
    CActor* out[2 * kActors];
    uint32_t found = 0;
    for (auto _ : state) {
        ActorQuery cone;
        AttackStep::configureCone(cone, field.mpHero, kConeAngle, kConeRadius);
        ActorQuery circle;
        AttackStep::configureCircleAhead(circle, field.mpHero, kAhead, kCircleRadius);
        found = collectActorsMatching(cone, out, kActors, nullptr);
        found += collectActorsMatching(circle, out + found, kActors, nullptr);
        benchmark::DoNotOptimize(out);
    }
    state.counters["matches"] = found;
    // Runs after the timed loop and overwrites the array; it compares the counts, not which actors
    // matched.
    if (found != handWrittenAreas(field.mpHero, out, 2 * kActors))
        state.SkipWithError("the areas and the loop disagree");
}
BENCHMARK(BM_AttackStepHitAreas);

void BM_AttackStepHandWrittenAreas(benchmark::State& state)
{
    StepField field;
    CActor* out[2 * kActors];
    uint32_t found = 0;
    for (auto _ : state) {
        found = handWrittenAreas(field.mpHero, out, 2 * kActors);
        benchmark::DoNotOptimize(out);
    }
    state.counters["matches"] = found;
}
BENCHMARK(BM_AttackStepHandWrittenAreas);

// Shared by both timeline benchmarks and not reset between runs, so the "calls" counter is a
// running total for the process.
uint32_t gCalls = 0;
void countCall(TimelineContext&) { ++gCalls; }

// A running ability on the hero with a 22-element step of callbacks.
class StepTimeline {
public:
    StepTimeline()
    {
        mpAbility = componentAs<CAbility>(spawnComponent(CAbility::sTypeIndex, mField.mpHero));
        if (!mpAbility)
            std::abort();
        mpAbility->mStateIndex = CAbility::kStateRunning;
        ScratchArena::open(&mScope, &mArena);
        TimelineCallbackParams params{&countCall};
        for (uint32_t i = 0; i < kElements; ++i) {
            mElements[i] = createCallbackElement(&params);
            mTimeline.append(mElements[i]);
        }
    }
    ~StepTimeline()
    {
        // The order matters: the timeline is emptied while the scope is still open, then the scope
        // closes, and only then is the arena reset.
        mTimeline.clear();
        ScratchArena::close(&mScope);
        mArena.reset(false);
    }

    StepField mField;
    CAbility* mpAbility = nullptr;
    Kiv::Base::LinearArena mArena{&Kiv::Base::LinearArena::growHeap, 1 << 14};
    ScratchArena mScope{};
    Timeline mTimeline;
    TimelineElement* mElements[kElements] = {};
};

void BM_AttackStepTimelineRun(benchmark::State& state)
{
    StepTimeline step;
    uint64_t frame = 1;
    for (auto _ : state) {
        // The direct benchmark begins the same frame and context, which leaves restart and run as
        // the difference between the two.
        beginWorldFrame(16, 16, ++frame, 0.016f, 0.016f);
        TimelineContext context;
        context.init(step.mpAbility, 0.016f);
        step.mTimeline.restart(context);
        benchmark::DoNotOptimize(step.mTimeline.run(context));
    }
    state.counters["calls"] = double(gCalls);
}
BENCHMARK(BM_AttackStepTimelineRun);

void BM_AttackStepDirectUpdates(benchmark::State& state)
{
    StepTimeline step;
    uint64_t frame = 1;
    for (auto _ : state) {
        beginWorldFrame(16, 16, ++frame, 0.016f, 0.016f);
        TimelineContext context;
        context.init(step.mpAbility, 0.016f);
        for (TimelineElement* element : step.mElements)
            element->update(context);
        benchmark::DoNotOptimize(gCalls);
    }
}
BENCHMARK(BM_AttackStepDirectUpdates);

} // namespace
