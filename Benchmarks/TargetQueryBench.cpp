// The warning strikes' selects over 384 actors, each against a plain loop
// over the same live actors in the same run (expected within 2x):
// - the circle select that fromDefinitionCircle builds (its area filter and
//   the radius scale callback) against a squared-distance and team test;
// - the line select of fromDefinitionLine against a plain capsule test.
#include "Common/Blocks/DamageBlocks.h"
#include "Common/Blocks/TargetQueries.h"
#include "KivBase/Arena/LinearArena.h"
#include "KivBase/Components/ComponentPool.h"
#include "KivBase/Components/ComponentRegistry.h"
#include "KivBase/Components/ComponentTable.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivGameplay/Common/Abilities/Timeline.h"
#include "KivGameplay/Common/Abilities/TimelineElementFactories.h"
#include "KivGameplay/Common/Blocks/BlockFactories.h"
#include "KivGameplay/Common/Components/CAbility.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/CActorSet.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/Components/GameplayComponents.h"
#include "KivGameplay/Common/GameplayBehaviors/BehaviorLists.h"
#include "KivGameplay/Common/GameplayBehaviors/SelectActors.h"
#include "KivGameplay/Common/Session/ActorHelpers.h"
#include "KivGameplay/Common/Session/ScratchArena.h"
#include "KivGameplay/Common/World/ActorQuery.h"
#include "KivGameplay/Common/World/Definitions.h"
#include "KivGameplay/Common/World/EvalContext.h"

#include "Benchmarks/BenchWorld.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>

using namespace Kiv::Gameplay;
using Kiv::Math::Vector3;

namespace {

// Sizes both the CActor pool and the plain loop's pointer array, so the loop has room for every
// actor that can be alive.
constexpr uint32_t kActors = 384;
// 24 shifted left by 20 is 24 MiB.
constexpr uint32_t kWorldBlock = 24u << 20;
constexpr float kRadius = 30.0f;
constexpr float kLength = 60.0f;
constexpr float kHalfWidth = 4.0f;
// The middle of the field. The line of length 60 starts here and runs along +z to z = 110, past
// the field's edge at 100.
const Vector3 kCentre{50.0f, 0.0f, 50.0f};

// Handed to the world options as a callback. The capacity is looked up by the hash of the
// component's name, so the string must match that name exactly.
void setRoomForTheField(ComponentRegistry& registry)
{
    registry.setCapacityOverride(Kiv::Base::hashFnv1a("CActor"), kActors);
}

// 384 live actors of two teams over 100 x 100; the first stands at the
// centre facing +z and owns the striking ability.
class StrikeField {
    // First: built before and torn down after everything below.
    Kiv::Testing::RoleWorld mWorld{Kiv::Bench::kLocalRole,
                                   Kiv::Bench::worldOptions(&setRoomForTheField, kWorldBlock, false)};

public:
    StrikeField()
    {
        // The fixed seed gives every StrikeField the same positions, so the "matches" counters of
        // a select and its plain loop can be compared across benchmarks.
        uint32_t state = 12345;
        auto next = [&state]() {
            // A linear congruential step that relies on unsigned wrap-around. The low 8 bits,
            // which repeat soonest, are dropped and the next 16 are scaled to 0 to 100. The first
            // step gives 3554416254, whose 16 bits are 56342, so the first coordinate is about
            // 85.97.
            state = state * 1103515245u + 12345u;
            return static_cast<float>((state >> 8) & 0xffff) / 65535.0f * 100.0f;
        };
        for (uint32_t i = 0; i < kActors; ++i) {
            auto* actor = static_cast<CActor*>(spawnComponent(CActor::sTypeIndex, nullptr));
            if (!actor)
                std::abort();
            // Actor 0 draws no numbers. For the others the braces fix the order of evaluation, so
            // x is drawn before z on every compiler.
            const Vector3 at = i == 0 ? kCentre : Vector3{next(), 0.0f, next()};
            actor->init(1, at, {0.0f, 0.0f, 1.0f}, 0.5f, 1.0f);
            // Teams alternate between 1 and 2, 192 actors each. The owner is actor 0 and so in
            // team 1, which leaves 192 opponents to test.
            actor->mTeam = static_cast<uint8_t>(1 + i % 2);
            // plainLoop skips any actor without kStateFlag5, so the flags must be set before
            // anything is counted.
            changeWorldFlags(actor, ActorQuery::kStateFlag5 | ActorQuery::kStateFlag17, true);
            if (!mpOwner)
                mpOwner = actor;
        }
        mpAbility = componentAs<CAbility>(createComponent(mpOwner, CAbility::sTypeIndex));
        if (!mpAbility)
            std::abort();
        mContext.init(mpAbility, 0.016f);

        clearTimelineElementFactories();
        // The select element's factory is registered before the two queries are built, and the
        // destructor clears the table again.
        registerTimelineElement(AB_SelectActorsFromFilter::kHash,
                                &makeTimelineElement<AB_SelectActorsFromFilter, SelectActorsParams>);
        // The scratch scope is open just while the queries are built, so that their elements land
        // in mArena and stay there after the scope is closed.
        ScratchArena::open(&mScope, &mArena);
        Kiv::Solvane::WarningIndicatorDef def;
        def.mRadius = makeFloatValue(kRadius);
        def.mLineLength = makeFloatValue(kLength);
        def.mLineHalfWidth = makeFloatValue(kHalfWidth);
        def.mDamage = makeFloatValue(10.0f);
        def.mRotation = makeFloatValue(0.0f);
        mCircle = Kiv::Solvane::TargetQuery::fromDefinitionCircle(def, false);
        mLine = Kiv::Solvane::TargetQuery::fromDefinitionLine(def, false, 0.0f);
        ScratchArena::close(&mScope);
        // An empty list would give select a null element, so set-up stops here instead.
        if (!mCircle.mpFirst || !mLine.mpFirst)
            std::abort();
    }
    ~StrikeField()
    {
        // A temporary Timeline takes over each list from its first element, and clear then ends
        // those elements while their memory is still there.
        for (TimelineElementList* list : {&mCircle, &mLine}) {
            Timeline owner;
            owner.append(list->mpFirst);
            owner.clear();
        }
        // The elements lived in the arena's blocks: the owner hands them
        // back before the arena goes.
        mArena.reset(false);
        clearTimelineElementFactories();
    }

