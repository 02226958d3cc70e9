// 300 AI actors made through the game's archetype registry (definition
// lookup, flags, the common set-up with its attribute values) against the
// same component sets made with direct createComponent calls. Each pass
// also frees the actors. Expected within 1.5x.
#include "Client/App/ClientArchetypeDecorators.h"
#include "Common/Behaviors/AI/DefaultAttributeSchema.h"
#include "Common/Components/CActorDelegate.h"
#include "Common/Components/SolvaneComponents.h"
#include "Common/DesignData/StartupTypes.h"
#include "Common/Helpers/Archetypes.h"
#include "Common/Helpers/GameModule.h"
#include "KivBase/Components/ComponentPool.h"
#include "KivBase/Components/ComponentRegistry.h"
#include "KivBase/DataMgr/DefinitionPoolOps.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivBase/World/DefinitionPools.h"
#include "KivBase/World/WorldSetup.h"
#include "KivGameplay/Common/Components/CAbilitySet.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/CAttributeSet.h"
#include "KivGameplay/Common/Components/CBuffSet.h"
#include "KivGameplay/Common/Components/CLocatorSet.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/Components/GameplayComponents.h"
#include "KivGameplay/Common/World/ArchetypeRegistry.h"
#include "KivGameplay/Common/World/Archetypes.h"
#include "KivGameplay/Common/World/WorldRoles.h"
#include "KivGameplay/Common/World/WorldSession.h"
#include "Testing/DesignImage.h"

#include "Benchmarks/BenchWorld.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>

#include <cstdint>
#include <cstdlib>

using namespace Kiv::Gameplay;

namespace {

constexpr uint32_t kCount = 300;

void setRoomy(ComponentRegistry& registry)
{
    for (const char* name : {"CActor", "CAbilitySet", "CBuffSet", "CLocatorSet", "CActorDelegate", "CAttributeSet"})
        registry.setCapacityOverride(Kiv::Base::hashFnv1a(name), 512);
}

// A world with the game's session (its schema and archetypes) and one
// monster record. A client's: its registry builds the AI actor without the
// authority's extensions (body, movement, visibility, behaviour), which the
// hand-made form does not build either.
struct ArchetypeField {
    // First: built before and torn down after everything below.
    Kiv::Testing::RoleWorld mWorld{Kiv::Solvane::GameRole::kClient, Kiv::Bench::worldOptions(&setRoomy)};

    ArchetypeField()
    {
        Kiv::Solvane::registerStartupTypes();
        if (!mWorld.ready())
            std::abort();

        Kiv::Testing::DesignImage image;
        const uint32_t actor = image.record(Kiv::Solvane::ActorLayout::kSize);
        image.f32(actor + Kiv::Solvane::ActorLayout::kBodyRadius, 0.5f);
        image.f32(actor + Kiv::Solvane::ActorLayout::kBodyScale, 1.0f);
        image.f32(actor + Kiv::Solvane::ActorLayout::kMoveSpeed, 4.0f);
        image.f32(actor + Kiv::Solvane::ActorLayout::kAttributes, 100.0f);
        image.i32(actor + Kiv::Solvane::ActorLayout::kTypeIndex, 1);
        image.symbol(actor, "Actor", "Bench_Monster");
        if (!image.load())
            std::abort();
        mParams = {{1.0f, 0.0f, 1.0f}, {0.0f, 0.0f, 1.0f}, Kiv::Base::hashFnv1a("Bench_Monster")};
    }
    ActorSpawnParams mParams{};
};

// The AI actor made by hand: the components the registry gives it, then
// the client's presentation of a character.
Component* makeDirect(const ActorSpawnParams& params)
{
    auto* actor = static_cast<CActor*>(spawnComponent(CActor::sTypeIndex, nullptr));
    actor->init(params.mDefinitionId, params.mPosition, params.mFacing, 0.5f, 1.0f);
    static_cast<CAbilitySet*>(createComponent(actor, CAbilitySet::sTypeIndex))->initFromDefinition(nullptr);
    createComponent(actor, CBuffSet::sTypeIndex);
    createComponent(actor, CLocatorSet::sTypeIndex);
    static_cast<Kiv::Solvane::CActorDelegate*>(createComponent(actor, Kiv::Solvane::CActorDelegate::sTypeIndex))
        ->setUp();
    auto* set = static_cast<CAttributeSet*>(createComponent(actor, CAttributeSet::sTypeIndex));
    set->initFromSchema(Kiv::Solvane::kDefaultAttributeSchemaName);
    set->setBase(Kiv::Solvane::kAttributeHealth, 100.0f);
    set->setBase(Kiv::Solvane::kAttributeHealthMax, 100.0f);
    set->setBase(Kiv::Solvane::kAttributeMoveSpeed, 4.0f);
    // A client presents it: the decorator the registry runs after the build.
    return Kiv::Solvane::setUpCharacter(actor, &params);
}

// The types of the component and of every component below it, sorted.
void collectTypes(const Component* component, std::vector<const ComponentType*>& out)
{
    out.push_back(Component::typeOf(component));
    for (const Component* child = component->firstChild(); child; child = child->nextSibling())
        collectTypes(child, out);
}

// The check made once before either form is timed: both make the same
// components.
bool sameComponents(const ArchetypeField& field)
{
    Component* registered = getArchetypeRegistry()->spawn(Kiv::Solvane::Archetype::kAIActor, &field.mParams, nullptr);
    Component* direct = makeDirect(field.mParams);
    if (!registered || !direct)
        return false;
    std::vector<const ComponentType*> a;
    std::vector<const ComponentType*> b;
    collectTypes(registered, a);
    collectTypes(direct, b);
    freeComponentNow(registered);
    freeComponentNow(direct);
    std::sort(a.begin(), a.end());
    std::sort(b.begin(), b.end());
    return a == b;
}

void BM_AIActorsThroughTheRegistry(benchmark::State& state)
{
    ArchetypeField f;
    if (!sameComponents(f)) {
        state.SkipWithError("the registry builds other components than the hand-made form");
        return;
    }
    ArchetypeRegistry* registry = getArchetypeRegistry();
    Component* made[kCount];
    for (auto _ : state) {
        for (uint32_t i = 0; i < kCount; ++i)
            made[i] = registry->spawn(Kiv::Solvane::Archetype::kAIActor, &f.mParams, nullptr);
        benchmark::DoNotOptimize(made);
        for (uint32_t i = 0; i < kCount; ++i)
            freeComponentNow(made[i]);
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kCount);
}
BENCHMARK(BM_AIActorsThroughTheRegistry);

void BM_AIActorsDirect(benchmark::State& state)
{
    ArchetypeField f;
    if (!sameComponents(f)) {
        state.SkipWithError("the registry builds other components than the hand-made form");
        return;
    }
    Component* made[kCount];
    for (auto _ : state) {
        for (uint32_t i = 0; i < kCount; ++i)
            made[i] = makeDirect(f.mParams);
        benchmark::DoNotOptimize(made);
        for (uint32_t i = 0; i < kCount; ++i)
            freeComponentNow(made[i]);
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kCount);
}
BENCHMARK(BM_AIActorsDirect);

} // namespace
