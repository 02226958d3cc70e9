// The hero and grade predicates content asks for every actor (is the bearer
// Zevrakin, is the actor elite) 1,000 times per iteration, against the same
// checks written directly against the archetype field and CBuffSet::hasBuff,
// in the same run. The world's actor pool holds 256 actors: 250 of them are
// asked four times each.
#include "Common/Helpers/ContentPredicates.h"
#include "Common/Tests/ContentWorld.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/CBuffSet.h"
#include "KivGameplay/Common/Session/ActorHelpers.h"
#include "KivGameplay/Common/World/EvalContext.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

using namespace Kiv::Solvane;
using Kiv::Base::hashFnv1a;

namespace {

constexpr uint32_t kActorCount = 250;
constexpr uint32_t kPasses = 4;

// The actors: every third a Zevrakin (both symbols in turn), every fifth
// elite, every seventh marked non-elite as well.
struct Crowd {
    Crowd()
    {
        const char* archetypes[] = {"*Zevrakin*", "*Grunt*", "*Archer*", "*Zevrakin_Tutorial*", "*Brute*",
                                    "*Slinger*"};
        for (uint32_t i = 0; i < kActorCount && world.ready(); ++i) {
            Kiv::Gameplay::CActor* actor = world.addActor(hashFnv1a(archetypes[i % 6]));
            if (!actor)
                return;
            if (i % 5 == 0)
                world.grant(actor, i % 10 == 0 ? "Buff_ActorScaling_Elite1" : "Buff_ActorScaling_Elite2");
            if (i % 7 == 0)
                world.grant(actor, "Buff_ActorScaling_NonElite");
            actors.push_back(actor);
            contexts.emplace_back(std::make_unique<Kiv::Gameplay::EvalContext>());
            contexts.back()->init(actor);
        }
    }
    bool ready() const { return actors.size() == kActorCount; }

    Testing::ContentWorld world;
    std::vector<Kiv::Gameplay::CActor*> actors;
    std::vector<std::unique_ptr<Kiv::Gameplay::EvalContext>> contexts;
};

void BM_ContentPredicates(benchmark::State& state)
{
    Crowd crowd;
    if (!crowd.ready()) {
        state.SkipWithError("world not ready");
        return;
    }
    for (auto _ : state) {
        uint32_t count = 0;
        for (uint32_t pass = 0; pass < kPasses; ++pass) {
            for (const auto& context : crowd.contexts) {
                count += HeroPredicates::bearerIsZevrakin(*context) ? 1 : 0;
                count += ActorPredicates::isElite(*context) ? 1 : 0;
            }
        }
        benchmark::DoNotOptimize(count);
    }
}
BENCHMARK(BM_ContentPredicates);

void BM_ContentPredicatesBaseline(benchmark::State& state)
{
    Crowd crowd;
    if (!crowd.ready()) {
        state.SkipWithError("world not ready");
        return;
    }
    const uint32_t zevrakin = hashFnv1a("*Zevrakin*");
    const uint32_t zevrakinTutorial = hashFnv1a("*Zevrakin_Tutorial*");
    const uint32_t nonElite = hashFnv1a("Buff_ActorScaling_NonElite");
    const uint32_t elite1 = hashFnv1a("Buff_ActorScaling_Elite1");
    const uint32_t elite2 = hashFnv1a("Buff_ActorScaling_Elite2");
    for (auto _ : state) {
        uint32_t count = 0;
        for (uint32_t pass = 0; pass < kPasses; ++pass) {
            for (const auto& context : crowd.contexts) {
                const Kiv::Gameplay::CActor* bearer = context->getBearer();
                count += bearer && (bearer->mArchetypeId == zevrakin || bearer->mArchetypeId == zevrakinTutorial)
                             ? 1
                             : 0;
                const Kiv::Gameplay::CBuffSet* set = Kiv::Gameplay::findBuffSet(context->getBearer());
                count += set && !set->hasBuff(nonElite) && (set->hasBuff(elite1) || set->hasBuff(elite2)) ? 1 : 0;
            }
        }
        benchmark::DoNotOptimize(count);
    }
}
BENCHMARK(BM_ContentPredicatesBaseline);

} // namespace