    // Runs the select element once; the ability's list is emptied first
    // (kept, as no frame runs here to free a dropped one).
    uint32_t select(TimelineElement* element)
    {
        if (CActorSet* held = mpAbility->getSelection())
            held->clear();
        // The element leaves its result in the ability's selection, so the count is read from the
        // ability afterwards.
        element->update(mContext);
        return mpAbility->getSelectedActorCount();
    }

    CActor* mpOwner = nullptr;
    CAbility* mpAbility = nullptr;
    TimelineContext mContext;
    // Holds the memory behind mCircle and mLine, so it must not be reset while either list is
    // still in use.
    Kiv::Base::LinearArena mArena{&Kiv::Base::LinearArena::growHeap, 8000};
    ScratchArena mScope{};
    TimelineElementList mCircle;
    TimelineElementList mLine;
};

// The live actors the query also walks, with the flags it requires.
template <class Test>
uint32_t plainLoop(const CActor* owner, Test inside)
{
    // Static keeps the 384 pointers off the stack. Each lambda type gets its own copy of the
    // function and so its own array, which is overwritten on every call.
    static Component* sActors[kActors];
    const uint32_t live = enumerateComponents(sActors, kActors, CActor::sTypeIndex, false);
    const uint8_t team = owner->mTeam;
    uint32_t count = 0;
    for (uint32_t i = 0; i < live; ++i) {
        auto* actor = static_cast<CActor*>(sActors[i]);
        // The team test also drops the owner itself. Both tests come before the position is read,
        // so the shape test runs for opponents alone.
        if (actor->mTeam == team || !(getWorldFlags(actor) & ActorQuery::kStateFlag5))
            continue;
        if (inside(actor->getPosition()))
            ++count;
    }
    return count;
}

void BM_CircleStrikeSelect(benchmark::State& state)
{
    StrikeField field;
    uint32_t found = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(found = field.select(field.mCircle.mpFirst));
    state.counters["matches"] = found;
}
BENCHMARK(BM_CircleStrikeSelect);

void BM_CircleSquaredDistanceLoop(benchmark::State& state)
{
    StrikeField field;
    // Comparing squares avoids a square root: the limit is 900, and an actor at x = 80, z = 50 is
    // exactly on the edge and still counts.
    const float limit = kRadius * kRadius;
    uint32_t found = 0;
    for (auto _ : state) {
        found = plainLoop(field.mpOwner, [&](const Vector3& p) {
            const float dx = p.x - kCentre.x;
            const float dz = p.z - kCentre.z;
            return dx * dx + dz * dz <= limit;
        });
        benchmark::DoNotOptimize(found);
    }
    state.counters["matches"] = found;
}
BENCHMARK(BM_CircleSquaredDistanceLoop);

void BM_LineStrikeSelect(benchmark::State& state)
{
    StrikeField field;
    uint32_t found = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(found = field.select(field.mLine.mpFirst));
    state.counters["matches"] = found;
}
BENCHMARK(BM_LineStrikeSelect);

void BM_LineCapsuleLoop(benchmark::State& state)
{
    StrikeField field;
    // The owner faces +z and the definition's rotation is 0, so the far end differs from the
    // centre in z alone: 50 + 60 = 110.
    const Vector3 end{kCentre.x, 0.0f, kCentre.z + kLength};
    const float limit = kHalfWidth * kHalfWidth;
    uint32_t found = 0;
    for (auto _ : state) {
        found = plainLoop(field.mpOwner, [&](const Vector3& p) {
            const float sx = end.x - kCentre.x;
            const float sz = end.z - kCentre.z;
            // Projects the point on the segment as a fraction of its length; the divisor is 60 *
            // 60 = 3600 and never zero. The point x = 53, z = 80 gives 1800 / 3600 = 0.5, and its
            // distance of 3 gives 9, within the limit of 16.
            float t = ((p.x - kCentre.x) * sx + (p.z - kCentre.z) * sz) / (sx * sx + sz * sz);
            // Clamping gives the shape its round ends. A point at x = 50, z = 47 has t = -0.05, is
            // measured from the start instead, and still counts at a distance of 3.
            t = t < 0.0f ? 0.0f : t > 1.0f ? 1.0f : t;
            const float dx = p.x - (kCentre.x + sx * t);
            const float dz = p.z - (kCentre.z + sz * t);
            return dx * dx + dz * dz <= limit;
        });
        benchmark::DoNotOptimize(found);
    }
    state.counters["matches"] = found;
}
BENCHMARK(BM_LineCapsuleLoop);

} // namespace
