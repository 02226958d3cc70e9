#pragma once
// World set-up shared by the benchmarks: every benchmark world starts as the
// program starts its own (a RoleWorld of the role it measures, the host for
// local simulation), set up and torn down with each run.
#include "Testing/Scenarios/RoleWorld.h"
#include "KivBase/Components/ComponentPool.h"
#include "KivBase/Components/GameplayWorld.h"
#include "KivBase/Components/ComponentRegistry.h"
#include "KivBase/Components/ComponentTable.h"
#include "KivBase/Components/ComponentType.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/CBuffSet.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/Session/ActorHelpers.h"
#include "KivGameplay/Common/World/ActorQuery.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <vector>

namespace Kiv::Bench {

// Benchmark worlds keep more players in one world than a match holds.
inline void setPlayerCapacity(Kiv::Gameplay::ComponentRegistry& registry)
{
    registry.setCapacityOverride(Kiv::Base::hashFnv1a("CPlayerInfo"), 16);
}

// Pools that hold a crowd of up to 1024 actors, their buff sets and their
// markers.
inline void setCrowdCapacities(Kiv::Gameplay::ComponentRegistry& registry)
{
    for (const char* type : {"CActor", "CBuffSet", "CBuff"})
        registry.setCapacityOverride(Kiv::Base::hashFnv1a(type), 1024);
    setPlayerCapacity(registry);
}

// The options of a benchmark's world: the capacity overrides (set before the
// game's own), the world block's size and whether the role's session set-up
// (schema, blocks, archetypes, definitions) runs; engine-only benchmarks go
// without it.
inline Kiv::Testing::RoleWorldOptions worldOptions(
    void (*capacities)(Kiv::Gameplay::ComponentRegistry&) = &setPlayerCapacity, uint32_t blockBytes = 24u << 20,
    bool session = true)
{
    Kiv::Testing::RoleWorldOptions options;
    options.mpCapacities = capacities;
    options.mBlockBytes = blockBytes;
    options.mbSession = session;
    return options;
}

// The world a local simulation runs in (server and client in one process).
constexpr Kiv::Solvane::GameRole kLocalRole = Kiv::Solvane::GameRole::kHost;

// A live actor of the team at the position facing the direction, with state
// flags 5 and 17 and the extra flags set; aborts when the pool is full.
inline Kiv::Gameplay::CActor* spawnPlacedActor(const Kiv::Math::Vector3& at, const Kiv::Math::Vector3& facing,
    float radius, uint8_t team, uint64_t extraFlags = 0)
{
    using namespace Kiv::Gameplay;
    auto* actor = static_cast<CActor*>(spawnComponent(CActor::sTypeIndex, nullptr));
    if (!actor)
        std::abort();
    actor->init(1, at, facing, radius, 1.0f);
    actor->mTeam = team;
    changeWorldFlags(actor, ActorQuery::kStateFlag5 | ActorQuery::kStateFlag17 | extraFlags, true);
    return actor;
}

// An actor of the team with a buff set, at the position facing +x; null when
// a pool is full.
inline Kiv::Gameplay::CActor* addBuffSetActor(Kiv::Math::Vector3 position, uint8_t team)
{
    using namespace Kiv::Gameplay;
    auto* actor = componentAs<CActor>(spawnComponent(CActor::sTypeIndex, nullptr));
    if (!actor || !createComponent(actor, CBuffSet::sTypeIndex))
        return nullptr;
    actor->setTransformFromFacing(position, {1.0f, 0.0f, 0.0f});
    actor->mTeam = team;
    return actor;
}

// A crowd member: a live actor of the team with a buff set, at the position
// facing +x, with state flags 5 and 17 set; null when a pool is full.
inline Kiv::Gameplay::CActor* addCrowdActor(Kiv::Math::Vector3 position, uint8_t team)
{
    using namespace Kiv::Gameplay;
    CActor* actor = addBuffSetActor(position, team);
    if (actor)
        changeWorldFlags(actor, ActorQuery::kStateFlag5 | ActorQuery::kStateFlag17, true);
    return actor;
}

// One stack of the buff applied to a crowd member; whether it took.
inline bool carryBuff(Kiv::Gameplay::CActor* actor, const Kiv::Gameplay::BuffDescriptor& descriptor)
{
    Kiv::Gameplay::BuffApplyArgs args;
    args.mpDescriptor = &descriptor;
    args.mStacks = 1;
    bool created = false;
    return Kiv::Gameplay::findBuffSet(actor)->applyBuff(created, args) != nullptr;
}

// An actor with its row of world flags, for plain loops that test the state
// flags the way the queries do: the row stays put while the actor lives, so
// it is found once and read live on every pass.
struct FlaggedActor {
    Kiv::Gameplay::CActor* mpActor;
    const uint64_t* mpFlags;
};

// The actor with its flag row; aborts when the actor has none.
inline FlaggedActor withFlagRow(Kiv::Gameplay::CActor* actor)
{
    const Kiv::Gameplay::GameplayWorld* world = Kiv::Gameplay::getGameplayWorld();
    const int32_t row = world && world->hasTables() ? world->worldSlotOf(actor) : -1;
    if (row < 0)
        std::abort();
    return {actor, world->mpFlagMasks + row};
}

// The actors with their flag rows in pool order (the order a query answers
// them in: by address within the pool).
inline std::vector<FlaggedActor> inPoolOrder(std::vector<FlaggedActor> actors)
{
    std::sort(actors.begin(), actors.end(),
              [](const FlaggedActor& a, const FlaggedActor& b) { return std::less<>()(a.mpActor, b.mpActor); });
    return actors;
}

// The plain loops' walk, deciding as the queries do: each of the actors whose
// flag row (read live) has every required and no forbidden flag, who is not
// on the team and for whom near(actor) holds is written to out, in walk
// order; the count written.
template <class Near>
uint32_t selectOpposing(const std::vector<FlaggedActor>& actors, uint64_t required, uint64_t forbidden, uint8_t team,
                        Kiv::Gameplay::CActor** out, Near&& near)
{
    uint32_t count = 0;
    for (const FlaggedActor& entry : actors) {
        const uint64_t flags = *entry.mpFlags;
        if ((flags & required) != required || (flags & forbidden) != 0)
            continue;
        Kiv::Gameplay::CActor* actor = entry.mpActor;
        if (actor->mTeam != team && near(actor))
            out[count++] = actor;
    }
    return count;
}

// The plain loops' walk of the actor pool, as the collections walk it: the
// used part of the slot list in list order, leaving out actors waiting for
// their destroy, each actor's flags read from its world row by slot; each
// actor with every required and no forbidden flag for which keep(actor)
// holds is written to out. The count written (0 without a pool or world
// tables).
template <class Keep>
uint32_t walkActorPool(uint64_t required, uint64_t forbidden, Kiv::Gameplay::CActor** out, Keep&& keep)
{
    using namespace Kiv::Gameplay;
    const ComponentType* type = getComponentType(CActor::sTypeIndex);
    const GameplayWorld* world = getGameplayWorld();
    if (!type || !type->hasPool() || !world || !world->hasTables() || type->mTypeIndex >= world->mBaseSlotCount)
        return 0;
    const int32_t base = world->mpBaseSlots[type->mTypeIndex];
    if (base < 0 || uint32_t(base) >= world->mSlotCount)
        return 0;
    const uint64_t* rows = world->mpFlagMasks + base;
    const uint32_t rowCount = std::min(world->mSlotCount - uint32_t(base), type->capacity());
    // Read once: the stores to out cannot change them.
    const uint16_t* slots = type->mpSlotList + type->firstUsedPosition();
    const uint32_t used = std::min(type->used(), type->capacity());
    const uint64_t* pending = type->mpPendingBits;
    uint8_t* pool = type->mpPool;
    const uint64_t size = type->mElementSize;
    uint32_t count = 0;
    for (uint32_t i = 0; i < used; ++i) {
        const uint32_t slot = slots[i];
        if ((pending[slot / 64] >> (slot % 64)) & 1)
            continue;
        const uint64_t flags = slot < rowCount ? rows[slot] : 0;
        if ((flags & required) != required || (flags & forbidden) != 0)
            continue;
        auto* actor = static_cast<CActor*>(reinterpret_cast<Component*>(pool + slot * size));
        if (keep(actor))
            out[count++] = actor;
    }
    return count;
}

// Whether the point lies within reach of the centre on the ground plane
// (x and z; height is not looked at).
inline bool withinFlatReach(const Kiv::Math::Vector3& point, const Kiv::Math::Vector3& centre, float reach)
{
    const float dx = point.x - centre.x;
    const float dz = point.z - centre.z;
    return dx * dx + dz * dz <= reach * reach;
}

// The check a baseline makes once before it is timed: its loop found the
// query's actors, the same ones in the same order.
inline bool sameActors(Kiv::Gameplay::CActor* const* loop, uint32_t count, Kiv::Gameplay::CActor* const* query,
                       uint32_t expected)
{
    return count == expected && std::equal(loop, loop + count, query);
}

} // namespace Kiv::Bench
