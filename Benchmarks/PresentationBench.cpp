// Phase 4 of 576 actor representation delegates (the delegate pool's size),
// each actor with its plaque and its script memory, against a plain loop
// doing the same plaque and variable lookups over the same actors and
// setting the same meters (expected within 1.5x). A third of the actors
// shows a filled meter, a third an empty one (switch on, no fill) and a
// third hides it (switch 2), so both ways through the update run.
// Checked once before timing: the phase and the plain loop leave every
// plaque's meter in the same state, and that state is the one the actor's
// variables ask for.
#include "Client/Components/CFenActorRepDelegate.h"
#include "KivBase/Components/ComponentPhase.h"
#include "KivBase/Components/ComponentTable.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivBase/World/WorldFrame.h"
#include "KivGameplay/Client/Presentation/CPlaque.h"
#include "KivGameplay/Common/Components/CScriptMemory.h"

#include "Benchmarks/BenchWorld.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <vector>

using namespace Kiv::Gameplay;

namespace {

constexpr uint32_t kDelegates = 576;
constexpr float kDelta = 1.0f / 60.0f;

void setPresentationPools(ComponentRegistry& registry)
{
    for (const char* type : {"CActor", "CPlaque", "CFenActorRepDelegate"})
        registry.setCapacityOverride(Kiv::Base::hashFnv1a(type), kDelegates);
    Kiv::Bench::setPlayerCapacity(registry);
}

Kiv::Testing::RoleWorldOptions presentationWorldOptions()
{
    return Kiv::Bench::worldOptions(&setPresentationPools, 64u << 20, true);
}

// The meter an actor's variables ask for.
bool meterShown(uint32_t i) { return i % 3 != 2; }
float meterFill(uint32_t i) { return i % 3 == 0 ? float(i) / float(kDelegates) : 0.0f; }

// The actors, each with a delegate, a plaque and a script memory holding its
// meter's variables; empty when a pool is too small.
std::vector<CActor*> makeActors()
{
    std::vector<CActor*> actors;
    for (uint32_t i = 0; i < kDelegates; ++i) {
        CActor* actor = Kiv::Bench::spawnPlacedActor({float(i % 24), 0.0f, float(i / 24)}, {0, 0, 1}, 0.5f, 1);
        if (!createComponent(actor, CFenActorRepDelegate::sTypeIndex) || !createComponent(actor, CPlaque::sTypeIndex))
            return {};
        BehaviorMemory* memory = getOrAddScriptMemory(actor);
        if (!memory || !CPlaque::of(actor))
            return {};
        *static_cast<int32_t*>(memory->find(CFenActorRepDelegate::kVarMeterSwitch, true)) = meterShown(i) ? 1 : 2;
        if (i % 3 != 1)
            *static_cast<float*>(memory->find(CFenActorRepDelegate::kVarMeterFill, true)) = meterFill(i);
        actors.push_back(actor);
    }
    return actors;
}

// The delegate's meter step, written out over the actor.
void plainMeter(CActor* actor)
{
    CPlaque* plaque = CPlaque::of(actor);
    if (!plaque)
        return;
    BehaviorMemory* memory = findScriptMemory(actor);
    if (!memory) {
        plaque->hideRowIndicator();
        return;
    }
    const auto* meterSwitch = static_cast<const int32_t*>(memory->find(CFenActorRepDelegate::kVarMeterSwitch, false));
    if (!meterSwitch || *meterSwitch != 1) {
        plaque->hideRowIndicator();
        return;
    }
    const auto* fill = static_cast<const float*>(memory->find(CFenActorRepDelegate::kVarMeterFill, false));
    plaque->showRowIndicator(fill ? *fill : 0.0f);
}

struct Meter {
    bool mbShown;
    float mPosition;
};

std::vector<Meter> metersOf(const std::vector<CActor*>& actors)
{
    std::vector<Meter> meters;
    for (CActor* actor : actors) {
        const auto& slot = CPlaque::of(actor)->mWidget.row(1)->slot(0);
        meters.push_back({slot.mbIndicatorShown != 0, slot.mIndicatorPosition});
    }
    return meters;
}

void resetMeters(const std::vector<CActor*>& actors)
{
    for (CActor* actor : actors) {
        CPlaque::of(actor)->showRowIndicator(-1.0f);
        CPlaque::of(actor)->hideRowIndicator();
    }
}

// Both ways give every plaque the meter its variables ask for.
bool sameMeters(benchmark::State& state, const std::vector<CActor*>& actors)
{
    ComponentType* delegates = getComponentType(CFenActorRepDelegate::sTypeIndex);
    if (!delegates || delegates->used() != kDelegates) {
        state.SkipWithError("the delegates are not all in the pool");
        return false;
    }
    resetMeters(actors);
    beginWorldFrame(16, 16, getFrameNumber() + 1, kDelta, kDelta);
    runPhase(delegates, 4);
    const std::vector<Meter> byPhase = metersOf(actors);
    resetMeters(actors);
    for (CActor* actor : actors)
        plainMeter(actor);
    const std::vector<Meter> byLoop = metersOf(actors);
    for (uint32_t i = 0; i < kDelegates; ++i) {
        const Meter& a = byPhase[i];
        const Meter& b = byLoop[i];
        if (a.mbShown != meterShown(i) || a.mbShown != b.mbShown ||
            (a.mbShown && (a.mPosition != meterFill(i) || a.mPosition != b.mPosition))) {
            char text[128];
            std::snprintf(text, sizeof text, "actor %u: phase %d %.3f, loop %d %.3f", i, int(a.mbShown),
                          double(a.mPosition), int(b.mbShown), double(b.mPosition));
            state.SkipWithError(text);
            return false;
        }
    }
    return true;
}

void BM_DelegatesPhase4(benchmark::State& state)
{
    Kiv::Testing::RoleWorld world{Kiv::Bench::kLocalRole, presentationWorldOptions()};
    const std::vector<CActor*> actors = makeActors();
    if (actors.empty()) {
        state.SkipWithError("pools too small");
        return;
    }
    if (!sameMeters(state, actors))
        return;
    ComponentType* delegates = getComponentType(CFenActorRepDelegate::sTypeIndex);
    uint64_t frame = getFrameNumber();
    for (auto _ : state) {
        beginWorldFrame(16, 16, ++frame, kDelta, kDelta);
        runPhase(delegates, 4);
    }
    state.SetItemsProcessed(state.iterations() * kDelegates);
}
BENCHMARK(BM_DelegatesPhase4);

void BM_DelegatesPlainLoop(benchmark::State& state)
{
    Kiv::Testing::RoleWorld world{Kiv::Bench::kLocalRole, presentationWorldOptions()};
    const std::vector<CActor*> actors = makeActors();
    if (actors.empty()) {
        state.SkipWithError("pools too small");
        return;
    }
    if (!sameMeters(state, actors))
        return;
    uint64_t frame = getFrameNumber();
    for (auto _ : state) {
        beginWorldFrame(16, 16, ++frame, kDelta, kDelta);
        for (CActor* actor : actors)
            plainMeter(actor);
    }
    state.SetItemsProcessed(state.iterations() * kDelegates);
}
BENCHMARK(BM_DelegatesPlainLoop);

} // namespace
