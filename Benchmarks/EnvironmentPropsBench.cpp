// 200 environment props running their touch checks (every 0.1 s: the hero
// touch and the non-hero touch selections) among the other actors, one
// second of world time of 0.1 s frames, against a plain loop doing the same
// circle, team and marker tests over the same actors, ten times (expected
// within 2x; the world's frame also runs everything else the actors carry).
// The world's actor pool holds 256 actors: 200 props and 56 others.
#include "Testing/Scenarios/LifeCycleWorld.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/GameplayBehaviors/ConditionBehaviors.h"
#include "KivGameplay/Common/World/ActorQuery.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace {

using Kiv::Gameplay::CActor;
using Kiv::Solvane::Testing::LifeCycleWorld;

constexpr int kProps = 200;
constexpr int kActors = 56;
constexpr float kStep = 0.1f;

Kiv::Testing::TestActor named(const char* name)
{
    Kiv::Testing::TestActor actor;
    actor.name = name;
    return actor;
}

struct PropField {
    PropField() : world({named("Prop"), named("Imp")}, {"Buff_EnvironmentDestructible"})
    {
        if (!world.ready())
            return;
        for (int i = 0; i < kActors; ++i) {
            const float x = float(i % 8) * 3.1f;
            const float z = float(i / 8) * 3.1f;
            CActor* actor = world.spawn("Imp", {x, 0.0f, z}, uint8_t(1 + i % 2));
            if (actor) {
                Kiv::Gameplay::changeWorldFlags(actor, Kiv::Gameplay::ActorQuery::kStateFlag0 |
                                                           Kiv::Gameplay::ActorQuery::kStateFlag5 |
                                                           Kiv::Gameplay::ActorQuery::kStateFlag17,
                                                true);
                actors.push_back(actor);
            }
        }
        for (int i = 0; i < kProps; ++i) {
            // Between the actors, out of reach of their touch.
            const float x = float(i % 20) * 3.1f + 1.55f + 100.0f;
            const float z = float(i / 20) * 3.1f + 1.55f;
            CActor* prop = world.spawn("Prop", {x, 0.0f, z}, 3);
            if (prop) {
                LifeCycleWorld::apply(prop, "Buff_EnvironmentDestructible");
                props.push_back(prop);
            }
        }
        everyone = actors;
        everyone.insert(everyone.end(), props.begin(), props.end());
        world.frame(kStep);
    }
    LifeCycleWorld world;
    std::vector<CActor*> actors;
    std::vector<CActor*> props;
    std::vector<CActor*> everyone; // what the world's queries look at
};

void BM_EnvironmentPropTouchChecks(benchmark::State& state)
{
    PropField f;
    if (f.props.size() != size_t(kProps) || f.actors.size() != size_t(kActors)) {
        const std::string why = "world not loaded: " + std::to_string(f.actors.size()) + " actors, " +
                                std::to_string(f.props.size()) + " props, ready " + std::to_string(f.world.ready());
        state.SkipWithError(why.c_str());
        return;
    }
    for (auto _ : state)
        for (int i = 0; i < 10; ++i)
            f.world.frame(kStep);
}
BENCHMARK(BM_EnvironmentPropTouchChecks)->Unit(benchmark::kMillisecond);

void BM_EnvironmentPropTouchPlainLoop(benchmark::State& state)
{
    PropField f;
    const uint32_t vonnel = Kiv::Base::hashFnv1a("Buff_Vonnel");
    for (auto _ : state) {
        int touched = 0;
        for (int tick = 0; tick < 10; ++tick)
            for (CActor* prop : f.props) {
                const auto p = prop->getPosition();
                // The hero touch, then the non-hero touch, as two passes.
                for (int pass = 0; pass < 2; ++pass)
                    for (CActor* actor : f.everyone) {
                        if (actor->getTeam() == prop->getTeam())
                            continue;
                        const auto a = actor->getPosition();
                        const float d = std::sqrt((a.x - p.x) * (a.x - p.x) + (a.z - p.z) * (a.z - p.z));
                        const bool hero = Kiv::Gameplay::hasBuffStacks(actor, vonnel, 0);
                        touched += pass == 0 ? (hero && d <= 1.6f) : (!hero && d <= 1.3f);
                    }
            }
        benchmark::DoNotOptimize(touched);
    }
}
BENCHMARK(BM_EnvironmentPropTouchPlainLoop)->Unit(benchmark::kMillisecond);

} // namespace
