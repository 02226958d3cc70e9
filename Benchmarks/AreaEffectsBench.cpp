// One zone damage tick's selection (the area's current radius from its
// variables, the query shaped for team mode 0 with body reach 0.65, and the
// collection over 384 live actors) against a plain loop making the same
// flag, team and distance decisions over the same actors; and the per-frame
// curves of 100 zones (radius, damage, telegraph fade, ring growth, area
// fade and colour) against the same formulas written inline. All four in
// one run.
#include "Common/Behaviors/AreaEffectBuffs/ElementSuites.h"
#include "KivBase/Components/ComponentPool.h"
#include "KivBase/Components/ComponentRegistry.h"
#include "KivBase/Components/ComponentTable.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/Components/GameplayComponents.h"
#include "KivGameplay/Common/Session/ActorHelpers.h"
#include "KivGameplay/Common/World/ActorQuery.h"

#include "Benchmarks/BenchWorld.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <utility>
#include <vector>

using namespace Kiv::Gameplay;
using namespace Kiv::Solvane::AreaEffectBuffs;

namespace {

// Also the length of the output arrays and the limit given to the collection, so a selection can
// hold the whole field.
constexpr uint32_t kActors = 384;
constexpr uint32_t kWorldBlock = 24u << 20;

void setRoomForTheField(ComponentRegistry& registry)
{
    registry.setCapacityOverride(Kiv::Base::hashFnv1a("CActor"), kActors);
}

// 384 live actors of two teams over 40 x 40; the first is the zone's bearer
// at the centre.
class Field {
    // First: built before and torn down after everything below.
    Kiv::Testing::RoleWorld mWorld{Kiv::Bench::kLocalRole,
                                   Kiv::Bench::worldOptions(&setRoomForTheField, kWorldBlock, false)};

public:
    Field()
    {
        // The seed is fixed, so every Field has the same layout and the two selection rows work on
        // equal positions.
        uint32_t state = 777;
        auto next = [&state]() {
            state = state * 1103515245u + 12345u;
            // Takes bits 8 to 23 of the state and scales them to 0 to 40, both ends included; the
            // low bits of such a generator repeat too soon. The first draw from 777 gives 58425,
            // so 35.66. The unsigned product wraps by design.
            return static_cast<float>((state >> 8) & 0xffff) / 65535.0f * 40.0f;
        };
        for (uint32_t i = 0; i < kActors; ++i) {
            const float x = i == 0 ? 20.0f : next();
            const float z = i == 0 ? 20.0f : next();
            // Teams alternate 1, 2, 1 and so on: 192 actors each, with the bearer on team 1.
            auto* actor = Kiv::Bench::spawnPlacedActor(
                {x, 0.0f, z}, {0.0f, 0.0f, 1.0f}, 0.5f, static_cast<uint8_t>(1 + i % 2));
            mActors.push_back(actor);
        }
        // With these values the area is active for 5 s after its delay. At 3.5 s it is 2.5 s in,
        // halfway, so the radius is 7.5.
        mVariables.mValues[kVarLifetime] = 6.0f;
        mVariables.mValues[kVarStrikeDelay] = 1.0f;
        mVariables.mValues[kVarRadius] = 6.0f;
        mVariables.mValues[kVarEndRadius] = 9.0f;
        // Presence goes by index: everything up to kVarEndRadius counts as set and the rest as
        // absent, so reordering the indices changes what the curves see.
        for (uint32_t i = 0; i < kAreaVariableCount; ++i)
            mVariables.mbPresent[i] = i <= kVarEndRadius;
    }

