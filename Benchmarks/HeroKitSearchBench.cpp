// Two searches of the hero kits over 384 actors, each against a hand-written
// loop over the same actors (expected within 1.5x, same run): the ranged
// hero's auto-aim cone (enemies within 30 and 10 degrees of the facing,
// none marked "do not target") and the ricochet search (enemies within 15,
// none marked "do not target", then the first one without the hero's own
// ricochet mark).
#include "Common/Behaviors/HeroBehaviors/Abilities_UlveyDorsk.h"
#include "Common/Behaviors/HeroBehaviors/HeroKit.h"
#include "KivBase/Components/ComponentPool.h"
#include "KivBase/Components/ComponentRegistry.h"
#include "KivBase/Components/ComponentTable.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/CBuffSet.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/Components/GameplayComponents.h"
#include "KivGameplay/Common/Session/ActorHelpers.h"
#include "KivGameplay/Common/World/ActorQuery.h"

#include "Benchmarks/BenchWorld.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>

using namespace Kiv::Gameplay;

namespace {

constexpr uint32_t kActors = 384;
constexpr uint32_t kWorldBlock = 24u << 20;
constexpr float kAimReach = 30.0f;
constexpr float kAimAngle = 10.0f;
constexpr float kRicochetRadius = 15.0f;
constexpr uint32_t kDoNotTarget = Kiv::Base::hashFnv1a("Buff_Marker_DoNotTarget");

void setRoomForTheField(ComponentRegistry& registry)
{
    registry.setCapacityOverride(Kiv::Base::hashFnv1a("CActor"), kActors + 1);
}

// 384 live actors of two teams spread over 60 x 60 around the hero, which
// faces +x from the middle; none carries a marker buff (the searches still
// test for them).
class SearchField {
    // First: built before and torn down after everything below.
    Kiv::Testing::RoleWorld mWorld{Kiv::Bench::kLocalRole,
                                   Kiv::Bench::worldOptions(&setRoomForTheField, kWorldBlock, false)};

public:
    SearchField()
    {
        uint32_t state = 777;
        auto next = [&state]() {
            state = state * 1103515245u + 12345u;
            return static_cast<float>((state >> 8) & 0xffff) / 65535.0f * 60.0f - 30.0f;
        };
        mpHero = Kiv::Bench::spawnPlacedActor({0.0f, 0.0f, 0.0f}, {1.0f, 0.0f, 0.0f}, 0.35f, 1);
        for (uint32_t i = 1; i < kActors; ++i) {
            Kiv::Bench::spawnPlacedActor(
                {next(), 0.0f, next()}, {1.0f, 0.0f, 0.0f}, 0.5f, static_cast<uint8_t>(1 + i % 2));
        }
    }

    CActor* mpHero = nullptr;
};

bool liveEnemy(CActor* actor, CActor* hero)
{
    const uint64_t flags = getWorldFlags(actor);
    if ((flags & (ActorQuery::kStateFlag11 | ActorQuery::kStateFlag14)) || !(flags & ActorQuery::kStateFlag17) ||
        !(flags & ActorQuery::kStateFlag5))
        return false;
    if (actor == hero || actor->mTeam == hero->mTeam)
        return false;
    const CBuffSet* buffs = findBuffSet(actor);
    return !(buffs && buffs->getStacks(kDoNotTarget) > 0);
}

// The auto-aim cone written out: within the reach, within the angle of +x.
uint32_t handWrittenAim(CActor* hero, CActor** out)
{
    static Component* sActors[kActors];
    const uint32_t live = enumerateComponents(sActors, kActors, CActor::sTypeIndex, false);
    const float cosine = std::cos(kAimAngle * 3.14159265f / 180.0f);
    const Kiv::Math::Vector3 h = hero->getPosition();
    uint32_t count = 0;
    for (uint32_t i = 0; i < live; ++i) {
        auto* actor = static_cast<CActor*>(sActors[i]);
        if (!liveEnemy(actor, hero))
            continue;
        const Kiv::Math::Vector3 p = actor->getPosition();
        const float dx = p.x - h.x;
        const float dz = p.z - h.z;
        const float d = std::sqrt(dx * dx + dz * dz);
        if (d > kAimReach || (d > 0.0001f && dx / d < cosine))
            continue;
        out[count++] = actor;
    }
    return count;
}

// The ricochet search written out: the nearest enemy within the radius that
// carries no ricochet mark of the hero.
CActor* handWrittenRicochet(CActor* hero)
{
    static Component* sActors[kActors];
    const uint32_t live = enumerateComponents(sActors, kActors, CActor::sTypeIndex, false);
    const Kiv::Math::Vector3 h = hero->getPosition();
    CActor* best = nullptr;
    float bestSquared = kRicochetRadius * kRicochetRadius;
    for (uint32_t i = 0; i < live; ++i) {
        auto* actor = static_cast<CActor*>(sActors[i]);
        if (!liveEnemy(actor, hero) || Kiv::Solvane::UlveyDorsk::carriesRicochetFrom(actor, hero))
            continue;
        const Kiv::Math::Vector3 p = actor->getPosition();
        const float squared = (p.x - h.x) * (p.x - h.x) + (p.z - h.z) * (p.z - h.z);
        if (squared <= bestSquared) {
            bestSquared = squared;
            best = actor;
        }
    }
    return best;
}

void BM_HeroKitAutoAimCone(benchmark::State& state)
{
    SearchField field;
    CActor* out[kActors];
    uint32_t found = 0;
    for (auto _ : state) {
        ActorQuery query;
        Kiv::Solvane::HeroKit::configureArea(query, field.mpHero, nullptr, {kAimReach, kAimAngle, 0.0f, false, 0.0f});
        query.addExcludedBuff(kDoNotTarget, true);
        found = collectActorsMatching(query, out, kActors, nullptr);
        benchmark::DoNotOptimize(out);
    }
    state.counters["matches"] = found;
    if (found != handWrittenAim(field.mpHero, out))
        state.SkipWithError("the cone and the loop disagree");
}
BENCHMARK(BM_HeroKitAutoAimCone);

void BM_HeroKitHandWrittenAim(benchmark::State& state)
{
    SearchField field;
    CActor* out[kActors];
    uint32_t found = 0;
    for (auto _ : state) {
        found = handWrittenAim(field.mpHero, out);
        benchmark::DoNotOptimize(out);
    }
    state.counters["matches"] = found;
}
BENCHMARK(BM_HeroKitHandWrittenAim);

void BM_HeroKitRicochetSearch(benchmark::State& state)
{
    SearchField field;
    CActor* out[kActors];
    CActor* kept = nullptr;
    for (auto _ : state) {
        ActorQuery query;
        query.setTeamRelations(false, true, false, field.mpHero);
        query.setCircle(field.mpHero->getPosition(), kRicochetRadius);
        query.addExcludedBuff(kDoNotTarget, true);
        const uint32_t found = collectActorsMatching(query, out, kActors, nullptr);
        // The nearest without the hero's own mark.
        kept = nullptr;
        float bestSquared = 0.0f;
        const Kiv::Math::Vector3 h = field.mpHero->getPosition();
        for (uint32_t i = 0; i < found; ++i) {
            if (Kiv::Solvane::UlveyDorsk::carriesRicochetFrom(out[i], field.mpHero))
                continue;
            const Kiv::Math::Vector3 p = out[i]->getPosition();
            const float squared = (p.x - h.x) * (p.x - h.x) + (p.z - h.z) * (p.z - h.z);
            if (!kept || squared < bestSquared) {
                kept = out[i];
                bestSquared = squared;
            }
        }
        benchmark::DoNotOptimize(kept);
    }
    if (!kept || kept != handWrittenRicochet(field.mpHero))
        state.SkipWithError("the search and the loop disagree");
}
BENCHMARK(BM_HeroKitRicochetSearch);

void BM_HeroKitHandWrittenRicochet(benchmark::State& state)
{
    SearchField field;
    CActor* kept = nullptr;
    for (auto _ : state) {
        kept = handWrittenRicochet(field.mpHero);
        benchmark::DoNotOptimize(kept);
    }
    state.counters["found"] = kept ? 1 : 0;
}
BENCHMARK(BM_HeroKitHandWrittenRicochet);

} // namespace