    // In spawn order, the bearer at index 0, which both selection rows rely on. The pointers are
    // good while this Field's world stands.
    std::vector<CActor*> mActors;
    AreaVariables mVariables;
};

void BM_AreaDamageSelection(benchmark::State& state)
{
    Field field;
    CActor* out[kActors];
    uint32_t found = 0;
    for (auto _ : state) {
        // Built inside the loop, so shaping the query and working out the radius are part of the
        // measured tick.
        ActorQuery query;
        AreaQueryShape::configure(query, field.mActors[0], 0, false, radiusAt(field.mVariables, 3.5f));
        found = collectActorsMatching(query, out, kActors, nullptr);
        benchmark::DoNotOptimize(out);
    }
    state.counters["selected"] = found;
}
BENCHMARK(BM_AreaDamageSelection);

// The same decisions written out: every actor's state flags (from its flag
// row), team and flat distance against the zone's current radius plus 0.65
// of its body radius, reading each actor where it lives.
void BM_AreaDamageSelectionBaseline(benchmark::State& state)
{
    Field field;
    std::vector<Kiv::Bench::FlaggedActor> all;
    for (CActor* actor : field.mActors)
        all.push_back(Kiv::Bench::withFlagRow(actor));
    // The check below compares order as well as membership, so the loop has to walk the actors as
    // the pool holds them.
    all = Kiv::Bench::inPoolOrder(std::move(all));
    const uint64_t required = ActorQuery::kStateFlag5 | ActorQuery::kStateFlag17;
    const uint64_t forbidden = ActorQuery::kStateFlag11 | ActorQuery::kStateFlag14;
    CActor* out[kActors];
    // Centre and radius are read again on each call, since the measured selection also works them
    // out on each tick.
    auto select = [&]() {
        const CActor* bearer = field.mActors[0];
        const Kiv::Math::Vector3 centre = bearer->getPosition();
        const float radius = radiusAt(field.mVariables, 3.5f);
        return Kiv::Bench::selectOpposing(all, required, forbidden, bearer->mTeam, out, [&](CActor* actor) {
            // At radius 7.5, a body radius of 0.5 extends the reach to 7.825.
            return Kiv::Bench::withinFlatReach(actor->getPosition(), centre, radius + 0.65f * actor->getBodyRadius());
        });
    };
    // The loop must find the actors the selection finds, in the same order.
    {
        ActorQuery query;
        AreaQueryShape::configure(query, field.mActors[0], 0, false, radiusAt(field.mVariables, 3.5f));
        CActor* selected[kActors];
        const uint32_t expected = collectActorsMatching(query, selected, kActors, nullptr);
        const uint32_t count = select();
        if (!Kiv::Bench::sameActors(out, count, selected, expected)) {
            state.SkipWithError("the loop and the selection disagree");
            return;
        }
    }
    uint32_t found = 0;
    for (auto _ : state) {
        found = select();
        benchmark::DoNotOptimize(out);
    }
    state.counters["selected"] = found;
}
BENCHMARK(BM_AreaDamageSelectionBaseline);

constexpr uint32_t kZones = 100;

std::vector<AreaVariables> zones()
{
    std::vector<AreaVariables> out(kZones);
    for (uint32_t i = 0; i < kZones; ++i) {
        AreaVariables& v = out[i];
        // Filled by position, so the order must follow the variable indices. The i % 5 and i % 3
        // terms give 15 different zones, repeated through the 100.
        const float values[kAreaVariableCount] = {4.0f + i % 5, 1.0f, 0.25f, 2.0f, 3.0f + i % 3, 10.0f, 1.5f,
                                                  0.5f,         0.0f, 1.0f,  0.0f, 1.0f,         0.0f};
        for (uint32_t k = 0; k < kAreaVariableCount; ++k) {
            v.mValues[k] = values[k];
            // The inline formulas read values without testing presence, so everything must be
            // present for the two rows to agree.
            v.mbPresent[k] = true;
        }
    }
    return out;
}

void BM_AreaCurves(benchmark::State& state)
{
    const std::vector<AreaVariables> all = zones();
    const float a[3] = {1.0f, 0.4f, 0.0f};
    const float b[3] = {0.2f, 0.0f, 0.0f};
    float e = 0.0f;
    for (auto _ : state) {
        float sum = 0.0f;
        uint32_t colours = 0;
        for (const AreaVariables& v : all) {
            sum += radiusAt(v, e) + damageAt(v, e) + telegraphFade(v, e) + ringGrowth(v, e) + areaFade(v, e);
            colours ^= areaColour(a, b, v, e);
        }
        // Sweeps the elapsed time from 0 to just past 6 s in about 376 iterations, then restarts,
        // so the timing averages over the curves' different branches.
        e = e > 6.0f ? 0.0f : e + 0.016f;
        benchmark::DoNotOptimize(sum);
        benchmark::DoNotOptimize(colours);
    }
}
BENCHMARK(BM_AreaCurves);

// The same formulas with every variable present, written inline.
void BM_AreaCurvesBaseline(benchmark::State& state)
{
    const std::vector<AreaVariables> all = zones();
    const float a[3] = {1.0f, 0.4f, 0.0f};
    const float b[3] = {0.2f, 0.0f, 0.0f};
    float e = 0.0f;
    for (auto _ : state) {
        float sum = 0.0f;
        uint32_t colours = 0;
        for (const AreaVariables& z : all) {
            const float* v = z.mValues;
            const float active = v[kVarLifetime] - v[kVarStrikeDelay];
            // Active time left: the full span until the strike, then down to 0 at the end of the
            // lifetime.
            const float rest = active - std::min(std::max(e - v[kVarStrikeDelay], 0.0f), active);
            // Progress from 0 to 1. An active span of 0 or less leaves rest at 0 and takes the
            // first case, so the division is not reached.
            const float p = rest <= 0.0f ? 1.0f : rest >= active ? 0.0f : 1.0f - rest / active;
            const float radius = v[kVarRadius] + p * (v[kVarEndRadius] - v[kVarRadius]);
            const float damage = v[kVarDamage] + p * (v[kVarDamage] * v[kVarDamageGrowth] - v[kVarDamage]);
            const float c = v[kVarStrikeDelay] - 0.15f;
            // Rises over the first 0.15 s, holds at 1, and falls over the last 0.15 s before the
            // strike; 6.6666665 is 1 / 0.15. With a delay of 1, both 0.075 s and 0.925 s give
            // about 0.5.
            const float t = e <= 0.15f ? std::max(e, 0.0f) * 6.6666665f
                            : e >= c  ? 1.0f - std::min(std::max((e - c) * 6.6666665f, 0.0f), 1.0f)
                                      : 1.0f;
            const float d = v[kVarStrikeDelay];
            // Grows from 0.35 to 1 at the strike, then stays there; halfway it is 0.675. A zero
            // delay gives 1 without dividing.
            const float g = e <= d && d > 0.0f ? 0.35f + 0.65f * std::min(std::max(e / d, 0.0f), 1.0f) : 1.0f;
            const float bb = e - d;
            float fade = 0.0f;
            if (bb > 0.15f) {
                // Counted from the strike, like bb. Lifetime 6, delay 1 and fade-out 0.5 start the
                // fade at 4.5; at 4.75 it is 0.5, which the sum squares to 0.25.
                const float end = v[kVarLifetime] - d - v[kVarFadeOutTime];
                fade = bb >= end ? 1.0f - std::min(std::max((bb - end) / v[kVarFadeOutTime], 0.0f), 1.0f) : 1.0f;
            } else if (bb > 0.0f) {
                fade = bb * 6.6666665f;
            }
            sum += radius + damage + t + g + fade * fade;
            const float w = v[kVarBlendStart] + p * (v[kVarBlendEnd] - v[kVarBlendStart]);
            // Opaque alpha in the top byte, then a[0]'s channel in the lowest. Each channel is
            // truncated, not rounded: at weight 0 the colour is 0xff0066ff.
            uint32_t packed = 0xff000000u;
            for (uint32_t i = 0; i < 3; ++i)
                packed |= uint32_t(uint8_t(int32_t(255.0f * (a[i] + w * (b[i] - a[i]))))) << (8 * i);
            colours ^= packed;
        }
        // Must advance exactly as in BM_AreaCurves, or the two rows would time different moments
        // of the curves.
        e = e > 6.0f ? 0.0f : e + 0.016f;
        benchmark::DoNotOptimize(sum);
        benchmark::DoNotOptimize(colours);
    }
}
BENCHMARK(BM_AreaCurvesBaseline);

} // namespace
